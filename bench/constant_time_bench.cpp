// Throughput of our paths without AES-NI (vector and portable) next to constant-time
// peers on the same buffers: BearSSL's bitsliced br_aes_ct64 for CBC and CTR, its GCM
// from br_aes_ct64 counter mode and br_ghash_ctmul64, and OpenSSL's EVP, which
// run-engine-bench starts with AES-NI and PCLMULQDQ hidden (OPENSSL_ia32cap).
#include "aes_kernels.h"
#include "crypto_path.h"
#include "gcm.h"
#include "rijndael.h"

#include "bench_support.h"

#include <bearssl.h>
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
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

// Each operation picks a branch in every runner and, through name_of, the first part of a
// benchmark name such as "ctr/ours-vector".
enum class Operation { cbc_encrypt, cbc_decrypt, ctr, gcm_seal };

// Both sizes are multiples of the 1024-byte batch that OurCtr encrypts at a time: 16 KiB is 16
// batches and 1 MiB is 1024.
constexpr std::size_t buffer_sizes[] = {16 * 1024, 1024 * 1024};

// A 16-byte key: AES-128 for CBC and counter mode on every side, including OpenSSL's
// EVP_aes_128_cbc.
const std::array<std::uint8_t, 16> cbc_key = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                                              0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
// A 32-byte key, so GCM here is AES-256 on both our side and BearSSL's.
const std::array<std::uint8_t, 32> gcm_key = {
    0x60, 0x3d, 0xeb, 0x10, 0x15, 0xca, 0x71, 0xbe, 0x2b, 0x73, 0xae, 0xf0, 0x85, 0x7d, 0x77, 0x81,
    0x1f, 0x35, 0x2c, 0x07, 0x3b, 0x61, 0x08, 0xd7, 0x2d, 0x98, 0x10, 0xa3, 0x09, 0x14, 0xdf, 0xf4,
};
const std::array<std::uint8_t, 16> initial_vector = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// GCM's 96-bit IV; counter mode starts its 32-bit block counter after it at 1 on both sides.
const std::array<std::uint8_t, 12> nonce = {0xca, 0xfe, 0xba, 0xbe, 0xfa, 0xce, 0xdb, 0xad, 0xde, 0xca, 0xf8, 0x88};
// As much additional data as a format-2 header.
const Bytes aad = message(84);

// Counter mode through the kernels' many-block entry, as GCM uses it: a batch of
// counter blocks, encrypted together, XORed in.
class OurCtr {
public:
    // The round count comes back from expand_key and is handed, with the schedule, to every
    // encrypt_blocks call.
    OurCtr() : rounds_(sorvane::aes::expand_key(cbc_key.data(), 4, round_keys_)) {}

    void run(std::uint8_t* data, std::size_t size)
    {
        const auto& kernels = sorvane::aes::active_kernels();
        // Counting from 1 matches the starting counter passed to br_aes_ct64_ctr_run, so both
        // sides produce the same keystream.
        std::uint32_t counter = 1;
        for (std::size_t done = 0; done < size; done += sizeof keystream_) {
            // counter keeps rising across batches: the second batch of 64 blocks starts at 65.
            for (std::size_t b = 0; b < batch_blocks; ++b, ++counter) {
                std::uint8_t* block = counters_ + 16 * b;
                std::memcpy(block, nonce.data(), nonce.size());
                // The counter goes into bytes 12 to 15 big-endian: counter 258 gives 00 00 01 02.
                for (int i = 0; i < 4; ++i)
                    block[12 + i] = static_cast<std::uint8_t>(counter >> (24 - 8 * i));
            }
            kernels.encrypt_blocks(round_keys_, rounds_, counters_, keystream_, batch_blocks);
            // A short last batch still encrypts all 64 blocks but XORs only what is left: a
            // 1500-byte input takes 1024 bytes, then 476.
            const std::size_t piece = std::min(size - done, sizeof keystream_);
            for (std::size_t i = 0; i < piece; ++i)
                data[done + i] ^= keystream_[i];
        }
    }

private:
    static constexpr std::size_t batch_blocks = 64;
    alignas(16) sorvane::aes::RoundKeys round_keys_;
    unsigned rounds_;
    alignas(16) std::uint8_t counters_[16 * batch_blocks];
    alignas(16) std::uint8_t keystream_[16 * batch_blocks];
};

