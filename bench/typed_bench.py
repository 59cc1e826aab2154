#!/usr/bin/env python3
"""A key text typed into the calculator without bracketed paste, as a terminal without it,
a serial line or a program typing into the terminal sends it.

    bench/typed_bench.py CALCULATOR [MEGABYTES] [RUNS]

Starts the calculator as pty_bench does (80 x 25, TERM=xterm-256color, LANG=C.UTF-8, a fresh
HOME, --no-state), writes MEGABYTES (default 1) of `1+` as fast as the terminal takes them,
reading all that the calculator writes meanwhile, and waits until its output has been quiet
for half a second. Prints, for each run, the time from the first byte typed to the last byte
of the answer, the bytes written to the terminal, and those per kilobyte typed.
"""
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from paste_bench import start, read_until, TIMEOUT_SECONDS  # noqa: E402

QUIET_SECONDS = 0.5


def run_once(binary, megabytes):
    import select
    with tempfile.TemporaryDirectory() as home:
        pid, master = start(binary, home)
        deadline = time.monotonic() + TIMEOUT_SECONDS
        read_until(master, b"", lambda out: "\u255d".encode() in out, deadline)
        time.sleep(0.1)  # the first screen's last bytes
        while select.select([master], [], [], 0)[0]:
            os.read(master, 1 << 16)
        text = memoryview(b"1+" * (megabytes * 1_000_000 // 2))
        written, answered, last_byte = 0, 0, time.monotonic()
        started = time.monotonic()
        while True:
            if time.monotonic() > deadline:
                raise RuntimeError("the calculator did not take the text in time")
            want_write = [master] if written < len(text) else []
            ready, writable, _ = select.select([master], want_write, [], QUIET_SECONDS)
            if ready:
                try:
                    chunk = os.read(master, 1 << 16)
                except BlockingIOError:
                    chunk = b""
                answered += len(chunk)
                last_byte = time.monotonic()
            if writable:
                try:
                    written += os.write(master, text[written:written + 4096])
                except BlockingIOError:
                    pass
            if not ready and not writable and written == len(text):
                break
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        return last_byte - started, answered, len(text)


def main():
    binary = sys.argv[1]
    megabytes = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    times = []
    for _ in range(runs):
        seconds, answered, typed = run_once(binary, megabytes)
        times.append(seconds)
        print(f"  {typed / 1e6:.0f} MB of '1+' typed: taken in {seconds:.2f} s "
              f"({typed / seconds / 1e3:.0f} kB/s), {answered:,} bytes written to the terminal "
              f"({answered / (typed / 1000):.1f} per kB typed)")
    print(f"typed_bench: median {statistics.median(times):.2f} s over {runs} runs "
          f"(goal: under 2 s for 1 MB)")


if __name__ == "__main__":
    main()
