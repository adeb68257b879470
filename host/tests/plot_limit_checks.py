#!/usr/bin/env python3
"""Checks of the plot file's limits through the staged host program of one
host version:

  plot_limit_checks.py <cadhost program> <host version> <plots folder> <work folder>

A page wider than the engine's bands and a plot whose drawing would fill far
more than its page are refused with the reader's one message and exit code 2
before any plug-in is loaded: nothing is plotted and no output is written. The
widest page the reader accepts (65535 pixels, sent in bands of 65536) plots.
"""
import os
import subprocess
import sys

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
     "pages[0].calls[1]: brings the pixels the plot's drawing can touch to more than 559194240, 64 times the "
     "pixels of its pages' images"),
]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


os.makedirs(WORK, exist_ok=True)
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

# 65535 x 3 pixels of pixel media: the engine takes its rows of 65536 pixels.
out = os.path.join(WORK, "widest_page.prn")
result = subprocess.run([CADHOST, "plot", os.path.join(PLOTS, "widest_page.json"), "--out", out], cwd=WORK,
                        capture_output=True, text=True, timeout=60)
check(result.returncode == 0, "widest_page.json: exit code %d\n%s%s" % (result.returncode, result.stdout, result.stderr))
check(os.path.exists(out) and os.path.getsize(out) > 0, "widest_page.json: no output written")

for failure in failures:
    print("FAILED:", failure)
print("%d checks failed" % len(failures) if failures else "all checks passed")
sys.exit(1 if failures else 0)
