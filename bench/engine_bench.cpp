// Throughput of our SHA-256, AES-CBC and ChaCha20-Poly1305 on each crypto path, next
// to OpenSSL's EVP on the same buffers, so the ratios come from one run on one machine.
#include "chacha20_kernels.h"
#include "chacha20_poly1305.h"
#include "crypto_path.h"
#include "rijndael.h"
#include "sha256.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using sorvane::bench::Bytes;
using sorvane::bench::message;
using sorvane::bench::set_throughput;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// Direction picks encryption or decryption for CBC, and seal or open for ChaCha20-Poly1305.
enum class Direction { encrypt, decrypt };

// SHA-256 and CBC run at 4 KiB and 1 MiB; the AEAD uses its own sizes below.
constexpr std::size_t buffer_sizes[] = {4 * 1024, 1024 * 1024};
// age's payload chunks are 64 KiB; 16 KiB is a TLS record.
constexpr std::size_t aead_sizes[] = {16 * 1024, 64 * 1024};

// The product keys AES with the first 32 bits of a digest; the engine zero-fills that
// to an AES-128 key, which is what OpenSSL gets below.
const std::array<std::uint8_t, 32> digest_key = {
    0x9f, 0x86, 0xd0, 0x81, 0x88, 0x4c, 0x7d, 0x65, 0x9a, 0x2f, 0xea, 0xa0, 0xc5, 0x5a, 0xd0, 0x15,
    0xa3, 0xbf, 0x4f, 0x1b, 0x2b, 0x0b, 0x82, 0x2c, 0xd1, 0x5d, 0x6c, 0x15, 0xb0, 0xf0, 0x0a, 0x08,
};
// Only product_key_bits / 8 = 4 bytes of digest_key serve as key material, on both sides.
constexpr std::uint32_t product_key_bits = 32;

// The AEAD uses all 32 bytes of the same array as its ChaCha20 key.
const std::array<std::uint8_t, 32> aead_key = digest_key;
const std::array<std::uint8_t, 12> aead_nonce = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

std::array<std::uint8_t, 16> openssl_key()
{
    // The value-initialised array is all zeros, so bytes 4 to 15 stay zero after the 4-byte copy.
    std::array<std::uint8_t, 16> key{};
    std::memcpy(key.data(), digest_key.data(), product_key_bits / 8);
    return key;
}

void keyed_engine(TCE_rijndael& engine, std::uint8_t iv[16])
{
    // The engine is given no IV; GetIV then reads out the one it uses, so OpenSSL can start from
    // the same IV and produce the same ciphertext.
    engine.Init(digest_key.data(), product_key_bits, nullptr);
    engine.GetIV(iv);
}

CipherContext openssl_cbc(Direction direction, const std::uint8_t iv[16])
{
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    const auto key = openssl_key();
    // On a null context or a refused init, the caller gets an empty context rather than a
    // half-set-up one.
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv,
                                      direction == Direction::encrypt ? 1 : 0) != 1)
        return {nullptr, EVP_CIPHER_CTX_free};
    // Padding off keeps EVP from holding back or adding a block, so Update writes the whole
    // multiple-of-16 buffer.
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    return context;
}

void ours_sha256(benchmark::State& state, sorvane::CryptoPath path)
{
    sorvane::select_crypto_path(path);
    const auto size = static_cast<std::size_t>(state.range(0));
    const Bytes data = message(size);
    std::uint8_t digest[32];
    TCE_sha256 engine;
    for (auto _ : state) {
        // Init, Update and Final run in every iteration, so per-message setup and finalisation are
        // timed, as in OpenSSL's loop.
        engine.Init();
        engine.Update(data.data(), static_cast<std::uint32_t>(size));
        engine.Final(digest);
        benchmark::DoNotOptimize(digest);
    }
    set_throughput(state, size);
}

// Two messages of the given size at once; the throughput counts the bytes of both.
void ours_sha256_two_streams(benchmark::State& state, sorvane::CryptoPath path)
{
    sorvane::select_crypto_path(path);
    const auto size = static_cast<std::size_t>(state.range(0));
    const Bytes first = message(size);
    // Reversing the first buffer gives a second message of the same length but different content.
    const Bytes second(first.rbegin(), first.rend());
    std::uint8_t digests[2][32];
    TCE_sha256 engines[2];
    for (auto _ : state) {
        engines[0].Init();
        engines[1].Init();
        // UpdatePair takes both engines and both buffers in one call; each engine still gets its
        // own Init and Final.
        TCE_sha256::UpdatePair(engines[0], first.data(), static_cast<std::uint32_t>(size), engines[1], second.data(),
                               static_cast<std::uint32_t>(size));
        engines[0].Final(digests[0]);
        engines[1].Final(digests[1]);
        benchmark::DoNotOptimize(digests);
    }
    // Both messages are counted: 1000 iterations at 4096 bytes report 8,192,000 bytes.
    set_throughput(state, 2 * size);
}

