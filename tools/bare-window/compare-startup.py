#!/usr/bin/env python3
"""Start-up of pibo drawing one frame against bare-window, run alternately.

usage: compare-startup.py BUILD_DIR [RUNS]
Times two spans of each run: from the start to the first frame shown (each program writes
a line to standard error once its first frame is swapped and drawn, when
PIBO_MARK_FIRST_FRAME=1), and from the start to the exit. A third run of pibo, drawing 30
frames, times the start to the first frame of its first screen (which the game shows 0.1 s
after its first frame, as every change of screen), against the bare window's first frame.
Prints the median and the spread of each, and the ratios of the medians and of the fastest
runs (the least disturbed by other load on the machine).
"""
import os
import statistics
import subprocess
import sys
import time

def timed(command, env, mark=b"first frame shown"):
    """(ms to the mark, ms to the exit); the first is None without a mark."""
    start = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    first = None
    for line in process.stderr:
        if first is None and mark in line:
            first = (time.perf_counter() - start) * 1000.0
    if process.wait() != 0:
        raise subprocess.CalledProcessError(process.returncode, command)
    return first, (time.perf_counter() - start) * 1000.0


def summary(name, values):
    return "%-12s median %6.1f ms  (min %6.1f, max %6.1f, %d runs)" % (
        name, statistics.median(values), min(values), max(values), len(values))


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
    env["PIBO_MARK_FIRST_FRAME"] = "1"
    commands = {
        "pibo": [os.path.join(build, "app", "pibo")],
        "bare-window": [os.path.join(build, "tools", "bare-window", "bare-window")],
    }
    screen_env = dict(env, PIBO_EXIT_AFTER_FRAMES="30")
    for command in commands.values():
        timed(command, env)
    spans = {name: ([], []) for name in commands}
    screens = []
    for _ in range(runs):
        for name, command in commands.items():
            first, end = timed(command, env)
            if first is None:
                print("%s showed no first frame" % name)
                return 1
            spans[name][0].append(first)
            spans[name][1].append(end)
        screen, _ = timed(commands["pibo"], screen_env, b"first screen shown")
        if screen is None:
            print("pibo showed no first screen")
            return 1
        screens.append(screen)
    print("start to the first screen shown")
    print("  " + summary("pibo", screens))
    bare = spans["bare-window"][0]
    print("  ratio to the bare window's first frame, of the medians: %.2f, of the fastest runs: %.2f"
          % (statistics.median(screens) / statistics.median(bare), min(screens) / min(bare)))
    for index, title in enumerate(("start to the first frame shown", "start to exit")):
        print(title)
        for name in commands:
            print("  " + summary(name, spans[name][index]))
        game, bare = spans["pibo"][index], spans["bare-window"][index]
        print("  ratio of the medians: %.2f, of the fastest runs: %.2f" %
              (statistics.median(game) / statistics.median(bare), min(game) / min(bare)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
