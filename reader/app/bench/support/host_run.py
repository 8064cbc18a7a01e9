#!/usr/bin/python3
"""Runs a host (Unix) program for a benchmark under Wine and leaves what it measured in a file.
Wine starts a Unix program without a process handle to wait on, so the benchmark starts this
runner and waits for its result file instead.

Usage: host_run.py <result file> <timeout seconds> <memory: 0 or 1> <program> [arguments...]

The result file (written whole, then renamed into place) holds one line of name=value pairs:
  ran=1 code=<exit status> ms=<the whole run: start to end>
  peak_private_mib=<its private pages at their most, sampled every millisecond; -1 unless memory>
ran=0 when the program is missing or cannot start; code=-1 when it was ended at the timeout.
The program's own output goes nowhere (the tools print their warnings)."""
import os
import signal
import sys
import threading
import time


def private_mib(pid):
    """The process's private pages now (resident and swapped), from the kernel's summary."""
    total = 0
    try:
        with open("/proc/%d/smaps_rollup" % pid) as f:
            for line in f:
                if line.startswith(("Private_Clean:", "Private_Dirty:", "Swap:")):
                    total += int(line.split()[1])
    except (OSError, ValueError):
        return -1
    return total / 1024.0


def run(timeout, memory, argv):
    try:
        devnull = os.open(os.devnull, os.O_RDWR)
        actions = [(os.POSIX_SPAWN_DUP2, devnull, 0), (os.POSIX_SPAWN_DUP2, devnull, 1),
                   (os.POSIX_SPAWN_DUP2, devnull, 2)]
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    except OSError:
        return {"ran": 0}
    ended = threading.Event()
    timed_out = []

    def stop():
        if not ended.wait(timeout):
            timed_out.append(True)
            os.kill(pid, signal.SIGKILL)

    threading.Thread(target=stop, daemon=True).start()
    peak = -1.0
    if memory:
        while True:
            done, status = os.waitpid(pid, os.WNOHANG)
            if done:
                break
            peak = max(peak, private_mib(pid))
            time.sleep(0.001)
    else:
        _, status = os.waitpid(pid, 0)
    ms = (time.perf_counter() - start) * 1000.0
    ended.set()
    code = -1 if timed_out else os.waitstatus_to_exitcode(status)
    # Not the kernel's peak resident set: a spawned child counts its parent's pages until its exec.
    return {"ran": 1, "code": code, "ms": "%.3f" % ms, "peak_private_mib": "%.2f" % peak}


def main():
    if len(sys.argv) < 5:
        sys.stderr.write(__doc__)
        return 2
    result, timeout, memory, argv = sys.argv[1], float(sys.argv[2]), sys.argv[3] == "1", sys.argv[4:]
    figures = run(timeout, memory, argv)
    part = result + ".part"
    with open(part, "w") as f:
        f.write(" ".join("%s=%s" % pair for pair in figures.items()) + "\n")
    os.replace(part, result)
    return 0


if __name__ == "__main__":
    sys.exit(main())
