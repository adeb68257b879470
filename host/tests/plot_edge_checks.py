#!/usr/bin/env python3
"""Checks of the files a plot writes, at their edges, run through the staged
host program of one host version and width:

  plot_edge_checks.py <cadhost program> <host version> <plots folder> <work folder>

One table of cases, each run in a folder of its own that holds the plot
file and the old files, and checked alike: the exit code, the lines said on
standard output and standard error, what every file holds afterwards, and no
new file left beside them.

- standard input, output or error closed: no output or picture takes its
  place, and a closed one named as an output is refused;
- an output or a picture that is the plot file (named, through a link, or
  by the default output name), or two results that are one file (the same
  name, a page's picture named as the output, one pipe, a link to a file not
  made yet): refused before the plug-in loads; one character device may
  take several;
- results put in place together: a picture that cannot be written leaves
  the output as it was; a refused rename of the output leaves the pictures;
  one of a picture after the output's says which files are new;
- a FIFO output nobody reads yet: the wait is said, a reader ends it, Ctrl-C
  ends it as an interrupt;
- a long drawing call ended by Ctrl-C is not shown as done.
"""
import os
import signal
import subprocess
import sys
import threading
import time

from check_support import (check, exit_with_report, fill_pipe, fresh_folder, leftovers, one_strip_page, put, read_bytes,
                           small_rgb, write_plot)

CADHOST, HOST_VERSION, PLOTS, WORK = sys.argv[1:5]
PROGRAM = "cadhost" + HOST_VERSION
OLD = b"the old file"
INTERRUPTED = 130  # 128 + SIGINT, as a shell reports it
SIGN_WAIT = 60  # seconds a case waits for the line it acts on

# What a file holds after a case: its old bytes, the reference stream or
# picture, the plot file as it was, a folder the case put in its place.
KEPT, STREAM, PICTURE, STREAM_2, PICTURE_2_1, PLOT, FOLDER = (
    "kept", "stream", "picture", "stream of two pages", "picture of page 1 of two", "plot file", "folder")


def one_page():
    return small_rgb(PLOTS)


def two_pages():
    document = small_rgb(PLOTS)
    document["pages"] = document["pages"] * 2
    return document


def long_call():
    """A 1-bit page of 16384 x 16384 pixels and one strip of 64 triangles of
    half its window each: a single call that draws for many seconds."""
    return one_strip_page(16384, 16384, (16395, 16386), 66)


def reference(name, document, pages):
    """The stream and the pictures of a plain plot of the document."""
    folder = fresh_folder(os.path.join(WORK, "reference_" + name))
    write_plot(folder, "plot.json", document)
    result = subprocess.run([CADHOST, "plot", "plot.json", "--out", "ref.prn", "--picture", "ref.png"], cwd=folder,
                            capture_output=True, timeout=600)
    if result.returncode != 0:
        print("FAILED: the reference plot %s ended with %d\n%s%s" % (name, result.returncode,
                                                                       result.stdout.decode(), result.stderr.decode()))
        sys.exit(1)
    pictures = ["ref.png"] if pages == 1 else ["ref-%d.png" % page for page in range(1, pages + 1)]
    return (read_bytes(os.path.join(folder, "ref.prn")),
            [read_bytes(os.path.join(folder, picture)) for picture in pictures])


