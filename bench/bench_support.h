#pragma once
// What the benchmarks share: the message they process, their throughput counter and
// the run itself, which refuses to compare outputs that differ from OpenSSL's.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sorvane::bench {

using Bytes = std::vector<std::uint8_t>;

// A fixed, non-repeating pattern of `size` bytes.
Bytes message(std::size_t size);
void set_throughput(benchmark::State& state, std::size_t size);
// main() of a benchmark program named `name`.
int run(int argc, char** argv, const char* name, bool (*outputs_match_openssl)(), void (*register_benchmarks)());

} // namespace sorvane::bench