void openssl_sha256(benchmark::State& state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    const Bytes data = message(size);
    std::uint8_t digest[32];
    DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    for (auto _ : state) {
        // EVP_DigestInit_ex on the existing context restarts it in each iteration without
        // allocating a new one.
        EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr);
        EVP_DigestUpdate(context.get(), data.data(), size);
        EVP_DigestFinal_ex(context.get(), digest, nullptr);
        benchmark::DoNotOptimize(digest);
    }
    set_throughput(state, size);
}

// The chain runs on from one iteration to the next on both sides, as in a long stream.
void ours_cbc(benchmark::State& state, sorvane::CryptoPath path, Direction direction)
{
    sorvane::select_crypto_path(path);
    const auto size = static_cast<std::size_t>(state.range(0));
    const Bytes in = message(size);
    Bytes out(size);
    TCE_rijndael engine;
    std::uint8_t iv[16];
    // Keying happens once, outside the loop; the chain then runs on across iterations.
    keyed_engine(engine, iv);
    for (auto _ : state) {
        if (direction == Direction::encrypt)
            engine.EncryptCBC(in.data(), out.data(), static_cast<std::uint32_t>(size));
        else
            engine.DecryptCBC(in.data(), out.data(), static_cast<std::uint32_t>(size));
        benchmark::ClobberMemory();
    }
    set_throughput(state, size);
}

void openssl_cbc_run(benchmark::State& state, Direction direction)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    const Bytes in = message(size);
    Bytes out(size);
    TCE_rijndael engine;
    std::uint8_t iv[16];
    // Our engine is keyed only to obtain the IV it uses, so that OpenSSL starts from the same
    // chain.
    keyed_engine(engine, iv);
    const CipherContext context = openssl_cbc(direction, iv);
    int written = 0;
    for (auto _ : state) {
        // The EVP context is never reinitialised, so its chain runs on like our engine's.
        EVP_CipherUpdate(context.get(), out.data(), &written, in.data(), static_cast<int>(size));
        benchmark::ClobberMemory();
    }
    set_throughput(state, size);
}

// One message per iteration, each under a fresh nonce setup as in a chunked file;
// no additional data, as in age's payload.
void ours_aead(benchmark::State& state, sorvane::CryptoPath path, Direction direction)
{
    namespace aead = sorvane::chacha20_poly1305;
    sorvane::select_crypto_path(path);
    const auto size = static_cast<std::size_t>(state.range(0));
    const Bytes plain = message(size);
    Bytes sealed(size), out(size);
    std::uint8_t tag[aead::tag_bytes];
    // Sealing once before the loop gives open a valid ciphertext and tag; in seal iterations, the
    // same key, nonce and plaintext write the same tag again.
    aead::seal(aead_key, aead_nonce, {}, plain, sealed.data(), tag);
    for (auto _ : state) {
        if (direction == Direction::encrypt)
            aead::seal(aead_key, aead_nonce, {}, plain, out.data(), tag);
        else if (!aead::open(aead_key, aead_nonce, {}, sealed, out.data(), tag))
            state.SkipWithError("tag refused");
        benchmark::ClobberMemory();
    }
    set_throughput(state, size);
}

// OpenSSL's EVP ChaCha20-Poly1305 seal or open of `in` into `out`; false when it fails.
bool openssl_aead(Direction direction, const Bytes& in, Bytes& out, std::uint8_t tag[16])
{
    const CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    const int encrypt = direction == Direction::encrypt ? 1 : 0;
    int written = 0, final_written = 0;
    // The steps run in order and stop at the first failure: when opening, the expected tag is set
    // before the data; when sealing, the tag is read only after Final.
    return context &&
           EVP_CipherInit_ex(context.get(), EVP_chacha20_poly1305(), nullptr, aead_key.data(), aead_nonce.data(),
                             encrypt) == 1 &&
           (encrypt || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_SET_TAG, 16, tag) == 1) &&
           EVP_CipherUpdate(context.get(), out.data(), &written, in.data(), static_cast<int>(in.size())) == 1 &&
           EVP_CipherFinal_ex(context.get(), out.data() + written, &final_written) == 1 &&
           (!encrypt || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_GET_TAG, 16, tag) == 1);
}

void openssl_aead_run(benchmark::State& state, Direction direction)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    const Bytes plain = message(size);
    Bytes sealed(size), out(size);
    std::uint8_t tag[16];
    // One OpenSSL seal before the loop supplies the ciphertext and tag that the open direction
    // checks in each iteration.
    openssl_aead(Direction::encrypt, plain, sealed, tag);
    for (auto _ : state) {
        // Each call builds and frees its own context, so OpenSSL's timing includes that setup,
        // matching our seal or open under a fresh nonce setup per message.
        if (!openssl_aead(direction, direction == Direction::encrypt ? plain : sealed, out, tag))
            state.SkipWithError("OpenSSL failed");
        benchmark::ClobberMemory();
    }
    set_throughput(state, size);
}