# Each case: title, plot file (its name and document), old files made
# beforehand ("name": a file holding OLD, "name|": a FIFO, "name>target": a
# symbolic link), the arguments after "plot", the standard descriptor
# closed, what the test does while the plot runs (once the new file beside a
# name is made, or at a line on standard output), the exit code, lines (or
# whole texts, "=...") on standard output and error, text that must not
# appear, and what the files hold afterwards (None: no file was made).
P = PROGRAM
CASES = [
    # Closed standard descriptors.
    dict(title="standard input closed", plot=("plot.json", one_page), old=["o.prn", "p.png"],
         args=["plot.json", "--out", "o.prn", "--picture", "p.png"], closed=0, code=0,
         stdout=["  1 of 1 page(s) sent, ", " bytes written to o.prn\n", "  page 1 picture written to p.png\n"],
         stderr=["="], files={"o.prn": STREAM, "p.png": PICTURE}),
    dict(title="standard input closed, the picture named by its descriptor", plot=("plot.json", one_page),
         old=["o.prn"], args=["plot.json", "--out", "o.prn", "--picture", "/dev/fd/0"], closed=0, code=1,
         stdout=["="], stderr=["=%s: cannot write /dev/fd/0: Bad file descriptor\n" % P], files={"o.prn": KEPT}),
    dict(title="standard output closed", plot=("plot.json", one_page), old=["o.prn", "p.png"],
         args=["plot.json", "--out", "o.prn", "--picture", "p.png"], closed=1, code=0, stdout=[], stderr=["="],
         files={"o.prn": STREAM, "p.png": PICTURE}),
    dict(title="standard output closed, the stream asked on it", plot=("plot.json", one_page), old=["p.png"],
         args=["plot.json", "--out", "-", "--picture", "p.png"], closed=1, code=1, stdout=[],
         stderr=["=%s: cannot write -: Bad file descriptor\n" % P], files={"p.png": KEPT}),
    dict(title="standard error closed, the stream on standard output", plot=("plot.json", one_page),
         old=["p.png"], args=["plot.json", "--out", "-", "--picture", "p.png"], closed=2, code=0, stdout_is=STREAM,
         files={"p.png": PICTURE}),

    # The plot file as a result.
    dict(title="the output named as the plot file", plot=("s.json", one_page), args=["s.json", "--out", "s.json"],
         code=2, stdout=["="], stderr=["=%s: the output s.json and the plot file s.json are the same file\n" % P],
         files={"s.json": PLOT}),
    dict(title="the default output is the plot file", plot=("s.prn", one_page), args=["s.prn"], code=2,
         stdout=["="], stderr=["=%s: the output s.prn and the plot file s.prn are the same file\n" % P],
         files={"s.prn": PLOT}),
    dict(title="the picture a link to the plot file", plot=("plot.json", one_page), old=["o.prn", "l.png>plot.json"],
         args=["plot.json", "--out", "o.prn", "--picture", "l.png"], code=2, stdout=["="],
         stderr=["=%s: the picture l.png and the plot file plot.json are the same file\n" % P],
         files={"o.prn": KEPT, "plot.json": PLOT}),

    # Two results that are one file.
    dict(title="the output and the picture of one name", plot=("plot.json", one_page), old=["same.png"],
         args=["plot.json", "--out", "same.png", "--picture", "same.png"], code=2, stdout=["="],
         stderr=["=%s: the output same.png and the picture same.png are the same file\n" % P],
         files={"same.png": KEPT}),
    dict(title="the second page's picture named as the output", plot=("plot.json", two_pages),
         args=["plot.json", "--out", "p-2.png", "--picture", "p.png"], code=2, stdout=["="],
         stderr=["=%s: the output p-2.png and the picture of page 2 p-2.png are the same file\n" % P],
         files={"p-2.png": None, "p-1.png": None}),
    dict(title="the output and the picture through one pipe", plot=("plot.json", one_page),
         args=["plot.json", "--out", "-", "--picture", "/dev/stdout"], code=2, stdout=["="],
         stderr=["=%s: the output - and the picture /dev/stdout are the same file\n" % P], files={}),
    dict(title="the picture a link to the output not made yet", plot=("plot.json", one_page),
         old=["l.png>new.prn"], args=["plot.json", "--out", "new.prn", "--picture", "l.png"], code=2, stdout=["="],
         stderr=["=%s: the output new.prn and the picture l.png are the same file\n" % P], files={"new.prn": None}),
    dict(title="one character device for the output and the picture", plot=("plot.json", one_page),
         args=["plot.json", "--out", "/dev/null", "--picture", "/dev/null"], code=0,
         stdout=[" bytes written to /dev/null\n", "  page 1 picture written to /dev/null\n"], files={}),

    # Results put in place together.
    dict(title="the picture not written after the stream", plot=("plot.json", one_page), old=["o.prn"],
         args=["plot.json", "--out", "o.prn", "--picture", "/dev/full"], code=1,
         stdout=["  page 1 picture not written: cannot write /dev/full: No space left on device\n",
                 "  the plot's files were not put in place; o.prn was left as it was\n"],
         absent=["bytes written"], files={"o.prn": KEPT}),
    dict(title="the output's rename refused", plot=("plot.json", one_page), old=["o.prn", "p.png"],
         args=["plot.json", "--out", "o.prn", "--picture", "p.png"], during=("folder in place of", "o.prn"), code=1,
         stdout=["  cannot write o.prn: Is a directory; o.prn and p.png were left as they were\n"],
         absent=["bytes written", "picture written"], files={"o.prn": FOLDER, "p.png": KEPT}),
    dict(title="a picture's rename refused after the output's", plot=("plot.json", two_pages),
         old=["o.prn", "p-1.png", "p-2.png"], args=["plot.json", "--out", "o.prn", "--picture", "p.png"],
         during=("folder in place of", "p-2.png"), code=1,
         stdout=[" bytes written to o.prn\n", "  page 1 picture written to p-1.png\n",
                 "  page 2 picture not written: cannot write p-2.png: Is a directory\n",
                 "  o.prn and p-1.png are new; p-2.png was left as it was\n"],
         files={"o.prn": STREAM_2, "p-1.png": PICTURE_2_1, "p-2.png": FOLDER}),

    dict(title="the new output not holding the bytes written", plot=("plot.json", one_page), old=["o.prn", "p.png"],
         args=["plot.json", "--out", "o.prn", "--picture", "p.png"], during=("append to the new file of", "o.prn"),
         code=1, stdout=["  cannot write o.prn: the new file beside it does not hold the ",
                         " bytes written; o.prn was left as it was\n"],
         absent=["bytes written to", "picture written"], files={"o.prn": KEPT, "p.png": KEPT}),

    # A FIFO nobody reads yet.
    dict(title="a FIFO output waited for", plot=("plot.json", one_page), old=["f.fifo|", "p.png"],
         args=["plot.json", "--out", "f.fifo", "--picture", "p.png"],
         during=("read after", "waiting for a program to read f.fifo\n"), code=0,
         stdout=["waiting for a program to read f.fifo\n", " bytes written to f.fifo\n"], received=STREAM,
         files={"p.png": PICTURE}),
    dict(title="a FIFO output's wait interrupted", plot=("plot.json", one_page), old=["f.fifo|", "p.png"],
         args=["plot.json", "--out", "f.fifo", "--picture", "p.png"],
         during=("interrupt after", "waiting for a program to read f.fifo\n"), code=INTERRUPTED,
         stdout=["=waiting for a program to read f.fifo\n"],
         stderr=["=%s: the plot was interrupted while waiting for a program to read f.fifo\n" % P],
         files={"p.png": KEPT}),

    # Progress.
    dict(title="a long call interrupted", plot=("plot.json", long_call), old=["o.prn"],
         args=["plot.json", "--out", "o.prn"], during=("interrupt after", "drawing calls 0 of 1 (0%)\n"),
         code=INTERRUPTED, stdout=["  page 1: drawing calls 0 of 1 (0%)\n",
                                   "  the plot was interrupted; o.prn was left as it was\n"],
         absent=["drawing calls 1 of 1"], files={"o.prn": KEPT}),
]