void ours(benchmark::State& state, sorvane::CryptoPath path, Operation operation)
{
    sorvane::select_crypto_path(path);
    const auto size = static_cast<std::size_t>(state.range(0));
    Bytes data = message(size);
    // All three engines are keyed before the timing loop, whatever the operation, so key expansion
    // stays out of the measurement.
    TCE_rijndael cbc;
    cbc.Init(cbc_key.data(), 128, initial_vector.data());
    TCE_gcm gcm;
    gcm.Init(gcm_key.data(), 256);
    OurCtr ctr;
    std::uint8_t tag[16];
    for (auto _ : state) {
        switch (operation) {
        // Encryption is in place and the CBC chain is not reset, so each iteration continues from
        // the previous one's last block.
        case Operation::cbc_encrypt: cbc.EncryptCBC(data.data(), data.data(), static_cast<std::uint32_t>(size)); break;
        case Operation::cbc_decrypt: cbc.DecryptCBC(data.data(), data.data(), static_cast<std::uint32_t>(size)); break;
        case Operation::ctr: ctr.run(data.data(), size); break;
        case Operation::gcm_seal: gcm.Seal(nonce, aad, data, data.data(), tag); break;
        }
        // ClobberMemory makes the writes to data count as observed, so the compiler cannot drop
        // work whose result is never read.
        benchmark::ClobberMemory();
    }
    set_throughput(state, size);
}

struct BearSsl {
    br_aes_ct64_cbcenc_keys cbc_encrypt;
    br_aes_ct64_cbcdec_keys cbc_decrypt;
    br_aes_ct64_ctr_keys ctr;
    // GCM needs its own counter-mode context because it uses the 32-byte key, while ctr uses the
    // 16-byte one.
    br_aes_ct64_ctr_keys gcm_ctr;
    br_gcm_context gcm;

    BearSsl()
    {
        br_aes_ct64_cbcenc_init(&cbc_encrypt, cbc_key.data(), cbc_key.size());
        br_aes_ct64_cbcdec_init(&cbc_decrypt, cbc_key.data(), cbc_key.size());
        br_aes_ct64_ctr_init(&ctr, cbc_key.data(), cbc_key.size());
        br_aes_ct64_ctr_init(&gcm_ctr, gcm_key.data(), gcm_key.size());
        // br_gcm_init receives the vtable member of gcm_ctr, so gcm_ctr must live as long as gcm;
        // both are members of one object.
        br_gcm_init(&gcm, &gcm_ctr.vtable, br_ghash_ctmul64);
    }

    void run(Operation operation, std::uint8_t chain[16], std::uint8_t* data, std::size_t size, std::uint8_t tag[16])
    {
        switch (operation) {
        // BearSSL updates chain in place, so the caller's buffer carries the CBC state from one
        // call to the next.
        case Operation::cbc_encrypt: br_aes_ct64_cbcenc_run(&cbc_encrypt, chain, data, size); break;
        case Operation::cbc_decrypt: br_aes_ct64_cbcdec_run(&cbc_decrypt, chain, data, size); break;
        case Operation::ctr: br_aes_ct64_ctr_run(&ctr, nonce.data(), 1, data, size); break;
        case Operation::gcm_seal:
            // The order is reset, additional data, flip, then the payload: additional data goes in
            // before the flip, and the tag is read only after the run.
            br_gcm_reset(&gcm, nonce.data(), nonce.size());
            br_gcm_aad_inject(&gcm, aad.data(), aad.size());
            br_gcm_flip(&gcm);
            // The 1 asks br_gcm_run to encrypt.
            br_gcm_run(&gcm, 1, data, size);
            br_gcm_get_tag(&gcm, tag);
            break;
        }
    }
};

void bearssl(benchmark::State& state, Operation operation)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    Bytes data = message(size);
    BearSsl peer;
    std::uint8_t chain[16], tag[16];
    // The chain is set from the IV once, outside the loop, so it runs on across iterations like
    // our engine's.
    std::memcpy(chain, initial_vector.data(), 16);
    for (auto _ : state) {
        peer.run(operation, chain, data.data(), size, tag);
        benchmark::ClobberMemory();
    }
    set_throughput(state, size);
}

// AES-128 CBC with the chain running on from one call to the next, as ours does.
void openssl(benchmark::State& state, Operation operation)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    Bytes data = message(size);
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    const int encrypt = operation == Operation::cbc_encrypt ? 1 : 0;
    // A null context or a refused init ends the benchmark with an error instead of timing nothing.
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, cbc_key.data(), initial_vector.data(),
                                      encrypt) != 1) {
        state.SkipWithError("OpenSSL refused the key");
        return;
    }
    // With padding off and a size that is a multiple of 16, each Update processes the whole buffer
    // and holds no block back.
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    int written = 0;
    for (auto _ : state) {
        EVP_CipherUpdate(context.get(), data.data(), &written, data.data(), static_cast<int>(size));
        benchmark::ClobberMemory();
    }
    set_throughput(state, size);
}

