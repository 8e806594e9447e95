#!/usr/bin/env python3
"""Reads constant_time_bench's JSON output and prints, per operation and buffer size,
the median throughputs of our paths without AES-NI and of the constant-time peers, and
each target ratio: the vector path against OpenSSL with AES-NI hidden (its own
vector-permute AES), the portable path and GCM without PCLMULQDQ against BearSSL's
bitsliced br_aes_ct64."""
import json
import sys

from engine_ratios import cpu_model, mb_per_s, print_verdict, size_label, statistic

IMPLEMENTATIONS = ["ours-vector", "ours-portable", "openssl-no-aesni", "bearssl-ct64"]
# (operation, ours, peer, lowest acceptable ours / peer)
TARGETS = [
    ("cbc-encrypt", "ours-vector", "openssl-no-aesni", 0.90),
    ("cbc-decrypt", "ours-vector", "openssl-no-aesni", 0.90),
    ("cbc-encrypt", "ours-portable", "bearssl-ct64", 1.00),
    ("cbc-decrypt", "ours-portable", "bearssl-ct64", 1.00),
    ("ctr", "ours-portable", "bearssl-ct64", 1.00),
    ("gcm-seal", "ours-vector", "bearssl-ct64", 1.00),
    ("gcm-seal", "ours-portable", "bearssl-ct64", 1.00),
]


def main(path):
    with open(path, encoding="utf-8") as source:
        results = json.load(source)
    medians = statistic(results, "median")
    spread = statistic(results, "cv")
    present = {key[0] for key in medians}
    operations = [op for op in dict.fromkeys(target[0] for target in TARGETS) if op in present]
    sizes = sorted({key[2] for key in medians})

    print(f"CPU: {cpu_model()}")
    print(f"Kernels at start: {results['context'].get('sorvane_kernels', 'unknown')}")
    print()
    print("| operation | size | ours vector MB/s | ours portable MB/s | OpenSSL, no AES-NI, MB/s "
          "| BearSSL ct64 MB/s | worst CV |")
    print("|---|---|---:|---:|---:|---:|---:|")
    for operation in operations:
        for size in sizes:
            row = [mb_per_s(medians.get((operation, impl, size))) for impl in IMPLEMENTATIONS]
            cv = max(spread.get((operation, impl, size), 0.0) for impl in IMPLEMENTATIONS)
            print(f"| {operation} | {size_label(size)} | " + " | ".join(row) + f" | {cv:.1%} |")
    print()
    print("| operation | size | ours | peer | ours / peer | target |")
    print("|---|---|---|---|---:|---:|")
    missed = []
    for operation, ours, peer, target in TARGETS:
        for size in sizes:
            mine, theirs = medians.get((operation, ours, size)), medians.get((operation, peer, size))
            if not mine or not theirs:
                continue
            ratio = mine / theirs
            verdict = f"{ratio:.2f}x" + ("" if ratio >= target else " MISSED")
            if ratio < target:
                missed.append(f"{operation} {ours} {size_label(size)}")
            print(f"| {operation} | {size_label(size)} | {ours} | {peer} | {verdict} | >= {target:.2f}x |")
    print_verdict(missed)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: constant_time_ratios.py CONSTANT_TIME_BENCH_JSON")
    main(sys.argv[1])
