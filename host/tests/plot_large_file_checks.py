#!/usr/bin/env python3
"""Checks of files over 2 GiB through the staged host program of one host
version and width:

  plot_large_file_checks.py <cadhost program> <host version> <plots folder> <work folder>

An old output and an old picture of 3 GiB (sparse files: they take no room
on the disk) are replaced by the plot like any other: the host program looks
at them before it plots, which a 32-bit program built without large-file
support cannot do ("Value too large for defined data type").
"""
import os
import shutil
import subprocess
import sys

from check_support import check, exit_with_report, fresh_folder, leftovers

CADHOST, HOST_VERSION, PLOTS, WORK = sys.argv[1:5]
LARGE = 3 << 30  # 3 GiB


def sparse_file(path, size):
    with open(path, "wb") as file:
        file.truncate(size)


def head(path, count):
    with open(path, "rb") as file:
        return file.read(count)


folder = fresh_folder(os.path.join(WORK, "large_old_files"))
CASES = [
    # (title, output name, picture name)
    ("old output over 2 GiB", "out.prn", "page_small.ppm"),
    ("old PPM picture over 2 GiB", "out_small.prn", "page.ppm"),
    ("old PNG picture over 2 GiB", "out_other.prn", "page.png"),
]
for title, output_name, picture_name in CASES:
    output = os.path.join(folder, output_name)
    picture = os.path.join(folder, picture_name)
    large = output if output_name == "out.prn" else picture
    sparse_file(large, LARGE)
    result = subprocess.run([CADHOST, "plot", os.path.join(PLOTS, "small_rgb.json"), "--out", output, "--picture",
                             picture], cwd=WORK, capture_output=True, text=True, timeout=300)
    text = result.stdout + result.stderr
    if not check(result.returncode == 0, "%s: exit code %d, not 0\n%s" % (title, result.returncode, text)):
        continue
    check(0 < os.path.getsize(large) < LARGE, "%s: %s was not replaced (%d bytes)"
          % (title, large, os.path.getsize(large)))
    check(head(picture, 2) in (b"P6", b"\x89P"), "%s: %s is no picture" % (title, picture))
    check(leftovers(folder) == [],
          "%s: new files left behind: %s" % (title, sorted(os.listdir(folder))))
shutil.rmtree(folder, ignore_errors=True)
exit_with_report()
