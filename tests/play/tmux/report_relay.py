#!/usr/bin/env python3
"""A slow link between a terminal and a program: runs the program on a pseudo terminal of its
own and passes bytes both ways, except the terminal's reports of the cursor position
(ESC [ row ; column R), which it drops or holds back for a time, as a terminal that does not
answer the question, or a slow ssh link, does. The window's size follows the terminal's.

Each question the program asks (ESC [ 6 n) and what became of each report is written to the
log as one line: "asked", "dropped", "held", "released".

Usage: report_relay.py LOG drop|hold MS -- PROGRAM [ARGUMENTS...]
"""
import errno
import fcntl
import os
import pty
import re
import select
import signal
import sys
import termios
import time
import tty

REPORT = re.compile(rb"\x1b\[[0-9]+;[0-9]+R")
QUESTION = b"\x1b[6n"


class Relay:
    def __init__(self, log, hold_seconds):
        self.log = open(log, "a")
        self.hold = hold_seconds  # None: reports are dropped
        self.held = []  # (release time, report), oldest first
        self.tail = b""  # the end of the program's output, where a question may begin

    def note(self, event):
        self.log.write(event + "\n")
        self.log.flush()

    def from_program(self, data):
        seen = self.tail + data
        for _ in range(seen.count(QUESTION)):
            self.note("asked")
        self.tail = seen[-(len(QUESTION) - 1):]
        write_all(sys.stdout.fileno(), data)

    def from_terminal(self, data, program):
        passed = REPORT.sub(lambda m: self.take_report(m.group(0)), data)
        write_all(program, passed)

    def take_report(self, report):
        if self.hold is None:
            self.note("dropped")
        else:
            self.held.append((time.monotonic() + self.hold, report))
            self.note("held")
        return b""

    def release_due(self, program):
        while self.held and self.held[0][0] <= time.monotonic():
            write_all(program, self.held.pop(0)[1])
            self.note("released")

    def wait_time(self):
        if not self.held:
            return None
        return max(0.0, self.held[0][0] - time.monotonic())


def write_all(fd, data):
    while data:
        data = data[os.write(fd, data):]


def copy_size(program):
    size = fcntl.ioctl(sys.stdin.fileno(), termios.TIOCGWINSZ, b"\0" * 8)
    fcntl.ioctl(program, termios.TIOCSWINSZ, size)


def main():
    if len(sys.argv) < 5 or "--" not in sys.argv:
        sys.exit(__doc__)
    split = sys.argv.index("--")
    log, mode = sys.argv[1], sys.argv[2]
    hold = float(sys.argv[3]) / 1000 if mode == "hold" else None
    command = sys.argv[split + 1:]
    pid, program = pty.fork()
    if pid == 0:
        os.execvp(command[0], command)
    relay = Relay(log, hold)
    copy_size(program)
    signal.signal(signal.SIGWINCH, lambda *_: copy_size(program))
    saved = termios.tcgetattr(sys.stdin.fileno())
    tty.setraw(sys.stdin.fileno())
    try:
        while True:
            try:
                ready, _, _ = select.select([sys.stdin.fileno(), program], [], [],
                                            relay.wait_time())
            except InterruptedError:
                continue
            relay.release_due(program)
            if program in ready:
                try:
                    data = os.read(program, 4096)
                except OSError as e:
                    if e.errno != errno.EIO:
                        raise
                    data = b""
                if not data:
                    break  # the program ended
                relay.from_program(data)
            if sys.stdin.fileno() in ready:
                data = os.read(sys.stdin.fileno(), 4096)
                if not data:
                    break
                relay.from_terminal(data, program)
    finally:
        termios.tcsetattr(sys.stdin.fileno(), termios.TCSADRAIN, saved)
    _, status = os.waitpid(pid, 0)
    sys.exit(os.waitstatus_to_exitcode(status))


if __name__ == "__main__":
    main()
