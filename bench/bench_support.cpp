/*
 * Shared pieces of the benchmark programs: a deterministic input buffer, a bytes-per-second
 * counter, the list of crypto paths to measure, size registration, and a main() that checks
 * outputs against a peer before Google Benchmark parses its flags and runs anything.
 */
#include "bench_support.h"

#include <cstdio>

namespace sorvane::bench {

Bytes message(std::size_t size)
{
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(i * 131 + (i >> 8));
    return data;
}

void set_throughput(benchmark::State& state, std::size_t size)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

std::vector<Path> measured_paths(bool hardware_available)
{
    std::vector<Path> paths;
    if (hardware_available)
        paths.push_back({"ours-hardware", CryptoPath::hardware});
    if (aes_vector_available())
        paths.push_back({"ours-vector", CryptoPath::vector});
    paths.push_back({"ours-portable", CryptoPath::portable});
    return paths;
}

void with_sizes(benchmark::internal::Benchmark* benchmark, const std::vector<std::size_t>& sizes)
{
    for (std::size_t size : sizes)
        benchmark->Arg(static_cast<std::int64_t>(size));
}

int run(int argc, char** argv, const char* name, bool (*outputs_match_openssl)(), void (*register_benchmarks)())
{
    // The check runs before Initialize, so a mismatch exits with 1 and nothing is timed.
    if (!outputs_match_openssl()) {
        std::fprintf(stderr, "%s: our output differs from a peer's; refusing to compare\n", name);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::AddCustomContext("sorvane_kernels", crypto_path_description());
    register_benchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace sorvane::bench
