#!/usr/bin/env python3
"""Instructions per refused offer and per cast answered before, counted by callgrind.

Runs the Offer and Cast micro-benchmarks of vel_docking_bench under callgrind and divides the
instructions of the calls made from each benchmark loop by the number of those calls, which is
the loop's iteration count. Instruction counts repeat from run to run, so two builds can be
compared on a loaded machine:

    bench/callgrind_floor.py build/bench/bin/vel_docking_bench
"""
import re
import subprocess
import sys
import tempfile

LOOPS = {"1": "refused offer", "2": "cast answered before"}
CALLER = re.compile(
    r"\s*([\d,]+) .*< .*LambdaBenchmark<VELBenchRegisterWorkloads\(\)::\{lambda\(benchmark::State&\)"
    r"#(\d)\}>::Run.*\(([\d,]+)x\)")


def number(text):
    return int(text.replace(",", ""))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with tempfile.NamedTemporaryFile(suffix=".callgrind") as out:
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out.name,
                        sys.argv[1], "--benchmark_filter=Offer|Cast", "--benchmark_min_time=0.2"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        report = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--tree=caller", out.name],
                                check=True, capture_output=True, text=True).stdout
    totals = {}
    for line in report.splitlines():
        match = CALLER.match(line)
        # Calls made once per run of the benchmark (its set-up) are not the loop's.
        if not match or match.group(2) not in LOOPS or number(match.group(3)) < 1000:
            continue
        calls, cost = totals.get(match.group(2), (number(match.group(3)), 0))
        totals[match.group(2)] = (calls, cost + number(match.group(1)))
    for loop, (calls, cost) in sorted(totals.items()):
        print(f"{LOOPS[loop]}: {cost / calls:.0f} instructions ({calls} calls)")


if __name__ == "__main__":
    main()
