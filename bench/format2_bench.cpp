// Throughput of AES-256-GCM and of format-2 chunks on both crypto paths, next to
// OpenSSL's EVP AES-256-GCM on the same buffers, so the ratios come from one run on
// one machine; and the time of the default key derivation, which is paid once per file.
#include "chunk_cipher.h"
#include "crypto_path.h"
#include "file_keys.h"
#include "gcm.h"
#include "kdf.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using sorvane::bench::Bytes;
using sorvane::bench::message;
using sorvane::bench::set_throughput;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

enum class Direction { seal, open };

// Each GCM and chunk benchmark runs at 16 KiB and at 64 KiB.
constexpr std::size_t buffer_sizes[] = {16 * 1024, 64 * 1024};

const std::array<std::uint8_t, 32> key = {
    0x60, 0x3d, 0xeb, 0x10, 0x15, 0xca, 0x71, 0xbe, 0x2b, 0x73, 0xae, 0xf0, 0x85, 0x7d, 0x77, 0x81,
    0x1f, 0x35, 0x2c, 0x07, 0x3b, 0x61, 0x08, 0xd7, 0x2d, 0x98, 0x10, 0xa3, 0x09, 0x14, 0xdf, 0xf4,
};
// A 96-bit IV, used unchanged for every message on both sides.
const std::array<std::uint8_t, 12> iv = {0xca, 0xfe, 0xba, 0xbe, 0xfa, 0xce, 0xdb, 0xad, 0xde, 0xca, 0xf8, 0x88};

// The format authenticates its 84-byte header with every chunk; OpenSSL gets the same.
const Bytes header_aad = message(84);

bool openssl_gcm(Direction direction, const Bytes& in, Bytes& out, std::uint8_t tag[16])
{
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int written = 0;
    const int encrypt = direction == Direction::seal ? 1 : 0;
    // Additional data goes through Update with a null output before the payload; any failing step
    // returns false.
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), iv.data(), encrypt) != 1 ||
        EVP_CipherUpdate(context.get(), nullptr, &written, header_aad.data(), static_cast<int>(header_aad.size())) !=
            1 ||
        EVP_CipherUpdate(context.get(), out.data(), &written, in.data(), static_cast<int>(in.size())) != 1)
        return false;
    // When opening, the expected tag has to be set before Final, which is where EVP checks it.
    if (direction == Direction::open && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, 16, tag) != 1)
        return false;
    if (EVP_CipherFinal_ex(context.get(), out.data() + written, &written) != 1)
        return false;
    // When sealing, the tag can be read only after Final.
    return direction == Direction::open || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, 16, tag) == 1;
}

// A whole message per iteration on both sides: key set-up excluded, IV set-up included.
void ours_gcm(benchmark::State& state, sorvane::CryptoPath path, Direction direction)
{
    sorvane::select_crypto_path(path);
    const auto size = static_cast<std::size_t>(state.range(0));
    const Bytes plain = message(size);
    Bytes sealed(size), out(size);
    std::uint8_t tag[16];
    TCE_gcm engine;
    engine.Init(key.data(), 256);
    // One seal before the loop gives the open direction a valid ciphertext and tag.
    engine.Seal(iv, header_aad, plain, sealed.data(), tag);
    for (auto _ : state) {
        if (direction == Direction::seal)
            engine.Seal(iv, header_aad, plain, out.data(), tag);
        else if (!engine.Open(iv, header_aad, sealed, out.data(), std::span(tag)))
            state.SkipWithError("tag mismatch");
        benchmark::ClobberMemory();
    }
    set_throughput(state, size);
}

void openssl_gcm_run(benchmark::State& state, Direction direction)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    const Bytes plain = message(size);
    Bytes sealed(size), out(size);
    std::uint8_t tag[16];
    openssl_gcm(Direction::seal, plain, sealed, tag);
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // The key is set once here and the IV is left for the loop; the comparison turns into 1 for
    // seal and 0 for open.
    EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nullptr, direction == Direction::seal);
    const Bytes& in = direction == Direction::seal ? plain : sealed;
    int written = 0;
    for (auto _ : state) {
        // A null cipher and key with -1 keep the cipher, key and direction and set only the IV, so
        // key set-up stays outside the timing, as in ours_gcm.
        EVP_CipherInit_ex(context.get(), nullptr, nullptr, nullptr, iv.data(), -1);
        EVP_CipherUpdate(context.get(), nullptr, &written, header_aad.data(), static_cast<int>(header_aad.size()));
        EVP_CipherUpdate(context.get(), out.data(), &written, in.data(), static_cast<int>(in.size()));
        if (direction == Direction::open)
            EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, 16, tag);
        if (EVP_CipherFinal_ex(context.get(), out.data() + written, &written) != 1)
            state.SkipWithError("OpenSSL failed");
        if (direction == Direction::seal)
            EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, 16, tag);
        benchmark::ClobberMemory();
    }
    set_throughput(state, size);
}

