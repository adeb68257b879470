#!/usr/bin/env python3
"""Checks of plots that cannot end as asked, run through the staged host
program of one host version and width:

  plot_unfinished_checks.py <cadhost program> <host version> <plots folder> <work folder> <sanitized: 0 or 1>

Whether the disk fills up, memory runs out (also while the plot file is
read), the user interrupts the plot (SIGINT, as Ctrl-C sends it) while the
page is drawn, also within one long drawing call, or while its stream is
written, or another signal that ends a program comes (SIGHUP from a closed
terminal, SIGQUIT, SIGTERM), the host program says why, exits with its code
(1; 128 + the signal's number for a signal), leaves the old output and the
old picture byte for byte as they were and leaves no new file beside them.
So does a plot whose output is replaced by a folder while the page is drawn
(the rename at its end is refused). A write blocked on a FIFO nobody reads
ends at the first Ctrl-C; a second Ctrl-C ends the program at once.
"""
import fcntl
import select
import termios
import os
import re
import resource
import signal
import subprocess
import sys
import time

from check_support import (check, exit_with_report, fill_pipe, fresh_folder, leftovers, mount_namespaces_work,
                           one_strip_page, put, read_bytes, small_rgb, write_plot)

CADHOST, HOST_VERSION, PLOTS, WORK, SANITIZED = sys.argv[1:6]
OLD_OUTPUT = b"the old output"
OLD_PICTURE = b"the old picture"
INTERRUPTED = 130  # 128 + SIGINT, as a shell reports it


def folder_with_old_files(name):
    """A fresh folder holding an old output and an old picture."""
    folder = fresh_folder(os.path.join(WORK, name))
    put(os.path.join(folder, "out.prn"), OLD_OUTPUT)
    put(os.path.join(folder, "page.png"), OLD_PICTURE)
    return folder


def expect_old_files_kept(title, folder):
    check(read_bytes(os.path.join(folder, "out.prn")) == OLD_OUTPUT, "%s: the old output changed" % title)
    check(read_bytes(os.path.join(folder, "page.png")) == OLD_PICTURE, "%s: the old picture changed" % title)
    check(sorted(os.listdir(folder)) == ["out.prn", "page.png"],
          "%s: new files left behind: %s" % (title, sorted(os.listdir(folder))))


def full_file_system():
    """A file system with room for 4 KiB more, made in a mount namespace of
    the test's own (no root needed where the kernel allows user namespaces)."""
    if not mount_namespaces_work():
        print("SKIPPED: full file system: no mount namespace can be made here to mount a small file system in")
        return
    folder = fresh_folder(os.path.join(WORK, "full"))
    report = fresh_folder(os.path.join(WORK, "full_report"))
    plot = write_plot(WORK, "full.json", small_rgb(PLOTS))
    # Two pages of room: one for the old output, one for the new file (the
    # stream is larger). What the folder holds afterwards is copied out
    # before the namespace and its file system go.
    script = r'''
        folder=$1 report=$2; shift 2
        mount -t tmpfs -o size=8k tmpfs "$folder" || exit 99
        printf '%s' "$OLD" > "$folder/out.prn"
        "$@" > "$report/stdout" 2> "$report/stderr"
        echo $? > "$report/status"
        ls -A "$folder" > "$report/listing"
        cat "$folder/out.prn" > "$report/old"
    '''
    subprocess.run(["unshare", "--user", "--map-root-user", "--mount", "sh", "-c", script, "sh", folder, report,
                    CADHOST, "plot", plot, "--out", os.path.join(folder, "out.prn")],
                   cwd=WORK, env=dict(os.environ, OLD=OLD_OUTPUT.decode()), timeout=600)
    status = read_bytes(os.path.join(report, "status")).decode().strip() if os.path.exists(
        os.path.join(report, "status")) else "none"
    stdout = read_bytes(os.path.join(report, "stdout")).decode() if os.path.exists(
        os.path.join(report, "stdout")) else ""
    check(status == "1", "full file system: exit status %s, not 1\n%s" % (status, stdout))
    line = "  cannot write %s: No space left on device; %s was left as it was\n" % ((os.path.join(folder, "out.prn"),) * 2)
    check(line in stdout, "full file system: no line %r in\n%s" % (line, stdout))
    check(read_bytes(os.path.join(report, "old")) == OLD_OUTPUT, "full file system: the old output changed")
    check(read_bytes(os.path.join(report, "listing")).decode().split() == ["out.prn"],
          "full file system: the folder holds %s" % read_bytes(os.path.join(report, "listing")).decode().split())


