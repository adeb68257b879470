#!/usr/bin/env python3
"""Checks of the plot file's limits through the staged host program of one
host version:

  plot_limit_checks.py <cadhost program> <host version> <plots folder> <work folder>

A page wider than the engine's bands and a page whose drawing would fill far
more than its page image (also when the plot's other pages are empty) are
refused with the reader's one message and exit code 2
before any plug-in is loaded: nothing is plotted and no output is written. The
widest page the reader accepts (65535 pixels, sent in bands of 65536) plots.

A plot file that goes on after its document (a NUL byte and more) or whose
own output leaves the current folder (up with "..", or an absolute name) is
refused the same way, and the files it names are left as they were.
"""
import os
import subprocess
import sys

from check_support import check, exit_with_report, one_strip_page, put, shown, write_plot

CADHOST, HOST_VERSION, PLOTS, WORK = sys.argv[1:5]
PROGRAM = "cadhost" + HOST_VERSION
REFUSED = 2

CASES = [
    # 100 m of roll across at 2400 dpi: 9448819 x 8 pixels.
    ("too_wide_page.json",
     "media.printable_area.x1: the page would be 9448819 pixels wide; the engine's bands take pages of at most "
     "65535 pixels wide"),
    # A4 at 300 dpi (its page image 2490 x 3509 pixels), a clear and a strip of
    # 98 triangles that each cover the page.
    ("too_much_fill.json",
     "pages[0].calls[1]: brings the pixels the page's drawing can touch to more than 559194240, 64 times the "
     "pixels of its page image"),
]


def empty_pages_lend_nothing(work):
    """A 65535 x 32768 page with one strip of 6400 triangles of half the
    window each, and 99 empty pages: 6400 windows of work on one page, 64
    allowed."""
    document = one_strip_page(65535, 32768, (65546, 32770), 6402, bitonal=False)
    document["pages"] += [{"calls": []} for _ in range(99)]
    return write_plot(work, "empty_pages_lend_nothing.json", document)


os.makedirs(WORK, exist_ok=True)
CASES.append((empty_pages_lend_nothing(WORK),
              "pages[0].calls[0]: brings the pixels the page's drawing can touch to more than 137468314880, 64 "
              "times the pixels of its page image"))
for name, expected in CASES:
    path = os.path.join(PLOTS, name)
    out = os.path.join(WORK, name + ".prn")
    if os.path.exists(out):
        os.remove(out)
    result = subprocess.run([CADHOST, "plot", path, "--out", out], cwd=WORK, capture_output=True, text=True,
                            timeout=60)
    check(result.returncode == REFUSED, "%s: exit code %d, not %d" % (name, result.returncode, REFUSED))
    check(result.stderr == "%s: %s: %s\n" % (PROGRAM, path, expected),
          "%s: message %r, expected %r" % (name, result.stderr, expected))
    check(result.stdout == "", "%s: the plug-in was loaded: %r" % (name, result.stdout))
    check(not os.path.exists(out), "%s: an output file was written" % name)

# Plot files that would write over a file of the user's: each run in the
# folder "inner", beside the victim "inner/victim.txt" and below the victim
# "victim.txt".
ONE_PAGE = ('{"format": "cadhost plot", "version": 1, "plugin": {"language": "en"}, "media": {"name": "Pixels", '
            '"description": {"kind": 0}, "printable_area": {"x0": 0, "x1": 100, "y0": 0, "y1": 100}}, '
            '"pages": [{"calls": [{"call": "clear"}]}], ')
OUTSIDE = ("must be a file under the current folder (a relative name without \"..\", hidden files or folders, "
           "or a trailing \"/\"), not ")
KEEP = os.path.join(WORK, "keep")
VICTIM = os.path.join(KEEP, "victim.txt")
INNER_VICTIM = os.path.join(KEEP, "inner", "victim.txt")
KEEPING_CASES = [
    ("nul_after_document.json", ONE_PAGE + '"output": "victim.txt"\n}\0garbage',
     "the plot file holds a NUL byte at line 2, column 2; a plot file is text"),
    ("output_up.json", ONE_PAGE + '"output": "../victim.txt"}',
     "output: " + OUTSIDE + '"../victim.txt"; --out takes any path'),
    # The victim below, by an absolute name short enough to be shown whole.
    ("output_absolute.json", ONE_PAGE + '"output": "/proc/self/cwd/../victim.txt"}',
     "output: " + OUTSIDE + '"/proc/self/cwd/../victim.txt"; --out takes any path'),
]

os.makedirs(os.path.join(KEEP, "inner"), exist_ok=True)
for name, text, expected in KEEPING_CASES:
    for victim in (VICTIM, INNER_VICTIM):
        put(victim, b"the user's own file\n")
    kept = {victim: os.stat(victim).st_ino for victim in (VICTIM, INNER_VICTIM)}
    path = os.path.join(KEEP, name)
    put(path, text.encode("utf-8"))
    result = subprocess.run([CADHOST, "plot", path], cwd=os.path.join(KEEP, "inner"), capture_output=True,
                            text=True, timeout=60)
    check(result.returncode == REFUSED, "%s: exit code %d, not %d" % (name, result.returncode, REFUSED))
    check(result.stderr == "%s: %s: %s\n" % (PROGRAM, path, expected),
          "%s: message %r, expected %r" % (name, result.stderr, expected))
    check(result.stdout == "", "%s: the plug-in was loaded: %r" % (name, result.stdout))
    for victim, inode in kept.items():
        with open(victim, encoding="utf-8", errors="replace") as file:
            check(file.read() == "the user's own file\n" and os.stat(victim).st_ino == inode,
                  "%s: %s was overwritten" % (name, victim))

# 65535 x 3 pixels of pixel media: the engine takes its rows of 65536 pixels.
out = os.path.join(WORK, "widest_page.prn")
result = subprocess.run([CADHOST, "plot", os.path.join(PLOTS, "widest_page.json"), "--out", out], cwd=WORK,
                        capture_output=True, text=True, timeout=60)
check(result.returncode == 0, "widest_page.json: %s" % shown(result))
check(os.path.exists(out) and os.path.getsize(out) > 0, "widest_page.json: no output written")
exit_with_report()
