#pragma once
// What the benchmarks share: the message they process, their throughput counter and
// the run itself, which refuses to compare outputs that differ from OpenSSL's.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "crypto_path.h"

namespace sorvane::bench {

using Bytes = std::vector<std::uint8_t>;

// A fixed, non-repeating pattern of `size` bytes.
Bytes message(std::size_t size);
void set_throughput(benchmark::State& state, std::size_t size);
// A crypto path to measure, named as the benchmarks report it.
struct Path {
    const char* name;
    CryptoPath path;
};
// The hardware path where the processor has it, the vector path where it has SSSE3,
// then the portable one.
std::vector<Path> measured_paths(bool hardware_available);
// Registers one benchmark for each of the sizes.
void with_sizes(benchmark::internal::Benchmark* benchmark, const std::vector<std::size_t>& sizes);

// main() of a benchmark program named `name`.
int run(int argc, char** argv, const char* name, bool (*outputs_match_openssl)(), void (*register_benchmarks)());

} // namespace sorvane::bench
