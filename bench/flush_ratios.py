#!/usr/bin/env python3
"""Durable file operations against `cat input > out && sync out`, the time to copy the
file and flush it, in one run: encrypt-file and decrypt-file, legacy and format 2 (at
the lowest key derivation cost, which takes milliseconds), on page-cached files of each
size. Rounds interleave every operation with the copy, each run on a fresh output after
a sync, so that a drift of the machine's speed touches both sides of a ratio; a cell is
the median over the rounds of ours / the copy's in the same round.

Usage: flush_ratios.py TOOL RUNS SIZE_MIB..."""
import os
import statistics
import subprocess
import sys
import time

TARGET = 1.15
KEY_ENV = {**os.environ, "SORVANE_BENCH_KEY": "flush bench key"}


def run(command):
    subprocess.run("rm -f out.bin && sync", shell=True, check=True)
    start = time.perf_counter()
    subprocess.run(command, shell=True, check=True, env=KEY_ENV, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def prepared_inputs(tool, size_mib):
    plain, legacy, sealed = (f"flush-{size_mib}{suffix}.bin" for suffix in ("", "-legacy", "-sealed"))
    if not os.path.exists(plain) or os.path.getsize(plain) != size_mib << 20:
        subprocess.run(f"head -c {size_mib << 20} /dev/urandom > {plain}", shell=True, check=True)
    keyed = f"{tool} --key-env SORVANE_BENCH_KEY"
    subprocess.run(f"{keyed} -f --legacy encrypt-file {plain} {legacy}", shell=True, check=True, env=KEY_ENV)
    subprocess.run(f"{keyed} -f --kdf-cost=10 encrypt-file {plain} {sealed}", shell=True, check=True, env=KEY_ENV)
    subprocess.run(f"cat {plain} {legacy} {sealed} > /dev/null", shell=True, check=True)
    return plain, {
        "encrypt-file, legacy": f"{keyed} --legacy encrypt-file {plain} out.bin",
        "encrypt-file, format 2": f"{keyed} --kdf-cost=10 encrypt-file {plain} out.bin",
        "decrypt-file, legacy": f"{keyed} decrypt-file {legacy} out.bin",
        "decrypt-file, format 2": f"{keyed} decrypt-file {sealed} out.bin",
    }


def main(tool, runs, sizes):
    print("| size | operation | ours | cat > out, sync | ours / cat, sync | target |")
    print("|---|---|---:|---:|---:|---:|")
    missed = []
    for size_mib in sizes:
        plain, ours = prepared_inputs(tool, size_mib)
        copy = f"cat {plain} > out.bin && sync out.bin"
        times = {name: [] for name in ours}
        copies = []
        for round_number in range(runs + 1):  # the first round warms up
            copy_time = run(copy)
            for name, command in ours.items():
                ours_time = run(command)
                if round_number > 0:
                    times[name].append(ours_time)
            if round_number > 0:
                copies.append(copy_time)
        for name, own in times.items():
            ratio = statistics.median(o / c for o, c in zip(own, copies))
            if ratio > TARGET:
                missed.append(f"{name} {size_mib} MiB")
            print(f"| {size_mib} MiB | {name} | {statistics.median(own):.3f} s | {statistics.median(copies):.3f} s "
                  f"| {ratio:.2f}x | <= {TARGET}x{'' if ratio <= TARGET else ' MISSED'} |")
        subprocess.run("rm -f out.bin", shell=True, check=True)
    print("\nflush ratios: " + ("all met" if not missed else "missed: " + ", ".join(missed)))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]), [int(size) for size in sys.argv[3:]])
