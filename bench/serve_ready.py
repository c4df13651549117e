#!/usr/bin/env python3
"""How long `veldock serve FILE` takes to be of use: from the start of the process to the end of
the first answer of GET /api/diagram, and to the line that gives the address. Prints one
tab-separated row per round and the medians.

    bench/serve_ready.py VELDOCK FILE [ROUNDS=5]
"""
import statistics
import subprocess
import sys
import time
import urllib.request


def one_round(veldock, file):
    started = time.monotonic()
    server = subprocess.Popen([veldock, "serve", file, "--port", "0"], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
    try:
        line = server.stdout.readline().strip()
        listening = time.monotonic()
        prefix = "veldock: serving "
        if not line.startswith(prefix):
            raise SystemExit(f"serve printed {line!r}")
        with urllib.request.urlopen(line[len(prefix):] + "api/diagram") as answer:
            size = len(answer.read())
        answered = time.monotonic()
    finally:
        server.terminate()
        server.wait()
    return (listening - started) * 1000, (answered - started) * 1000, size


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    veldock, file = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    rows = [one_round(veldock, file) for _ in range(rounds)]
    print("listening_ms\tdiagram_answered_ms\tdiagram_bytes")
    for listening, answered, size in rows:
        print(f"{listening:.0f}\t{answered:.0f}\t{size}")
    print(f"median\t{statistics.median(r[1] for r in rows):.0f}\t"
          f"(listening {statistics.median(r[0] for r in rows):.0f})")


if __name__ == "__main__":
    main()
