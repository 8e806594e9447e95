// Throughput of our SHA-256 and AES-CBC on both crypto paths, next to OpenSSL's EVP
// on the same buffers, so the ratios come from one run on one machine.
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

enum class Direction { encrypt, decrypt };

constexpr std::size_t buffer_sizes[] = {4 * 1024, 1024 * 1024};

// The product keys AES with the first 32 bits of a digest; the engine zero-fills that
// to an AES-128 key, which is what OpenSSL gets below.
const std::array<std::uint8_t, 32> digest_key = {
    0x9f, 0x86, 0xd0, 0x81, 0x88, 0x4c, 0x7d, 0x65, 0x9a, 0x2f, 0xea, 0xa0, 0xc5, 0x5a, 0xd0, 0x15,
    0xa3, 0xbf, 0x4f, 0x1b, 0x2b, 0x0b, 0x82, 0x2c, 0xd1, 0x5d, 0x6c, 0x15, 0xb0, 0xf0, 0x0a, 0x08,
};
constexpr std::uint32_t product_key_bits = 32;


std::array<std::uint8_t, 16> openssl_key()
{
    std::array<std::uint8_t, 16> key{};
    std::memcpy(key.data(), digest_key.data(), product_key_bits / 8);
    return key;
}

void keyed_engine(TCE_rijndael& engine, std::uint8_t iv[16])
{
    engine.Init(digest_key.data(), product_key_bits, nullptr);
    engine.GetIV(iv);
}

CipherContext openssl_cbc(Direction direction, const std::uint8_t iv[16])
{
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    const auto key = openssl_key();
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv,
                                      direction == Direction::encrypt ? 1 : 0) != 1)
        return {nullptr, EVP_CIPHER_CTX_free};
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
    const Bytes second(first.rbegin(), first.rend());
    std::uint8_t digests[2][32];
    TCE_sha256 engines[2];
    for (auto _ : state) {
        engines[0].Init();
        engines[1].Init();
        TCE_sha256::UpdatePair(engines[0], first.data(), static_cast<std::uint32_t>(size), engines[1], second.data(),
                               static_cast<std::uint32_t>(size));
        engines[0].Final(digests[0]);
        engines[1].Final(digests[1]);
        benchmark::DoNotOptimize(digests);
    }
    set_throughput(state, 2 * size);
}

void openssl_sha256(benchmark::State& state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    const Bytes data = message(size);
    std::uint8_t digest[32];
    DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    for (auto _ : state) {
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
    keyed_engine(engine, iv);
    const CipherContext context = openssl_cbc(direction, iv);
    int written = 0;
    for (auto _ : state) {
        EVP_CipherUpdate(context.get(), out.data(), &written, in.data(), static_cast<int>(size));
        benchmark::ClobberMemory();
    }
    set_throughput(state, size);
}

// Both sides must do the same work, or the ratios mean nothing.
bool outputs_match_openssl()
{
    const Bytes plain = message(buffer_sizes[0]);
    std::uint8_t ours_digest[32], their_digest[32];
    TCE_sha256 hash;
    hash.Init();
    hash.Update(plain.data(), static_cast<std::uint32_t>(plain.size()));
    hash.Final(ours_digest);
    unsigned int digest_size = 0;
    EVP_Digest(plain.data(), plain.size(), their_digest, &digest_size, EVP_sha256(), nullptr);

    TCE_rijndael engine;
    std::uint8_t iv[16];
    keyed_engine(engine, iv);
    Bytes ours(plain.size()), theirs(plain.size()), back(plain.size());
    engine.EncryptCBC(plain.data(), ours.data(), static_cast<std::uint32_t>(plain.size()));
    int written = 0;
    const CipherContext context = openssl_cbc(Direction::encrypt, iv);
    EVP_CipherUpdate(context.get(), theirs.data(), &written, plain.data(), static_cast<int>(plain.size()));
    engine.ResetChain();
    engine.DecryptCBC(ours.data(), back.data(), static_cast<std::uint32_t>(ours.size()));
    return std::memcmp(ours_digest, their_digest, 32) == 0 && ours == theirs && back == plain;
}

void with_sizes(benchmark::internal::Benchmark* benchmark)
{
    sorvane::bench::with_sizes(benchmark, {std::begin(buffer_sizes), std::end(buffer_sizes)});
}

void register_benchmarks()
{
    using sorvane::bench::Path;
    const std::vector<Path> paths = sorvane::bench::measured_paths(sorvane::aes_hardware_available() && sorvane::sha256_hardware_available());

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
    for (const auto& [operation, direction] : directions) {
        for (const Path& p : paths)
            with_sizes(benchmark::RegisterBenchmark((std::string(operation) + "/" + p.name).c_str(), ours_cbc, p.path,
                                                    direction));
        with_sizes(benchmark::RegisterBenchmark((std::string(operation) + "/openssl").c_str(), openssl_cbc_run,
                                                direction));
    }
}

} // namespace

int main(int argc, char** argv)
{
    return sorvane::bench::run(argc, argv, "engine_bench", outputs_match_openssl, register_benchmarks);
}
