#!/usr/bin/env python3
"""Latency on a terminal: from a key press (c, at the menu) to the story's end on the screen,
against the floor, a minimal program that makes the same writes for each key of a turn (the
story in one, the question, the clearing and the menu's seven lines) on the same kind of
terminal. Both run side by side on pseudo-terminals, round after round, so that
what else the machine does falls on both; the figure is the median of the paired ratios.

Usage: bench/latency/latency.py [path/to/twaddle] [rounds]   (default: build/twaddle, 200)
"""
import os
import pty
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
program = sys.argv[1] if len(sys.argv) > 1 else "build/twaddle"
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 200
env = {"PATH": "/usr/bin:/bin", "TERM": "xterm", "LC_ALL": "C.UTF-8"}


def spawn(argv):
    pid, fd = pty.fork()
    if pid == 0:
        os.execve(argv[0], argv, env)
    return pid, fd


def read_until(fd, want, count=1):
    got = b""
    while got.count(want) < count:
        chunk = os.read(fd, 65536)
        if not chunk:
            raise SystemExit("the program ended early")
        got += chunk
    return got


def turn(fd):
    """One measured key press: c, until the story's two endings in "ly!" have come (the sixth
    and the eighth sentence end so); then the story key and y, back at the menu."""
    start = time.perf_counter()
    os.write(fd, b"c")
    read_until(fd, b"ly!", 2)
    took = time.perf_counter() - start
    os.write(fd, b" ")
    read_until(fd, b"?")
    os.write(fd, b"y")
    read_until(fd, "╝".encode())
    return took


def main():
    if not os.access(program, os.X_OK):
        raise SystemExit(f"no program at {program}; build it first")
    story = subprocess.run([program, "--seed=1", "-s", "c"], env=env, capture_output=True,
                           check=True).stdout.decode()
    with tempfile.TemporaryDirectory() as work:
        floor = os.path.join(work, "floor")
        subprocess.run(["cc", "-O2", "-o", floor, os.path.join(here, "floor.c")], check=True)
        tw_pid, tw = spawn([program, "--seed=1"])
        read_until(tw, "╝".encode())
        fl_pid, fl = spawn([floor, story])
        read_until(fl, b"ready")
        ratios, tw_times, fl_times = [], [], []
        for _ in range(rounds):
            a = turn(tw)
            b = turn(fl)
            tw_times.append(a)
            fl_times.append(b)
            ratios.append(a / b)
        for fd in (tw, fl):
            os.write(fd, b"c n" if fd == tw else b"n")
        for pid in (tw_pid, fl_pid):
            os.waitpid(pid, 0)
    print(f"latency: key to the story's end, median of {rounds} paired rounds: "
          f"twaddle {statistics.median(tw_times) * 1e6:.0f} us, the floor "
          f"{statistics.median(fl_times) * 1e6:.0f} us; ratio {statistics.median(ratios):.2f}")


main()