// One format-2 chunk per iteration: nonce, header as additional data, tag.
void format2_chunk(benchmark::State& state, sorvane::CryptoPath path, Direction direction)
{
    sorvane::select_crypto_path(path);
    const auto size = static_cast<std::size_t>(state.range(0));
    // Keys, header and cipher are built once outside the loop, so the timing covers only the
    // chunk's seal or open.
    const sorvane::format2::FileKeys keys(Bytes{'k'}, {}, {10, 1, 1});
    sorvane::format2::HeaderBytes header{};
    std::copy(header_aad.begin(), header_aad.end(), header.begin());
    sorvane::format2::ChunkCipher cipher(keys, header);
    const Bytes plain = message(size);
    // A sealed chunk is tag_size bytes longer than its plaintext, so both buffers leave room for
    // the tag.
    Bytes sealed(size + sorvane::format2::tag_size), out(size + sorvane::format2::tag_size);
    // Sealing once with the same arguments gives open a chunk it accepts.
    cipher.seal(0, false, plain, sealed.data());
    for (auto _ : state) {
        if (direction == Direction::seal)
            cipher.seal(0, false, plain, out.data());
        else if (!cipher.open(0, false, sealed, out.data()))
            state.SkipWithError("tag mismatch");
        benchmark::ClobberMemory();
    }
    set_throughput(state, size);
}

void default_kdf(benchmark::State& state)
{
    const auto cost = sorvane::format2::default_kdf;
    std::array<std::uint8_t, 64> derived;
    for (auto _ : state) {
        // Each iteration runs the full derivation at the default cost, on a 3-byte password and a
        // 16-byte zero-filled salt.
        sorvane::scrypt(Bytes{'k', 'e', 'y'}, Bytes(16), cost.cost(), derived);
        benchmark::DoNotOptimize(derived);
    }
    // The counter reports the derivation's memory in MiB: 67,108,864 bytes divided by 1 << 20
    // gives 64.
    state.counters["MiB"] = static_cast<double>(sorvane::scrypt_memory_bytes(cost.cost())) / (1 << 20);
}

// Both sides must do the same work, or the ratios mean nothing.
bool outputs_match_openssl()
{
    // 16 KiB plus 5 bytes ends in a partial block, so the tail handling is compared too.
    const Bytes plain = message(buffer_sizes[0] + 5);
    Bytes ours(plain.size()), theirs(plain.size()), back(plain.size());
    std::uint8_t our_tag[16], their_tag[16];
    bool match = openssl_gcm(Direction::seal, plain, theirs, their_tag);
    for (const auto path : {sorvane::CryptoPath::portable, sorvane::CryptoPath::hardware}) {
        sorvane::select_crypto_path(path);
        TCE_gcm engine;
        engine.Init(key.data(), 256);
        engine.Seal(iv, header_aad, plain, ours.data(), our_tag);
        // Once a check fails, match short-circuits and the rest are skipped; otherwise OpenSSL
        // opens our output with our tag and must give back the plaintext.
        match = match && ours == theirs && std::equal(our_tag, our_tag + 16, their_tag) &&
                openssl_gcm(Direction::open, ours, back, our_tag) && back == plain;
    }
    return match;
}

void with_sizes(benchmark::internal::Benchmark* benchmark)
{
    sorvane::bench::with_sizes(benchmark, {std::begin(buffer_sizes), std::end(buffer_sizes)});
}

void register_benchmarks()
{
    using sorvane::bench::Path;
    const std::vector<Path> paths = sorvane::bench::measured_paths(sorvane::gcm_hardware_available());

    const std::pair<const char*, Direction> directions[] = {{"seal", Direction::seal}, {"open", Direction::open}};
    for (const auto& [name, direction] : directions) {
        for (const Path& p : paths) {
            with_sizes(benchmark::RegisterBenchmark((std::string("gcm-") + name + "/" + p.name).c_str(), ours_gcm,
                                                    p.path, direction));
            with_sizes(benchmark::RegisterBenchmark((std::string("format2-") + name + "/" + p.name).c_str(),
                                                    format2_chunk, p.path, direction));
        }
        with_sizes(benchmark::RegisterBenchmark((std::string("gcm-") + name + "/openssl").c_str(), openssl_gcm_run,
                                                direction));
    }
    // Three iterations in milliseconds suffice for a derivation paid once per file; process CPU
    // time counts every thread it uses.
    benchmark::RegisterBenchmark("kdf/scrypt-default", default_kdf)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->MeasureProcessCPUTime();
}

} // namespace

int main(int argc, char** argv)
{
    return sorvane::bench::run(argc, argv, "format2_bench", outputs_match_openssl, register_benchmarks);
}