// Both sides must do the same work, or the ratios mean nothing.
bool outputs_match_openssl()
{
    // One 4096-byte message drives all three checks.
    const Bytes plain = message(buffer_sizes[0]);
    std::uint8_t ours_digest[32], their_digest[32];
    TCE_sha256 hash;
    hash.Init();
    hash.Update(plain.data(), static_cast<std::uint32_t>(plain.size()));
    hash.Final(ours_digest);
    unsigned int digest_size = 0;
    // EVP_Digest does init, update and final in one call.
    EVP_Digest(plain.data(), plain.size(), their_digest, &digest_size, EVP_sha256(), nullptr);

    TCE_rijndael engine;
    std::uint8_t iv[16];
    keyed_engine(engine, iv);
    Bytes ours(plain.size()), theirs(plain.size()), back(plain.size());
    engine.EncryptCBC(plain.data(), ours.data(), static_cast<std::uint32_t>(plain.size()));
    int written = 0;
    // OpenSSL starts from the same key derived from 4 bytes, and from the IV read out of our
    // engine.
    const CipherContext context = openssl_cbc(Direction::encrypt, iv);
    EVP_CipherUpdate(context.get(), theirs.data(), &written, plain.data(), static_cast<int>(plain.size()));
    // The chain is reset after encryption so that decryption starts from the same IV; back must
    // then equal plain.
    engine.ResetChain();
    engine.DecryptCBC(ours.data(), back.data(), static_cast<std::uint32_t>(ours.size()));
    if (std::memcmp(ours_digest, their_digest, 32) != 0 || ours != theirs || back != plain)
        return false;

    std::uint8_t ours_tag[16], their_tag[16];
    // ours and theirs are reused from the CBC check; they already have the message's length, which
    // is also the length of the AEAD ciphertext without its tag.
    sorvane::chacha20_poly1305::seal(aead_key, aead_nonce, {}, plain, ours.data(), ours_tag);
    return openssl_aead(Direction::encrypt, plain, theirs, their_tag) && ours == theirs &&
           std::memcmp(ours_tag, their_tag, 16) == 0;
}

void with_sizes(benchmark::internal::Benchmark* benchmark)
{
    sorvane::bench::with_sizes(benchmark, {std::begin(buffer_sizes), std::end(buffer_sizes)});
}

void register_benchmarks()
{
    using sorvane::bench::Path;
    // The hardware path is measured only when both AES and SHA-256 hardware are present, since one
    // path covers SHA-256 and CBC here.
    const std::vector<Path> paths =
        sorvane::bench::measured_paths(sorvane::aes_hardware_available() && sorvane::sha256_hardware_available());

    const std::pair<const char*, Direction> directions[] = {{"cbc-encrypt", Direction::encrypt},
                                                            {"cbc-decrypt", Direction::decrypt}};
    for (const Path& p : paths) {
        if (p.path == sorvane::CryptoPath::vector)
            continue; // SHA-256 has no vector kernels: the vector path runs the portable one
        with_sizes(benchmark::RegisterBenchmark((std::string("sha256/") + p.name).c_str(), ours_sha256, p.path));
        with_sizes(benchmark::RegisterBenchmark((std::string("sha256-two-streams/") + p.name).c_str(),
                                                ours_sha256_two_streams, p.path));
    }
    with_sizes(benchmark::RegisterBenchmark("sha256/openssl", openssl_sha256));
    // Each direction gets one benchmark per path plus one for OpenSSL, for example
    // "cbc-decrypt/ours-portable" and "cbc-decrypt/openssl".
    for (const auto& [operation, direction] : directions) {
        for (const Path& p : paths)
            with_sizes(benchmark::RegisterBenchmark((std::string(operation) + "/" + p.name).c_str(), ours_cbc, p.path,
                                                    direction));
        with_sizes(
            benchmark::RegisterBenchmark((std::string(operation) + "/openssl").c_str(), openssl_cbc_run, direction));
    }

    // ChaCha20 has a kernel for each path: AVX2, SSE2 and portable.
    std::vector<Path> aead_paths;
    // These paths follow the ChaCha20 kernels' own availability checks, not the AES and SHA-256
    // checks used above.
    if (sorvane::chacha20::avx2_available())
        aead_paths.push_back({"ours-hardware", sorvane::CryptoPath::hardware});
    if (sorvane::chacha20::vector_available())
        aead_paths.push_back({"ours-vector", sorvane::CryptoPath::vector});
    aead_paths.push_back({"ours-portable", sorvane::CryptoPath::portable});
    // The AEAD benchmarks use aead_sizes, so they go through the shared with_sizes rather than the
    // local one.
    const std::vector<std::size_t> sizes(std::begin(aead_sizes), std::end(aead_sizes));
    const std::pair<const char*, Direction> aead_directions[] = {{"chacha20-poly1305-seal", Direction::encrypt},
                                                                 {"chacha20-poly1305-open", Direction::decrypt}};
    for (const auto& [operation, direction] : aead_directions) {
        for (const Path& p : aead_paths)
            sorvane::bench::with_sizes(benchmark::RegisterBenchmark((std::string(operation) + "/" + p.name).c_str(),
                                                                    ours_aead, p.path, direction),
                                       sizes);
        sorvane::bench::with_sizes(
            benchmark::RegisterBenchmark((std::string(operation) + "/openssl").c_str(), openssl_aead_run, direction),
            sizes);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return sorvane::bench::run(argc, argv, "engine_bench", outputs_match_openssl, register_benchmarks);
}
