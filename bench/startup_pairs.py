#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts two programs in turn, N times each, and reports the medians of paired runs.

Each program writes "main <ns>" when main() starts and "first-paint <ns> <cpu ns> <peak KiB>"
when its window has painted for the first time (CLOCK_MONOTONIC, the process's CPU time and its
peak resident set size so far), then ends. Per run this measures
  paint   from just before the process is started to its first paint,
  cpu     the processor time the process had used by its first paint (all its threads); a
          loaded machine stretches it less than the time on the clock,
  premain from just before the process is started to main(): loading and linking libraries,
  exit    from just before the process is started to its end (what hyperfine sees),
  rss@paint  the peak resident set size at the first paint,
  rss     the peak resident set size of the whole process (the kernel's ru_maxrss, the figure
          that /usr/bin/time -v reports as "Maximum resident set size").
The two programs alternate (A B A B ..., the first of each pair swapping every run) so that the
load of a shared machine falls on both alike; ratios are taken per pair, and their median is
reported beside the medians of each program.

usage: startup_pairs.py RUNS WARMUP floor_program measured_program
"""
import os
import statistics
import subprocess
import sys
import time


def run_once(program):
    start = time.monotonic_ns()
    process = subprocess.Popen([program], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    paint = cpu = main = None
    for line in process.stdout:
        parts = line.decode(errors="replace").split()
        if len(parts) == 4 and parts[0] == "first-paint":
            paint, cpu, rss_at_paint = int(parts[1]), int(parts[2]), int(parts[3])
        elif len(parts) == 2 and parts[0] == "main":
            main = int(parts[1])
    _, status, usage = os.wait4(process.pid, 0)
    end = time.monotonic_ns()
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0 or paint is None or main is None:
        sys.exit(f"{program}: ended with {process.returncode} without a first paint")
    return ((paint - start) / 1e6, cpu / 1e6, (main - start) / 1e6, (end - start) / 1e6,
            rss_at_paint, usage.ru_maxrss)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    runs, warmup = int(sys.argv[1]), int(sys.argv[2])
    floor, measured = sys.argv[3], sys.argv[4]
    for _ in range(warmup):
        run_once(floor)
        run_once(measured)
    results = {floor: [], measured: []}
    for i in range(runs):
        order = (floor, measured) if i % 2 == 0 else (measured, floor)
        for program in order:
            results[program].append(run_once(program))

    def column(program, k):
        return [r[k] for r in results[program]]

    names = ["paint ms", "cpu ms", "premain ms", "exit ms", "RSS@paint KiB", "peak RSS KiB"]
    print(f"{runs} interleaved runs each, {warmup} warm-up runs each; medians")
    print(f"{'':24}" + "".join(f"{n:>13}" for n in names[:-2]) +
          "".join(f"{n:>14}" for n in names[-2:]))
    for program in (floor, measured):
        row = [statistics.median(column(program, k)) for k in range(len(names))]
        print(f"{os.path.basename(program):24}" + "".join(f"{v:13.1f}" for v in row[:-2]) +
              "".join(f"{v:14.0f}" for v in row[-2:]))
    ratios = []
    for k in range(len(names)):
        pairs = zip(column(measured, k), column(floor, k))
        ratios.append(statistics.median(m / f for m, f in pairs))
    print(f"{'ratio (median of pairs)':24}" + "".join(f"{r:13.2f}" for r in ratios[:-2]) +
          "".join(f"{r:14.2f}" for r in ratios[-2:]))


if __name__ == "__main__":
    main()