def prepare(case):
    """The case's folder with its plot file and old files."""
    folder = fresh_folder(os.path.join(WORK, case["title"].replace(" ", "_").replace("'", "").replace(",", "")))
    name, make = case["plot"]
    write_plot(folder, name, make())
    for old in case.get("old", []):
        if old.endswith("|"):
            os.mkfifo(os.path.join(folder, old[:-1]))
        elif ">" in old:
            link, target = old.split(">")
            os.symlink(target, os.path.join(folder, link))
        else:
            put(os.path.join(folder, old), OLD)
    return folder


def closing(descriptor):
    return None if descriptor is None else (lambda: os.close(descriptor))


def run_plain(case, folder):
    result = subprocess.run([CADHOST, "plot", *case["args"]], cwd=folder, capture_output=True, timeout=600,
                            preexec_fn=closing(case.get("closed")))
    return result.returncode, result.stdout, result.stderr, None


def run_paused(case, folder):
    """Standard output is a pipe filled up before the program starts: the
    program stops at its first progress line, once its new files are made
    and before any is put in place. Then a folder takes the place of an old
    file, or a few bytes are added to the new file made beside it, and the
    pipe is read."""
    action, name = case["during"]
    read_end, write_end = os.pipe()
    filled = fill_pipe(write_end)
    process = subprocess.Popen([CADHOST, "plot", *case["args"]], cwd=folder, stdout=write_end,
                               stderr=subprocess.PIPE)
    os.close(write_end)
    target = os.path.join(folder, name)
    deadline = time.monotonic() + SIGN_WAIT
    made = []
    while time.monotonic() < deadline and process.poll() is None and not made:
        made = [entry for entry in os.listdir(folder) if entry.startswith("." + name + ".")]
        time.sleep(0.01)
    if not check(made, "%s: no new file was made beside %s" % (case["title"], name)):
        pass
    elif action == "folder in place of":
        os.remove(target)
        os.mkdir(target)
    else:
        # More than the whole stream: the file ends beyond the plot's bytes.
        with open(os.path.join(folder, made[0]), "ab") as new_file:
            new_file.write(b"bytes of another program\n" * 4096)
    chunks = []
    while True:
        chunk = os.read(read_end, 1 << 16)
        if not chunk:
            break
        chunks.append(chunk)
    os.close(read_end)
    errors = process.stderr.read()
    process.wait(timeout=600)
    return process.returncode, b"".join(chunks)[filled:], errors, None


