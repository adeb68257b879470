#!/usr/bin/env python3
r"""Interrupts aimed at each thread of the host program while it draws on a
terminal:

  signal_thread_checks.py <cadhost program> <work folder>

With its standard output on a terminal the host program shows how far a long
drawing call has gone, and a ticker thread of its own wakes that display
about every second. The interrupting signals (SIGINT, SIGTERM, SIGHUP,
SIGQUIT) are handled on the drawing thread only: every other thread of the
program has them blocked, and one aimed at such a thread is passed on to the
drawing thread.

For each of them this plots one long drawing call on a pseudo-terminal and,
once the call is under way, sends the signal to the process, to the drawing
thread, or to another thread of the program (each in its own run). Each run
checks that every thread but the drawing one has the four signals blocked,
that the plot ends as interrupted with 128 + the signal's number, and that
standard error holds no report of the thread sanitizer.

A build with the thread sanitizer shows whether the handler ever runs on
another thread than the drawing one (a data race on the interrupt flag) or
changes errno. Make one of the x64 tree and run the checks with it, from the
top of the source tree:

  cmake -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRASTER_BUILD_X86=OFF \
        -DRASTER_WARNINGS_AS_ERRORS=ON -DCMAKE_C_FLAGS=-fsanitize=thread \
        -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
        -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread -DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=thread
  cmake --build build/tsan --target cadhost15 VANTO_RMK42K62_en19_64_15 VANTO_RMK42K62_en19_64_15Res \
        engine_module engine_companion_DP527 engine_companion_GN349 engine_companion_LA62M
  python3 host/tests/signal_thread_checks.py \
        "build/tsan/stage/x64/C/Program Files/CAD Host/cadhost15" build/tsan/signal_threads

The release and sanitizer trees run the same checks as a test of each host
version and width.
"""
import ctypes
import os
import shutil
import signal
import subprocess
import sys
import threading
import time

from check_support import check, exit_with_report, one_strip_page, write_plot

CADHOST, WORK = (os.path.abspath(argument) for argument in sys.argv[1:3])

# The four signals as bits of a thread's SigBlk (bit n - 1 for signal n).
INTERRUPTING_SIGNALS_MASK = 0x4007
CASES = [
    # (signal, where it is sent, exit code)
    (signal.SIGINT, "process", 130),
    (signal.SIGINT, "drawing thread", 130),
    (signal.SIGINT, "other threads", 130),
    (signal.SIGTERM, "other threads", 143),
    (signal.SIGHUP, "other threads", 129),
    (signal.SIGQUIT, "other threads", 131),
]
# The drawing of the call is under way and the ticker has woken the display.
SIGN_OF_A_LONG_CALL = "triangles filled"

LIBC = ctypes.CDLL(None, use_errno=True)


def long_call_plot():
    """A 1-bit page of 16384 x 16384 pixels and one strip of 64 triangles of
    half its window each: a single call that draws for many seconds."""
    return write_plot(WORK, "long_call.json", one_strip_page(16384, 16384, (16394, 16394), 66))


def blocked_signals(pid, thread):
    try:
        with open("/proc/%d/task/%d/status" % (pid, thread), encoding="ascii") as status:
            for line in status:
                if line.startswith("SigBlk:"):
                    return int(line.split()[1], 16)
    except OSError:
        pass
    return None


def threads_of(pid):
    try:
        return sorted(int(name) for name in os.listdir("/proc/%d/task" % pid))
    except OSError:
        return []


class Terminal_Reader:
    """Reads what the program writes on the pseudo-terminal until it closes."""

    def __init__(self, master):
        self.master = master
        self.text = ""
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self.read_all, daemon=True)
        self.thread.start()

    def read_all(self):
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:  # EIO: the program has closed its end
                return
            if not chunk:
                return
            with self.lock:
                self.text += chunk.decode("utf-8", "replace")

    def holds(self, sign):
        with self.lock:
            return sign in self.text

    def all(self):
        self.thread.join(timeout=30)
        with self.lock:
            return self.text


def run_case(plot, signal_number, target, exit_code):
    name = signal.Signals(signal_number).name
    title = "%s to the %s" % (name, target)
    master, slave = os.openpty()
    stderr_path = os.path.join(WORK, "stderr_%s_%s.txt" % (name, target.replace(" ", "_")))
    with open(stderr_path, "w+b") as stderr:
        process = subprocess.Popen([CADHOST, "plot", plot, "--out", os.path.join(WORK, "out.prn")], cwd=WORK,
                                   stdin=subprocess.DEVNULL, stdout=slave, stderr=stderr)
        os.close(slave)
        terminal = Terminal_Reader(master)
        try:
            deadline = time.monotonic() + 600
            while not terminal.holds(SIGN_OF_A_LONG_CALL) and process.poll() is None and time.monotonic() < deadline:
                time.sleep(0.05)
            if not check(process.poll() is None and terminal.holds(SIGN_OF_A_LONG_CALL),
                         "%s: the long call was never seen under way\n%s" % (title, terminal.text)):
                return
            pid = process.pid
            others = [thread for thread in threads_of(pid) if thread != pid]
            if not check(others, "%s: the program has no thread but the drawing one" % title):
                return
            for thread in others:
                mask = blocked_signals(pid, thread)
                check(mask is not None and mask & INTERRUPTING_SIGNALS_MASK == INTERRUPTING_SIGNALS_MASK,
                      "%s: thread %d blocks %s, not SIGHUP, SIGINT, SIGQUIT and SIGTERM" % (title, thread, mask))
            if target == "process":
                os.kill(pid, signal_number)
            else:
                for thread in ([pid] if target == "drawing thread" else others):
                    if LIBC.tgkill(pid, thread, signal_number) != 0:
                        check(False, "%s: tgkill of thread %d failed: errno %d" % (title, thread, ctypes.get_errno()))
            try:
                process.wait(timeout=120)
            except subprocess.TimeoutExpired:
                check(False, "%s: still drawing 120 s after the signal" % title)
                return
        finally:
            if process.poll() is None:
                process.kill()
            process.wait()
            output = terminal.all()
            os.close(master)
        stderr.seek(0)
        errors = stderr.read().decode("utf-8", "replace")
    check(process.returncode == exit_code, "%s: exit code %d, not %d\n%s%s"
          % (title, process.returncode, exit_code, output, errors))
    check("the plot was interrupted" in output, "%s: not said to be interrupted\n%s" % (title, output))
    check("ThreadSanitizer" not in errors, "%s: the thread sanitizer reports\n%s" % (title, errors))


def pseudo_terminals_work():
    try:
        master, slave = os.openpty()
    except OSError:
        return False
    os.close(master)
    os.close(slave)
    return True


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
if pseudo_terminals_work():
    PLOT = long_call_plot()
    for case in CASES:
        run_case(PLOT, *case)
else:
    print("SKIPPED: no pseudo-terminal can be opened here, and without one the program starts no ticker thread")
exit_with_report()
