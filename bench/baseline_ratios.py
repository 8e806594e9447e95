#!/usr/bin/env python3
"""Sets the hardware path's median throughputs of two engine_bench runs side by side:
this tree's and a baseline revision's, with ours as a multiple of the baseline's."""
import json
import sys

from engine_ratios import mb_per_s, print_verdict, size_label, statistic

TARGET = 0.97


def hardware_medians(path):
    with open(path, encoding="utf-8") as source:
        medians = statistic(json.load(source), "median")
    return {(op, size): value for (op, impl, size), value in medians.items() if impl == "ours-hardware"}


def main(ours_path, baseline_path, revision):
    ours, baseline = hardware_medians(ours_path), hardware_medians(baseline_path)
    print(f"| operation | size | hardware MB/s | hardware at {revision} MB/s | ours / {revision} | target |")
    print("|---|---|---:|---:|---:|---:|")
    missed = []
    for operation, size in sorted(ours.keys() & baseline.keys()):
        ratio = ours[(operation, size)] / baseline[(operation, size)]
        if ratio < TARGET:
            missed.append(f"{operation} {size_label(size)}")
        print(f"| {operation} | {size_label(size)} | {mb_per_s(ours[(operation, size)])} "
              f"| {mb_per_s(baseline[(operation, size)])} | {ratio:.2f}x{'' if ratio >= TARGET else ' MISSED'} "
              f"| >= {TARGET:.2f}x |")
    print_verdict(missed)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: baseline_ratios.py OURS_JSON BASELINE_JSON REVISION")
    main(*sys.argv[1:])
