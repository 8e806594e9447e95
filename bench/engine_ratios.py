#!/usr/bin/env python3
"""Reads engine_bench's JSON output and prints, per operation and buffer size, the
median throughputs and our hardware path's throughput as a multiple of OpenSSL's."""
import datetime
import json
import sys

# Lowest acceptable ours/OpenSSL throughput ratio on the hardware path.
TARGETS = {"sha256": 0.95, "cbc-encrypt": 0.95, "cbc-decrypt": 0.80}
IMPLEMENTATIONS = ["ours-hardware", "ours-portable", "openssl"]


def cpu_model():
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as cpuinfo:
            for line in cpuinfo:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown"


def statistic(results, name):
    """{(operation, implementation, size): value} for one aggregate, e.g. median."""
    values = {}
    for entry in results["benchmarks"]:
        if entry.get("aggregate_name") != name:
            continue
        operation, implementation, size = entry["run_name"].split("/")
        value = entry["bytes_per_second"] if name != "cv" else entry["real_time"]
        values[(operation, implementation, int(size))] = value
    return values


def size_label(size):
    return f"{size // (1024 * 1024)} MiB" if size >= 1024 * 1024 else f"{size // 1024} KiB"


def mb_per_s(value):
    return f"{value / 1e6:,.0f}" if value is not None else "-"


def main(path):
    with open(path, encoding="utf-8") as source:
        results = json.load(source)
    medians = statistic(results, "median")
    spread = statistic(results, "cv")
    repetitions = max((e.get("repetitions", 0) for e in results["benchmarks"]), default=0)

    print(f"CPU: {cpu_model()}")
    print(f"Kernels: {results['context'].get('sorvane_kernels', 'unknown')}")
    print(f"Date: {datetime.date.today().isoformat()}, medians of {repetitions} repetitions, MB/s = 10^6 bytes/s")
    print()
    print("| operation | size | ours hardware MB/s | ours portable MB/s | OpenSSL MB/s "
          "| hardware / OpenSSL | target | worst CV |")
    print("|---|---|---:|---:|---:|---:|---:|---:|")
    missed = []
    for operation, target in TARGETS.items():
        for size in sorted({key[2] for key in medians if key[0] == operation}):
            row = {impl: medians.get((operation, impl, size)) for impl in IMPLEMENTATIONS}
            cv = max((spread.get((operation, impl, size), 0.0) for impl in IMPLEMENTATIONS), default=0.0)
            ratio = None
            if row["ours-hardware"] and row["openssl"]:
                ratio = row["ours-hardware"] / row["openssl"]
            verdict = "-" if ratio is None else f"{ratio:.2f}x" + ("" if ratio >= target else " MISSED")
            if ratio is not None and ratio < target:
                missed.append(f"{operation} {size_label(size)}")
            print(f"| {operation} | {size_label(size)} | {mb_per_s(row['ours-hardware'])} "
                  f"| {mb_per_s(row['ours-portable'])} | {mb_per_s(row['openssl'])} "
                  f"| {verdict} | >= {target:.2f}x | {cv:.1%} |")
    print()
    print("All targets met." if not missed else "Targets missed: " + ", ".join(missed))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: engine_ratios.py ENGINE_BENCH_JSON")
    main(sys.argv[1])