// Both sides must do the same work, or the ratios mean nothing: each operation once on
// each of our paths and on BearSSL, from the same input, to the same output.
bool outputs_match_peers()
{
    const Operation operations[] = {Operation::cbc_encrypt, Operation::cbc_decrypt, Operation::ctr,
                                    Operation::gcm_seal};
    for (const Operation operation : operations) {
        // A fresh input and a fresh peer for each operation, so every comparison starts from the
        // IV and the same 4096 bytes.
        Bytes theirs = message(4096);
        // Both tags start as zeros, so for the operations that write no tag the memcmp below
        // compares equal zeros.
        std::uint8_t chain[16], their_tag[16] = {}, our_tag[16] = {};
        std::memcpy(chain, initial_vector.data(), 16);
        BearSsl peer;
        peer.run(operation, chain, theirs.data(), theirs.size(), their_tag);
        // Our output is checked on the portable and the vector path; the hardware path is not
        // compared here.
        for (const auto path : {sorvane::CryptoPath::portable, sorvane::CryptoPath::vector}) {
            sorvane::select_crypto_path(path);
            Bytes ours = message(4096);
            TCE_rijndael cbc;
            cbc.Init(cbc_key.data(), 128, initial_vector.data());
            if (operation == Operation::cbc_encrypt)
                cbc.EncryptCBC(ours.data(), ours.data(), static_cast<std::uint32_t>(ours.size()));
            else if (operation == Operation::cbc_decrypt)
                cbc.DecryptCBC(ours.data(), ours.data(), static_cast<std::uint32_t>(ours.size()));
            else if (operation == Operation::ctr)
                OurCtr().run(ours.data(), ours.size());
            else {
                TCE_gcm gcm;
                gcm.Init(gcm_key.data(), 256);
                gcm.Seal(nonce, aad, ours, ours.data(), our_tag);
            }
            if (ours != theirs || std::memcmp(our_tag, their_tag, 16) != 0)
                return false;
        }
    }
    // The hardware path is left selected; each benchmark selects its own path before it runs.
    sorvane::select_crypto_path(sorvane::CryptoPath::hardware);
    return true;
}

const char* name_of(Operation operation)
{
    switch (operation) {
    case Operation::cbc_encrypt: return "cbc-encrypt";
    case Operation::cbc_decrypt: return "cbc-decrypt";
    case Operation::ctr: return "ctr";
    // gcm_seal goes on to the return after the switch, which also gives every control path a
    // return value.
    case Operation::gcm_seal: break;
    }
    return "gcm-seal";
}

void with_sizes(benchmark::internal::Benchmark* benchmark)
{
    sorvane::bench::with_sizes(benchmark, {std::begin(buffer_sizes), std::end(buffer_sizes)});
}

void register_benchmarks()
{
    // No hardware path is measured here: the vector path is added only where aes_vector_available
    // reports it, and the portable path always.
    std::vector<sorvane::bench::Path> paths;
    if (sorvane::aes_vector_available())
        paths.push_back({"ours-vector", sorvane::CryptoPath::vector});
    paths.push_back({"ours-portable", sorvane::CryptoPath::portable});
    for (const Operation operation :
         {Operation::cbc_encrypt, Operation::cbc_decrypt, Operation::ctr, Operation::gcm_seal}) {
        const std::string name = name_of(operation);
        for (const auto& p : paths)
            with_sizes(benchmark::RegisterBenchmark((name + "/" + p.name).c_str(), ours, p.path, operation));
        with_sizes(benchmark::RegisterBenchmark((name + "/bearssl-ct64").c_str(), bearssl, operation));
        // OpenSSL is registered only for the two CBC operations, since openssl() sets up
        // EVP_aes_128_cbc whatever the operation.
        if (operation == Operation::cbc_encrypt || operation == Operation::cbc_decrypt)
            with_sizes(benchmark::RegisterBenchmark((name + "/openssl-no-aesni").c_str(), openssl, operation));
    }
}

} // namespace

int main(int argc, char** argv)
{
    return sorvane::bench::run(argc, argv, "constant_time_bench", outputs_match_peers, register_benchmarks);
}
