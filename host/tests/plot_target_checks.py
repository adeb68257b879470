#!/usr/bin/env python3
"""Checks of where a plot's stream and pictures can go, run through the staged
host program of one host version and width:

  plot_target_checks.py <cadhost program> <host version> <sync order probe> <plots folder> <work folder>

- standard output (/dev/stdout, -, /dev/fd/1, /proc/self/fd/1) into a pipe
  or appended to a file: the stream byte for byte as a file output holds it,
  every message on standard error, the file's old lines kept;
- a pipe or FIFO whose reader goes away: "Broken pipe", exit code 1, the new
  pictures removed and the old ones kept;
- a symbolic link whose file does not exist yet: that file is written;
- a file the user may not write, or another user's file in a sticky folder:
  refused before the plug-in loads with the reason (run as another user);
  a file of another user that root replaces keeps its owner and group;
- names of 255 bytes, the most a folder takes, for the output and a picture;
- the new file flushed to the disk (fsync) before it is renamed over the old
  one, seen by a probe loaded into the host program.
"""
import os
import select
import stat
import subprocess
import sys
import time

from check_support import (NOBODY, as_nobody, check, exit_with_report, fresh_folder, leftovers, other_user_reason, put,
                           read_bytes, shown, small_rgb, write_plot)

CADHOST, HOST_VERSION, PROBE, PLOTS, WORK = sys.argv[1:6]
PROGRAM = "cadhost" + HOST_VERSION
OLD = b"the old file"


def a4_plot():
    """An A4 page: a stream of several times a pipe's 64 KiB."""
    document = small_rgb(PLOTS)
    document["media"]["printable_area"] = {"x0": 0, "x1": 210, "y0": 0, "y1": 297}
    return write_plot(WORK, "a4.json", document)


def plot(*arguments, **options):
    options.setdefault("capture_output", True)
    return subprocess.run([CADHOST, "plot", *arguments], cwd=WORK, timeout=600, **options)


def standard_output():
    source = write_plot(WORK, "stdout.json", small_rgb(PLOTS))
    reference = os.path.join(WORK, "reference.prn")
    result = plot(source, "--out", reference)
    if not check(result.returncode == 0, "reference plot: exit code %d\n%s" % (result.returncode, result.stdout)):
        return
    stream = read_bytes(reference)
    for name in ("/dev/stdout", "-", "/dev/fd/1", "/proc/self/fd/1"):
        title = "--out %s into a pipe" % name
        result = plot(source, "--out", name)
        errors = result.stderr.decode(errors="replace")
        check(result.returncode == 0, "%s: exit code %d\n%s" % (title, result.returncode, errors))
        check(result.stdout == stream, "%s: standard output holds %d bytes, not the stream's %d (first %r)"
              % (title, len(result.stdout), len(stream), result.stdout[:60]))
        check(errors.startswith("plotting %s with " % source) and "bytes written to %s\n" % name in errors,
              "%s: the messages are not on standard error:\n%s" % (title, errors))

    # Appended to a log that holds lines already: they stay, the stream follows.
    log = os.path.join(WORK, "log.txt")
    put(log, b"an old line\n")
    inode = os.stat(log).st_ino
    with open(log, "ab") as appended:
        result = plot(source, "--out", "/dev/stdout", stdout=appended, stderr=subprocess.PIPE, capture_output=False)
    check(result.returncode == 0, "appended: exit code %d\n%s" % (result.returncode, result.stderr))
    check(read_bytes(log) == b"an old line\n" + stream,
          "appended: the log holds %d bytes, not its line and the stream's %d" % (len(read_bytes(log)), len(stream)))
    check(os.stat(log).st_ino == inode, "appended: the log was replaced")
    check(b"bytes written to /dev/stdout" in result.stderr, "appended: no messages on standard error")


