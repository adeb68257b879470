#!/usr/bin/env python3
"""Checks of the host program's plot command, run through the staged host
program of one host version and width:

  plot_command_checks.py <cadhost program> <host version> <width> <samples folder> <work folder>

- bad plot files are refused with one message naming the field, exit code 2,
  before any plug-in is loaded;
- outputs that cannot be written (a folder, a missing folder, a read-only
  folder) are refused with the system's reason, exit code 1, before any
  plug-in is loaded, and the old output stays;
- a plot replaces the old output whole and leaves no new file beside it;
  devices (/dev/null, /dev/full) are written directly, and a device that
  cannot take the bytes fails the plot;
- --timings prints one line per page and the peak memory;
- the sample plot files plot through the host protocol.
"""
import os
import re
import stat
import subprocess
import sys

from check_support import (check, exit_with_report, fresh_folder, leftovers, mount_namespaces_work, put, read_bytes,
                           read_plot, shown, small_rgb, write_plot)

CADHOST, HOST_VERSION, WIDTH, SAMPLES, WORK = sys.argv[1:6]
PROGRAM = "cadhost" + HOST_VERSION


def run(*arguments):
    return subprocess.run([CADHOST, "plot", *arguments], cwd=WORK, capture_output=True, text=True, timeout=600)


def sample(name):
    return read_plot(SAMPLES, name)


def refusals():
    other_version = "14" if HOST_VERSION == "15" else "15"
    cases = []

    document = sample("sample_page.json")
    document["pages"][0]["calls"][7]["width"] = 2
    cases.append(("width on dots", document, "pages[0].calls[7].width: is not a field this host knows"))

    document = sample("sample_page.json")
    document["pages"][0]["calls"][1]["width"] = -1
    cases.append(("negative width", document,
                  "pages[0].calls[1].width: must be a number from 0 to 1000, not -1"))

    document = sample("sample_page.json")
    document["plugin"]["host_version"] = int(other_version)
    cases.append(("other host version", document,
                  "plugin.host_version: the plot is for host %s; this is %s" % (other_version, PROGRAM)))

    document = sample("sample_page.json")
    document["pages"][0]["calls"].append({"call": "strip_image", "at": [0, 0], "picture": "missing"})
    cases.append(("missing picture", document,
                  "pages[0].calls[13].picture: there is no picture named \"missing\" in \"pictures\""))

    cases.append(("not JSON", "{\"format\": ", "the plot file is not JSON: parse error at line 1, column 12: "
                  "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"))

    if (HOST_VERSION, WIDTH) != ("15", "64"):
        document = sample("sample_page.json")
        document["plugin"]["language"] = "ko"
        cases.append(("language without plug-in", document,
                      "plugin.language: no plug-in of language ko in C:\\Program Files\\CAD Host\\drv\\"))

    for title, document, expected in cases:
        path = write_plot(WORK, "bad.json", document)
        result = run(path, "--out", os.path.join(WORK, "bad.prn"))
        check(result.returncode == 2, "%s: exit code %d, not 2" % (title, result.returncode))
        check(result.stderr == "%s: %s: %s\n" % (PROGRAM, path, expected),
              "%s: message %r, expected %r" % (title, result.stderr, expected))
        check("plotting" not in result.stdout, "%s: a plug-in was loaded: %r" % (title, result.stdout))


def small_plot():
    """The small RGB page of the output checks, in the work folder."""
    return write_plot(WORK, "small.json", small_rgb(os.path.join(os.path.dirname(os.path.abspath(__file__)), "plots")))


def read_only_runner():
    """How to run the host program with a folder it cannot write: in a mount
    namespace of its own where the folder is mounted read-only (no root needed
    where the kernel allows user namespaces), else, for a user other than root,
    with the folder's write permission taken away. Answers (run, reason), or
    (None, why not)."""
    if mount_namespaces_work():
        def run_read_only(folder, arguments):
            script = 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"'
            return subprocess.run(["unshare", "--user", "--map-root-user", "--mount", "sh", "-c", script, "sh", folder,
                                   CADHOST, "plot", *arguments], cwd=WORK, capture_output=True, text=True, timeout=600)
        return run_read_only, "Read-only file system"
    if os.geteuid() != 0:
        def run_without_permission(folder, arguments):
            os.chmod(folder, 0o555)
            try:
                return run(*arguments)
            finally:
                os.chmod(folder, 0o755)
        return run_without_permission, "Permission denied"
    return None, "no mount namespace can be made here and root may write any folder"


def unwritable_outputs():
    plot = small_plot()
    folder = fresh_folder(os.path.join(WORK, "unwritable"))
    os.makedirs(os.path.join(folder, "taken.prn"))
    missing = os.path.join(folder, "missing", "out.prn")
    cases = [
        ("output is a folder", ["--out", os.path.join(folder, "taken.prn")], os.path.join(folder, "taken.prn"),
         "Is a directory"),
        ("output in a missing folder", ["--out", missing], missing, "No such file or directory"),
        ("picture in a missing folder", ["--out", os.path.join(folder, "out.prn"), "--picture",
                                         os.path.join(folder, "missing", "page.png")],
         os.path.join(folder, "missing", "page.png"), "No such file or directory"),
    ]
    for title, arguments, path, reason in cases:
        result = run(plot, *arguments)
        check(result.returncode == 1, "%s: exit code %d, not 1\n%s" % (title, result.returncode, result.stderr))
        check(result.stderr == "%s: cannot write %s: %s\n" % (PROGRAM, path, reason),
              "%s: message %r" % (title, result.stderr))
        check("plotting" not in result.stdout, "%s: a plug-in was loaded: %r" % (title, result.stdout))
    check(os.path.isdir(os.path.join(folder, "taken.prn")), "the folder named as output is gone")
    check(not os.path.exists(os.path.join(folder, "missing")), "the missing folder was made")
    check(leftovers(folder) == [], "new files left behind: %s" % leftovers(folder))

    run_read_only, reason = read_only_runner()
    if run_read_only is None:
        print("SKIPPED: output in a read-only folder: %s" % reason)
        return
    folder = fresh_folder(os.path.join(WORK, "read_only"))
    old = os.path.join(folder, "out.prn")
    put(old, b"the old output")
    result = run_read_only(folder, [plot, "--out", old])
    check(result.returncode == 1, "read-only folder: exit code %d, not 1\n%s" % (result.returncode, result.stderr))
    check(result.stderr == "%s: cannot write %s: %s\n" % (PROGRAM, old, reason),
          "read-only folder: message %r" % result.stderr)
    check("plotting" not in result.stdout, "read-only folder: a plug-in was loaded: %r" % result.stdout)
    check(read_bytes(old) == b"the old output", "read-only folder: the old output changed")
    check(leftovers(folder) == [], "read-only folder: new files left behind: %s" % leftovers(folder))