def out_of_memory():
    """A page image of 335 MB, drawn all over (so that the imaging library
    keeps more of it at once than its budget lets it pack), in an address
    space of 200 MB."""
    if SANITIZED == "1":
        print("SKIPPED: out of memory: the address sanitizer needs more address space than any small limit leaves")
        return
    document = small_rgb(PLOTS)
    document["media"]["printable_area"] = {"x0": 0, "x1": 600, "y0": 0, "y1": 1000}  # 7087 x 11811 pixels
    document["pages"][0]["calls"] = [{"call": "clear"}, {"call": "triangle_strip", "color": "#3060C0",
                                                         "points": [[0, 0], [7100, 0], [0, 11820], [7100, 11820]]}]
    plot = write_plot(WORK, "large.json", document)
    folder = folder_with_old_files("out_of_memory")
    limit = 200 * 1000 * 1000

    def limit_address_space():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    result = subprocess.run([CADHOST, "plot", plot, "--out", os.path.join(folder, "out.prn"), "--picture",
                             os.path.join(folder, "page.png")], cwd=WORK, capture_output=True, text=True,
                            timeout=600, preexec_fn=limit_address_space)
    output = result.stdout + result.stderr
    check(result.returncode == 1, "out of memory: exit code %d, not 1\n%s" % (result.returncode, output))
    line = re.compile(r"^  out of memory while (starting|drawing|sending) page 1; %s was left as it was$"
                      % re.escape(os.path.join(folder, "out.prn")), re.M)
    check(line.search(result.stdout), "out of memory: no line %r in\n%s" % (line.pattern, output))
    expect_old_files_kept("out of memory", folder)