def closed_pipes():
    """The reader takes 100 bytes and goes away (as `| head -c 100` does)."""
    source = a4_plot()
    for title, through_fifo in (("closed pipe", False), ("FIFO whose reader left", True)):
        folder = fresh_folder(os.path.join(WORK, title.replace(" ", "_")))
        picture = os.path.join(folder, "page.png")
        put(picture, OLD)
        if through_fifo:
            out = os.path.join(folder, "out.fifo")
            os.mkfifo(out)
            reader = os.open(out, os.O_RDONLY | os.O_NONBLOCK)
            process = subprocess.Popen([CADHOST, "plot", source, "--out", out, "--picture", picture], cwd=WORK,
                                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        else:
            out = "/dev/stdout"
            read_end, write_end = os.pipe()
            reader = read_end
            process = subprocess.Popen([CADHOST, "plot", source, "--out", out, "--picture", picture], cwd=WORK,
                                       stdout=write_end, stderr=subprocess.PIPE)
            os.close(write_end)
        got = b""
        deadline = time.monotonic() + 300
        # Before its writer opens it a FIFO reads as ended: wait for bytes.
        while len(got) < 100 and time.monotonic() < deadline:
            ended = process.poll() is not None
            try:
                got += os.read(reader, 100 - len(got))
            except BlockingIOError:
                pass
            if ended:
                break
            if len(got) < 100:
                select.select([reader], [], [], 0.05)
        os.close(reader)
        messages = (process.stdout if through_fifo else process.stderr).read().decode(errors="replace")
        process.wait(timeout=600)
        check(len(got) == 100, "%s: the reader got %d bytes" % (title, len(got)))
        check(process.returncode == 1, "%s: exit code %d, not 1\n%s" % (title, process.returncode, messages))
        check("  cannot write %s: Broken pipe\n" % out in messages, "%s: no broken pipe reported\n%s" % (title, messages))
        check("picture written" not in messages, "%s: a picture was put in place\n%s" % (title, messages))
        check(read_bytes(picture) == OLD, "%s: the old picture changed" % title)
        check(leftovers(folder) == [], "%s: new files left behind: %s" % (title, leftovers(folder)))


def dangling_links():
    source = write_plot(WORK, "links.json", small_rgb(PLOTS))
    folder = fresh_folder(os.path.join(WORK, "links"))
    cases = [("output", "out.prn"), ("picture", "page.ppm")]
    for title, name in cases:
        link = os.path.join(folder, "link-" + name)
        os.symlink(name, link)
        arguments = ["--out", link] if title == "output" else ["--out", os.devnull, "--picture", link]
        result = plot(source, *arguments, text=True)
        check(result.returncode == 0, "dangling link as %s: %s" % (title, shown(result)))
        check(os.path.islink(link), "dangling link as %s: the link was replaced by a file" % title)
        target = os.path.join(folder, name)
        check(os.path.isfile(target) and os.path.getsize(target) > 100,
              "dangling link as %s: the file it names was not written" % title)
    check(leftovers(folder) == [], "dangling links: new files left behind: %s" % leftovers(folder))


def permissions():
    reason = other_user_reason([CADHOST, "plot", os.path.join(WORK, "missing.json")])
    if reason:
        print("SKIPPED: outputs of other users: %s" % reason)
        return
    cases = [
        # title, folder mode, file owner, file mode, reason
        ("read-only file of the user", 0o777, NOBODY, 0o444, "Permission denied"),
        ("root's file in a folder open to all", 0o777, 0, 0o644, "Permission denied"),
        ("root's writable file in a sticky folder", 0o1777, 0, 0o666,
         "Operation not permitted (another user's file in a sticky folder)"),
    ]
    for title, folder_mode, owner, file_mode, expected in cases:
        folder = fresh_folder(os.path.join(WORK, "permissions"), folder_mode)
        source = write_plot(folder, "plot.json", small_rgb(PLOTS))
        os.chmod(source, 0o644)
        for name in ("out.prn", "page.png"):
            put(os.path.join(folder, name), OLD)
            os.chown(os.path.join(folder, name), owner, owner)
            os.chmod(os.path.join(folder, name), file_mode)
        for option, name in (("--out", "out.prn"), ("--picture", "page.png")):
            path = os.path.join(folder, name)
            arguments = ["--out", path] if option == "--out" else ["--out", os.devnull, "--picture", path]
            result = subprocess.run([CADHOST, "plot", source, *arguments], cwd=folder, capture_output=True,
                                    text=True, timeout=600, preexec_fn=as_nobody)
            what = "%s as %s" % (title, option)
            check(result.returncode == 1, "%s: exit code %d, not 1\n%s%s"
                  % (what, result.returncode, result.stdout, result.stderr))
            check(result.stderr == "%s: cannot write %s: %s\n" % (PROGRAM, path, expected),
                  "%s: message %r" % (what, result.stderr))
            check("plotting" not in result.stdout, "%s: a plug-in was loaded: %r" % (what, result.stdout))
            check(read_bytes(path) == OLD, "%s: the old file changed" % what)
        check(leftovers(folder) == [], "%s: new files left behind: %s" % (title, leftovers(folder)))


def owner_kept():
    if os.geteuid() != 0:
        print("SKIPPED: owner kept: only root may give a file to another user")
        return
    source = write_plot(WORK, "owner.json", small_rgb(PLOTS))
    folder = fresh_folder(os.path.join(WORK, "owner"))
    for name in ("out.prn", "page.png"):
        put(os.path.join(folder, name), OLD)
        os.chown(os.path.join(folder, name), NOBODY, NOBODY + 1)
        os.chmod(os.path.join(folder, name), 0o640)
    result = plot(source, "--out", os.path.join(folder, "out.prn"), "--picture", os.path.join(folder, "page.png"),
                  text=True)
    check(result.returncode == 0, "owner kept: exit code %d\n%s" % (result.returncode, result.stdout))
    for name in ("out.prn", "page.png"):
        status = os.stat(os.path.join(folder, name))
        check(read_bytes(os.path.join(folder, name)) != OLD, "owner kept: %s was not replaced" % name)
        check((status.st_uid, status.st_gid, stat.S_IMODE(status.st_mode)) == (NOBODY, NOBODY + 1, 0o640),
              "owner kept: %s is owned by %d:%d with mode %o, not %d:%d with 640"
              % (name, status.st_uid, status.st_gid, stat.S_IMODE(status.st_mode), NOBODY, NOBODY + 1))


def longest_names():
    source = write_plot(WORK, "long.json", small_rgb(PLOTS))
    folder = fresh_folder(os.path.join(WORK, "long"))
    out = os.path.join(folder, "o" * 251 + ".prn")
    picture = os.path.join(folder, "p" * 251 + ".png")
    for path in (out, picture):
        put(path, OLD)
    result = plot(source, "--out", out, "--picture", picture, text=True)
    check(result.returncode == 0, "255-byte names: %s" % shown(result))
    check(read_bytes(out).startswith(b"JOB "), "255-byte names: the output is not the stream")
    check(read_bytes(picture).startswith(b"\x89PNG"), "255-byte names: the picture is not a PNG file")
    check(leftovers(folder) == [], "255-byte names: new files left behind: %s" % leftovers(folder))


def synced_before_rename():
    source = write_plot(WORK, "sync.json", small_rgb(PLOTS))
    folder = fresh_folder(os.path.join(WORK, "sync"))
    targets = [os.path.join(folder, "out.prn"), os.path.join(folder, "page.png")]
    for path in targets:
        put(path, OLD)
    log = os.path.join(WORK, "sync_order.log")
    if os.path.exists(log):
        os.remove(log)
    environment = dict(os.environ, LD_PRELOAD=PROBE, SYNC_ORDER_LOG=log, ASAN_OPTIONS="verify_asan_link_order=0")
    result = plot(source, "--out", targets[0], "--picture", targets[1], text=True, env=environment)
    check(result.returncode == 0, "sync order: %s" % shown(result))
    lines = [line.split("\t") for line in read_bytes(log).decode().splitlines()] if os.path.exists(log) else []
    for target in targets:
        renames = [(index, line[1]) for index, line in enumerate(lines)
                   if line[0] == "rename" and os.path.abspath(line[2]) == target]
        if not check(len(renames) == 1, "sync order: %s renamed %d times in %s" % (target, len(renames), lines)):
            continue
        index, new_file = renames[0]
        synced = [line for line in lines[:index] if line[0] in ("fsync", "fdatasync")
                  and line[1] == os.path.abspath(new_file)]
        check(synced, "sync order: %s was not synced before it was renamed over %s:\n%s"
              % (new_file, target, "\n".join("\t".join(line) for line in lines)))


os.makedirs(WORK, exist_ok=True)
standard_output()
closed_pipes()
dangling_links()
permissions()
owner_kept()
longest_names()
synced_before_rename()
exit_with_report()