def run_watched(case, folder):
    """Standard output read line by line; at the case's line the test reads
    the FIFO output or interrupts the program."""
    action, sign = case["during"]
    process = subprocess.Popen([CADHOST, "plot", *case["args"]], cwd=folder, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    lines = []
    seen = threading.Event()

    def read_lines():
        for line in process.stdout:
            lines.append(line)
            if line.decode(errors="replace").endswith(sign):
                seen.set()

    reader = threading.Thread(target=read_lines, daemon=True)
    reader.start()
    received = None
    if not check(seen.wait(SIGN_WAIT), "%s: no line %r came within %d s" % (case["title"], sign, SIGN_WAIT)):
        process.kill()
    elif action == "read after":
        with open(os.path.join(folder, case["args"][case["args"].index("--out") + 1]), "rb") as fifo:
            received = fifo.read()
    else:
        # Well inside what the line begins.
        time.sleep(0.5)
        process.send_signal(signal.SIGINT)
    errors = process.stderr.read()
    process.wait(timeout=600)
    reader.join(timeout=60)
    return process.returncode, b"".join(lines), errors, received


def expect_text(title, where, text, expected, absent):
    for piece in expected:
        if piece.startswith("="):
            check(text.decode(errors="replace") == piece[1:], "%s: %s is %r, not %r"
                  % (title, where, text.decode(errors="replace"), piece[1:]))
        else:
            check(piece in text.decode(errors="replace"), "%s: %s lacks %r:\n%s"
                  % (title, where, piece, text.decode(errors="replace")))
    for piece in absent:
        check(piece not in text.decode(errors="replace"), "%s: %s holds %r:\n%s"
              % (title, where, piece, text.decode(errors="replace")))


def run(case, references):
    title = case["title"]
    folder = prepare(case)
    plot_bytes = read_bytes(os.path.join(folder, case["plot"][0]))
    during = case.get("during")
    runner = run_plain if during is None else run_watched if during[0] in ("read after", "interrupt after") else run_paused
    code, stdout, stderr, received = runner(case, folder)
    texts = "%s%s" % (stdout.decode(errors="replace")[:4000], stderr.decode(errors="replace")[:4000])
    check(code == case["code"], "%s: exit code %s, not %d\n%s" % (title, code, case["code"], texts))
    expect_text(title, "standard output", stdout, case.get("stdout", []), case.get("absent", []))
    expect_text(title, "standard error", stderr, case.get("stderr", []), case.get("absent", []))
    if "stdout_is" in case:
        want = references[case["stdout_is"]]
        check(stdout == want, "%s: standard output holds %d bytes, not the %s's %d (first %r)"
              % (title, len(stdout), case["stdout_is"], len(want), stdout[:60]))
    if "received" in case:
        check(received == references[case["received"]], "%s: the reader received %s bytes, not the stream's %d"
              % (title, None if received is None else len(received), len(references[case["received"]])))
    for name, expected in case["files"].items():
        path = os.path.join(folder, name)
        if expected is None:
            check(not os.path.lexists(path) or os.path.islink(path), "%s: %s was made" % (title, name))
        elif expected == FOLDER:
            check(os.path.isdir(path), "%s: %s is no longer the folder put in its place" % (title, name))
        else:
            want = {KEPT: OLD, PLOT: plot_bytes}.get(expected, references.get(expected))
            got = read_bytes(path) if os.path.isfile(path) else None
            check(got == want, "%s: %s holds %s, not the %s" % (
                title, name, "nothing" if got is None else "%d bytes (first %r)" % (len(got), got[:40]), expected))
    check(leftovers(folder) == [], "%s: new files left behind: %s" % (title, leftovers(folder)))


os.makedirs(WORK, exist_ok=True)
one_stream, one_pictures = reference("one_page", one_page(), 1)
two_stream, two_pictures = reference("two_pages", two_pages(), 2)
REFERENCES = {STREAM: one_stream, PICTURE: one_pictures[0], STREAM_2: two_stream, PICTURE_2_1: two_pictures[0]}
for entry in CASES:
    started = time.monotonic()
    run(entry, REFERENCES)
    print("%s: %.1f s" % (entry["title"], time.monotonic() - started))
exit_with_report()