def out_of_memory_while_reading():
    """A plot file of 11 MB (ten dots calls of 100,000 points) read in an
    address space of 60 MB, which a small plot file plots in: the reading
    runs out of memory, and the host program says so with exit code 1 before
    it makes any file."""
    if SANITIZED == "1":
        print("SKIPPED: out of memory while reading: the address sanitizer needs more address space than any small "
              "limit leaves")
        return
    document = small_rgb(PLOTS)
    points = [[i % 400, i // 400 % 300] for i in range(100000)]
    document["pages"][0]["calls"] = [{"call": "dots", "color": "#000000", "points": points}] * 10
    large = write_plot(WORK, "many_points.json", document)
    # The host program takes about 30 MB to plot a small page; the large file
    # needs about 130 MB (x64) or 95 MB (x86) to be read.
    limit = 60 * 1000 * 1000

    def limit_address_space():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    for title, plot, status in (("a small plot file in the same address space", os.path.join(PLOTS, "small_rgb.json"),
                                 0),
                                ("out of memory while reading", large, 1)):
        folder = folder_with_old_files("reading_" + str(status))
        result = subprocess.run([CADHOST, "plot", plot, "--out", os.path.join(folder, "out.prn"), "--picture",
                                 os.path.join(folder, "page.png")], cwd=WORK, capture_output=True, text=True,
                                timeout=600, preexec_fn=limit_address_space)
        output = result.stdout + result.stderr
        check(result.returncode == status, "%s: exit code %d, not %d\n%s" % (title, result.returncode, status, output))
        if status == 1:
            expected = "cadhost%s: out of memory while reading %s\n" % (HOST_VERSION, plot)
            check(result.stderr == expected, "%s: standard error %r, not %r" % (title, result.stderr, expected))
            check(result.stdout == "", "%s: the plug-in was loaded\n%s" % (title, output))
            expect_old_files_kept(title, folder)


def interrupt(title, document, sign_of_the_moment, name, signal_number=signal.SIGINT):
    """Plots the document, sends the signal (SIGINT unless said) when a
    progress line holds the sign, and checks how the plot ended."""
    plot = write_plot(WORK, name + ".json", document)
    folder = folder_with_old_files(name)
    process = subprocess.Popen([CADHOST, "plot", plot, "--out", os.path.join(folder, "out.prn"), "--picture",
                                os.path.join(folder, "page.png"), "--timings"],
                               cwd=WORK, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    lines = []
    sent = False
    for line in process.stdout:
        lines.append(line)
        if sign_of_the_moment in line and not sent:
            process.send_signal(signal_number)
            sent = True
    process.wait(timeout=600)
    output = "".join(lines)
    if not check(sent, "%s: no line with %r came\n%s" % (title, sign_of_the_moment, output)):
        return output
    code = 128 + signal_number
    check(process.returncode == code, "%s: exit code %d, not %d\n%s" % (title, process.returncode, code, output))
    line = "  the plot was interrupted; %s was left as it was\n" % os.path.join(folder, "out.prn")
    check(line in output, "%s: no line %r in\n%s" % (title, line, output))
    check("bytes written" not in output and "picture written" not in output,
          "%s: the plot claims to have written something\n%s" % (title, output))
    expect_old_files_kept(title, folder)
    return output


def long_drawing():
    """60 strips over an A4 page, each filling it (as much drawing as a plot
    file may ask for); its first drawing line reads "drawing calls 0 of 61"."""
    document = small_rgb(PLOTS)
    document["media"]["printable_area"] = {"x0": 0, "x1": 210, "y0": 0, "y1": 297}
    corners = [[0, 0], [2500, 0], [0, 3600], [2500, 3600]]
    document["pages"][0]["calls"] = [{"call": "clear"}] + [
        {"call": "triangle_strip", "color": "#%06X" % (index * 40503 % 0xFFFFFF), "points": corners}
        for index in range(60)]
    return document


def interrupts():
    # Drawing: interrupted when the first drawing line shows.
    document = long_drawing()
    output = interrupt("interrupt while drawing", document, "drawing calls 0 of 61", "interrupt_drawing")
    calls = re.findall(r"timings page 1: .*\((\d+) calls\)", output)
    check(len(calls) == 1 and int(calls[0]) < 61, "interrupt while drawing: all calls were handed: %s" % calls)
    check(", copy 1: rows" not in output, "interrupt while drawing: rows were sent after the interrupt\n%s" % output)

    # Writing: 999 copies of an A4 page, interrupted when the first rows of
    # its first copy are sent.
    document = small_rgb(PLOTS)
    document["media"]["printable_area"] = {"x0": 0, "x1": 210, "y0": 0, "y1": 297}
    document["copies"] = 999
    document["plot_path"] = "C:\\Users\\CADUser\\Plots\\cadhost%s-interrupt\\" % HOST_VERSION
    output = interrupt("interrupt while writing", document, "copy 1: rows", "interrupt_writing")
    check("copy 999" not in output, "interrupt while writing: every copy was sent\n%s" % output)


def interrupts_within_a_long_call():
    """A 1-bit page of 65535 x 32768 pixels and one strip of 64 triangles of
    half its window each: a single call that draws for minutes. A signal
    that comes while it is drawn ends the plot at once; the test allows 10
    seconds."""
    plot = write_plot(WORK, "long_call.json", one_strip_page(65535, 32768, (65546, 32770), 66))
    for signal_number in (signal.SIGINT, signal.SIGTERM):
        title = "%s within a long call" % signal.Signals(signal_number).name
        folder = folder_with_old_files("long_call_" + signal.Signals(signal_number).name)
        process = subprocess.Popen([CADHOST, "plot", plot, "--out", os.path.join(folder, "out.prn"), "--picture",
                                    os.path.join(folder, "page.png")],
                                   cwd=WORK, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        lines = []
        for line in process.stdout:
            lines.append(line)
            if "drawing calls 0 of 1" in line:
                break
        # Well inside the first triangle.
        time.sleep(1)
        process.send_signal(signal_number)
        sent = time.monotonic()
        try:
            rest, _ = process.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            rest, _ = process.communicate()
            check(False, "%s: still drawing 10 s after the signal" % title)
        output = "".join(lines) + rest
        print("%s: ended %.2f s after the signal" % (title, time.monotonic() - sent))
        check(process.returncode == 128 + signal_number, "%s: exit code %d\n%s"
              % (title, process.returncode, output))
        check("the plot was interrupted" in output, "%s: not said to be interrupted\n%s" % (title, output))
        expect_old_files_kept(title, folder)


def other_signals():
    """The signals that end a program, each while the page is drawn (SIGINT is
    the interrupt above)."""
    for signal_number in (signal.SIGHUP, signal.SIGQUIT, signal.SIGTERM):
        name = signal.Signals(signal_number).name
        interrupt(name + " while drawing", long_drawing(), "drawing calls 0 of 61", "signal_" + name,
                  signal_number=signal_number)


def rename_refused():
    """The output is replaced by a folder while the page is drawn: the new
    file cannot take its place."""
    plot = write_plot(WORK, "rename_refused.json", long_drawing())
    folder = folder_with_old_files("rename_refused")
    out = os.path.join(folder, "out.prn")
    process = subprocess.Popen([CADHOST, "plot", plot, "--out", out, "--picture", os.path.join(folder, "page.png")],
                               cwd=WORK, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    lines = []
    for line in process.stdout:
        lines.append(line)
        if "drawing calls 0 of 61" in line and not os.path.isdir(out):
            os.remove(out)
            os.mkdir(out)
    process.wait(timeout=600)
    output = "".join(lines)
    check(process.returncode == 1, "rename refused: exit code %d, not 1\n%s" % (process.returncode, output))
    check("  cannot write %s: Is a directory" % out in output, "rename refused: no reason given\n%s" % output)
    check(os.path.isdir(out), "rename refused: the folder in the output's place is gone")
    check(leftovers(folder) == [], "rename refused: new files left behind: %s" % leftovers(folder))


def fifo_nobody_reads(name):
    """A FIFO with a reader that never reads, and the A4 plot whose stream
    overfills it, with an old picture beside it. Answers (folder, FIFO path,
    read end, command)."""
    document = small_rgb(PLOTS)
    document["media"]["printable_area"] = {"x0": 0, "x1": 210, "y0": 0, "y1": 297}
    plot = write_plot(WORK, name + ".json", document)
    folder = folder_with_old_files(name)
    os.remove(os.path.join(folder, "out.prn"))
    fifo = os.path.join(folder, "out.prn")
    os.mkfifo(fifo)
    reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    return folder, fifo, reader, [CADHOST, "plot", plot, "--out", fifo, "--picture", os.path.join(folder, "page.png")]


def wait_until_full(reader, process, seconds=300):
    """Waits until the FIFO holds all it takes (bytes that stay as they are
    for half a second: its writer is blocked); false when the writer ended
    first or the time passed."""
    deadline = time.monotonic() + seconds
    last, steady_since = 0, time.monotonic()
    while time.monotonic() < deadline and process.poll() is None:
        held = bytearray(4)
        fcntl.ioctl(reader, termios.FIONREAD, held)
        held = int.from_bytes(held, sys.byteorder)
        if held != last:
            last, steady_since = held, time.monotonic()
        elif held > 0 and time.monotonic() - steady_since >= 0.5:
            return True
        time.sleep(0.05)
    return False


def stalled_fifo():
    """One Ctrl-C ends a write blocked on a FIFO nobody reads."""
    folder, fifo, reader, command = fifo_nobody_reads("stalled_fifo")
    process = subprocess.Popen(command, cwd=WORK, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    try:
        if check(wait_until_full(reader, process), "stalled FIFO: the FIFO never filled"):
            process.send_signal(signal.SIGINT)
        output = process.communicate(timeout=60)[0].decode(errors="replace")
        check(process.returncode == INTERRUPTED, "stalled FIFO: exit code %d, not %d\n%s"
              % (process.returncode, INTERRUPTED, output))
        check("  the plot was interrupted\n" in output, "stalled FIFO: no interrupt reported\n%s" % output)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        check(False, "stalled FIFO: the program did not end within 60 s of the Ctrl-C")
    os.close(reader)
    check(read_bytes(os.path.join(folder, "page.png")) == OLD_PICTURE, "stalled FIFO: the old picture changed")
    check(leftovers(folder) == [], "stalled FIFO: new files left behind: %s" % leftovers(folder))


def second_interrupt():
    """While the program, after a first Ctrl-C, is held by a standard output
    nobody reads, a second Ctrl-C ends it at once (killed by SIGINT)."""
    folder, fifo, reader, command = fifo_nobody_reads("second_interrupt")
    out_read, out_write = os.pipe()
    process = subprocess.Popen(command, cwd=WORK, stdout=out_write, stderr=subprocess.DEVNULL)
    try:
        if not check(wait_until_full(reader, process), "second Ctrl-C: the FIFO never filled"):
            return
        # Standard output fills up too.
        fill_pipe(out_write)
        process.send_signal(signal.SIGINT)
        time.sleep(1)
        if not check(process.poll() is None, "second Ctrl-C: the program ended (%s) though its standard output is full"
                     % process.returncode):
            return
        process.send_signal(signal.SIGINT)
        try:
            process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            pass
        check(process.returncode == -signal.SIGINT, "second Ctrl-C: the program %s, not killed by SIGINT"
              % ("still runs" if process.returncode is None else "ended with %d" % process.returncode))
    finally:
        if process.poll() is None:
            process.kill()
        process.wait()
        os.close(out_write)
        os.set_blocking(out_read, False)
        while select.select([out_read], [], [], 0)[0] and os.read(out_read, 1 << 16):
            pass
        os.close(out_read)
        os.close(reader)


def failed_plots():
    """A plot the plug-in fails, or whose output channel falls short, leaves
    the old output and picture as they were."""
    cases = [
        ("short write", {"short_write_at": 1000}, "the device reported failed output 1 time(s)"),
        ("engine refuses a band", {"engine_failure": {"call": "BandOut", "number": 2, "code": -5}},
         "host error 104 in RASTER_Driver::end_picture: Incorrect handle used."),
        ("engine refuses the job", {"engine_failure": {"call": "InitJob", "code": -2}},
         "host error 104 in RASTER_Driver::end_picture: API Call Procedure Violation"),
    ]
    for title, faults, sign in cases:
        document = small_rgb(PLOTS)
        document["faults"] = faults
        name = "failed_" + title.replace(" ", "_")
        plot = write_plot(WORK, name + ".json", document)
        folder = folder_with_old_files(name)
        output_file = os.path.join(folder, "out.prn")
        result = subprocess.run([CADHOST, "plot", plot, "--out", output_file, "--picture",
                                 os.path.join(folder, "page.png")], cwd=WORK, capture_output=True, text=True,
                                timeout=600)
        output = result.stdout + result.stderr
        check(result.returncode == 1, "%s: exit code %d, not 1\n%s" % (title, result.returncode, output))
        check(sign in output, "%s: no %r in\n%s" % (title, sign, output))
        check("%s was left as it was\n" % output_file in result.stdout,
              "%s: the old output is not said to be kept\n%s" % (title, output))
        expect_old_files_kept(title, folder)


os.makedirs(WORK, exist_ok=True)
failed_plots()
full_file_system()
out_of_memory()
out_of_memory_while_reading()
interrupts()
interrupts_within_a_long_call()
other_signals()
rename_refused()
stalled_fifo()
second_interrupt()
exit_with_report()
