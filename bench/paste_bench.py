#!/usr/bin/env python3
"""A large bracketed paste through the calculator on a pseudo-terminal.

    bench/paste_bench.py CALCULATOR [MEGABYTES] [RUNS]

Starts the calculator as pty_bench does (80 x 25, TERM=xterm-256color, LANG=C.UTF-8, a fresh
HOME), pastes MEGABYTES (default 10) of digits and blanks inside the paste markers, writing as
fast as the terminal takes them, and types 7 right after the paste's last byte. Prints, for
each run, the paste's bytes per second (from its first byte written to the bell that refuses
it) and the time from the paste's last byte written to the answer to the 7 on the screen.
"""
import os
import pty
import select
import statistics
import struct
import sys
import tempfile
import termios
import fcntl
import time

TIMEOUT_SECONDS = 120


def start(binary, home):
    pid, master = pty.fork()
    if pid == 0:
        os.execve(binary, [binary, "--no-state"],
                  {"TERM": "xterm-256color", "LANG": "C.UTF-8", "HOME": home,
                   "PATH": "/usr/local/bin:/usr/bin:/bin"})
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.set_blocking(master, False)
    return pid, master


def read_until(master, output, finished, deadline):
    while not finished(output):
        if time.monotonic() > deadline:
            raise RuntimeError("the calculator did not answer in time")
        ready, _, _ = select.select([master], [], [], 0.01)
        if ready:
            output += os.read(master, 1 << 16)
    return output


def run_once(binary, megabytes):
    with tempfile.TemporaryDirectory() as home:
        pid, master = start(binary, home)
        deadline = time.monotonic() + TIMEOUT_SECONDS
        read_until(master, b"", lambda out: "\u255d".encode() in out, deadline)
        time.sleep(0.1)  # the first screen's last bytes
        text = (b"12.5 3 + " * (megabytes * 1_000_000 // 9 + 1))[:megabytes * 1_000_000]
        paste = memoryview(b"\x1b[200~" + text + b"\x1b[201~")
        output, written = b"", 0
        started = time.monotonic()
        while written < len(paste):
            ready, writable, _ = select.select([master], [master], [], 1)
            if writable:
                try:
                    written += os.write(master, paste[written:written + (1 << 16)])
                except BlockingIOError:
                    pass
            if ready:
                output += os.read(master, 1 << 16)
        paste_end = time.monotonic()
        os.write(master, b"7")
        output = read_until(master, output, lambda out: b"\a" in out, deadline)
        bell = time.monotonic()
        bell_at = output.index(b"\a")
        read_until(master, output, lambda out: b"7" in out[bell_at:], deadline)
        answered = time.monotonic()
        os.write(master, b"\x1b")
        os.waitpid(pid, 0)
        os.close(master)
        return len(paste) / (bell - started), (answered - paste_end) * 1000


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    binary = sys.argv[1]
    megabytes = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    rates, latencies = [], []
    for _ in range(runs):
        rate, latency = run_once(binary, megabytes)
        rates.append(rate)
        latencies.append(latency)
        print(f"paste {rate / 1e6:8.2f} MB/s   key after it answered in {latency:7.2f} ms")
    print(f"median: paste {statistics.median(rates) / 1e6:.2f} MB/s, key after it "
          f"{statistics.median(latencies):.2f} ms")


if __name__ == "__main__":
    main()
