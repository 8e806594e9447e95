#!/usr/bin/env python3
"""Reads engine_bench's or format2_bench's JSON output and prints, per operation and
buffer size, the median throughputs and our hardware path's throughput as a multiple
of OpenSSL's, then the time of each key derivation."""
import datetime
import json
import sys

# Lowest acceptable ours/OpenSSL throughput ratio on the hardware path.
TARGETS = {"sha256": 0.95, "cbc-encrypt": 0.95, "cbc-decrypt": 0.80,
           "gcm-seal": 0.80, "gcm-open": 0.80, "format2-seal": 0.80, "format2-open": 0.80,
           "chacha20-poly1305-seal": 0.90, "chacha20-poly1305-open": 0.90}
# A format-2 chunk is measured against OpenSSL's plain AES-256-GCM of the same size.
OPENSSL_PEER = {"format2-seal": "gcm-seal", "format2-open": "gcm-open"}
IMPLEMENTATIONS = ["ours-hardware", "ours-vector", "ours-portable", "openssl"]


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
        parts = entry["run_name"].split("/")
        if len(parts) != 3:
            continue
        operation, implementation, size = parts
        value = entry["bytes_per_second"] if name != "cv" else entry["real_time"]
        values[(operation, implementation, int(size))] = value
    return values


def size_label(size):
    return f"{size // (1024 * 1024)} MiB" if size >= 1024 * 1024 else f"{size // 1024} KiB"


def mb_per_s(value):
    return f"{value / 1e6:,.0f}" if value is not None else "-"


def print_verdict(missed):
    """The last line of every ratio table: which targets, if any, were missed."""
    print()
    print("All targets met." if not missed else "Targets missed: " + ", ".join(missed))


def two_streams_table(medians):
    """SHA-256 of two messages at once against one message at a time, per path."""
    rows = sorted({(key[1], key[2]) for key in medians if key[0] == "sha256-two-streams"})
    if not rows:
        return
    print()
    print("| SHA-256 path | size of each message | one stream MB/s | two streams MB/s (both) | two / one |")
    print("|---|---|---:|---:|---:|")
    for implementation, size in rows:
        one = medians.get(("sha256", implementation, size))
        two = medians[("sha256-two-streams", implementation, size)]
        ratio = f"{two / one:.2f}x" if one else "-"
        print(f"| {implementation} | {size_label(size)} | {mb_per_s(one)} | {mb_per_s(two)} | {ratio} |")


def paths_table(medians):
    """Every path against OpenSSL, for the operations measured on the vector path too."""
    rows = sorted({(key[0], key[2]) for key in medians if key[1] == "ours-vector"})
    if not rows:
        return
    print()
    print("| operation | size | path | ours MB/s | OpenSSL MB/s | ours / OpenSSL |")
    print("|---|---|---|---:|---:|---:|")
    for operation, size in rows:
        theirs = medians.get((operation, "openssl", size))
        for implementation in IMPLEMENTATIONS[:-1]:
            ours = medians.get((operation, implementation, size))
            if ours is None:
                continue
            ratio = f"{ours / theirs:.2f}x" if theirs else "-"
            print(f"| {operation} | {size_label(size)} | {implementation[5:]} | {mb_per_s(ours)} "
                  f"| {mb_per_s(theirs)} | {ratio} |")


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
            row["openssl"] = medians.get((OPENSSL_PEER.get(operation, operation), "openssl", size))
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
    two_streams_table(medians)
    paths_table(medians)
    print()
    for entry in results["benchmarks"]:
        if entry["run_name"].startswith("kdf/") and entry.get("aggregate_name") == "median":
            print(f"{entry['run_name'][4:]}: {entry['cpu_time']:,.0f} ms of processor time, "
                  f"{entry.get('MiB', 0):,.0f} MiB (median)")
    print_verdict(missed)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: engine_ratios.py ENGINE_BENCH_JSON")
    main(sys.argv[1])
