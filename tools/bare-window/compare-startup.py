#!/usr/bin/env python3
"""Start-to-exit of pibo drawing one frame against bare-window, run alternately.

usage: compare-startup.py BUILD_DIR [RUNS]
Prints the median and the spread of each, and the ratios of the medians and of the
fastest runs (the least disturbed by other load on the machine).
"""
import os
import statistics
import subprocess
import sys
import time


def timed(command, env):
    start = time.perf_counter()
    subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True)
    return (time.perf_counter() - start) * 1000.0


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    env = dict(os.environ)
    env.setdefault("SDL_VIDEODRIVER", "offscreen")
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    env["PIBO_EXIT_AFTER_FRAMES"] = "1"
    pibo = [os.path.join(build, "app", "pibo")]
    bare = [os.path.join(build, "tools", "bare-window", "bare-window")]
    timed(pibo, env)
    timed(bare, env)
    times = {"pibo": [], "bare-window": []}
    for _ in range(runs):
        times["pibo"].append(timed(pibo, env))
        times["bare-window"].append(timed(bare, env))
    for name, values in times.items():
        print("%-12s median %6.1f ms  (min %6.1f, max %6.1f, %d runs)" %
              (name, statistics.median(values), min(values), max(values), len(values)))
    print("ratio of the medians: %.2f, of the fastest runs: %.2f" %
          (statistics.median(times["pibo"]) / statistics.median(times["bare-window"]),
           min(times["pibo"]) / min(times["bare-window"])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