def replaced_outputs():
    plot = small_plot()
    folder = fresh_folder(os.path.join(WORK, "replaced"))
    out = os.path.join(folder, "out.prn")
    put(out, b"the old output, longer than nothing")
    os.chmod(out, 0o640)
    link = os.path.join(folder, "link.prn")
    os.symlink("out.prn", link)
    result = run(plot, "--out", link)
    check(result.returncode == 0, "replaced: %s" % shown(result))
    stream = read_bytes(out)
    check(stream.startswith(b"JOB "), "replaced: the output is not the stream: %r" % stream[:40])
    check("1 of 1 page(s) sent, %d bytes written to %s" % (len(stream), link) in result.stdout,
          "replaced: no byte count of %d: %r" % (len(stream), result.stdout))
    check(os.path.islink(link), "replaced: the link was replaced, not the file it names")
    check(stat.S_IMODE(os.stat(out).st_mode) == 0o640, "replaced: mode %o, not 640" % stat.S_IMODE(os.stat(out).st_mode))
    check(leftovers(folder) == [], "replaced: new files left behind: %s" % leftovers(folder))


def device_outputs():
    plot = small_plot()
    cases = [
        # device, exit code, line
        ("/dev/null", 0, re.compile(r"  1 of 1 page\(s\) sent, \d+ bytes written to /dev/null\n")),
        ("/dev/full", 1, re.compile(r"  cannot write /dev/full: No space left on device\n")),
    ]
    for device, code, line in cases:
        if not os.path.exists(device):
            print("SKIPPED: %s does not exist here" % device)
            continue
        result = run(plot, "--out", device)
        check(result.returncode == code, "%s: exit code %d, not %d\n%s" % (device, result.returncode, code, result.stdout))
        check(line.search(result.stdout), "%s: no line %r in\n%s" % (device, line.pattern, result.stdout))
        check("was left as it was" not in result.stdout, "%s: a device has no old file to keep" % device)


def timings():
    document = sample("sample_page.json")
    document["plot_path"] = "C:\\Users\\CADUser\\Plots\\%s-timings\\" % PROGRAM
    document["pages"].append({"calls": [{"call": "clear"}]})
    result = run(write_plot(WORK, "timings.json", document), "--out", os.path.join(WORK, "timings.prn"), "--timings")
    check(result.returncode == 0, "timings: exit code %d\n%s" % (result.returncode, result.stdout))
    page_line = re.compile(r"^  timings page (\d+): begin_picture \d+\.\d{3} s, drawing \d+\.\d{3} s "
                           r"\((\d+) calls\), end_picture \d+\.\d{3} s$", re.M)
    pages = [(int(page), int(calls)) for page, calls in page_line.findall(result.stdout)]
    check(pages == [(1, 13), (2, 1)], "timings: page lines %s in\n%s" % (pages, result.stdout))
    memory = re.findall(r"^  timings: peak memory (\d+\.\d) MB$", result.stdout, re.M)
    check(len(memory) == 1 and float(memory[0]) > 1, "timings: peak memory lines %s" % memory)
    check(result.stdout.rstrip("\n").endswith("MB"), "timings: the peak memory is not the last line")
    plain = run(write_plot(WORK, "timings.json", document), "--out", os.path.join(WORK, "timings.prn"))
    check(not re.search(r"^  timings", plain.stdout, re.M), "timings printed without --timings")


def sample_plots():
    for name in ("sample_page.json", "sample_index_page.json"):
        # Each host version plots to a folder of its own (the copy file lies there).
        document = sample(name)
        document["plot_path"] = "C:\\Users\\CADUser\\Plots\\%s-%s\\" % (PROGRAM, name[:-5])
        out = os.path.join(WORK, name + ".prn")
        result = run(write_plot(WORK, name, document), "--out", out)
        check(result.returncode == 0, "%s: %s" % (name, shown(result)))
        check(os.path.exists(out), "%s: no output file" % name)
        check("with VANTO_RMK42K62_en" in result.stdout, "%s: not plotted with the English plug-in" % name)
        # The copies bar of the sample page's 2 copies goes once from the start
        # to 100 %, and the last progress line says so.
        copies = [int(number) for number in re.findall(r", all copies (\d+)%$", result.stdout, re.M)]
        check(copies == sorted(copies) and (copies[-1:] == [100] if document.get("copies", 1) > 1 else not copies),
              "%s: the copies bar showed %s" % (name, copies))


os.makedirs(WORK, exist_ok=True)
refusals()
unwritable_outputs()
replaced_outputs()
device_outputs()
timings()
sample_plots()
exit_with_report()
