#!/usr/bin/env python3
"""Checks of the files the configure command is given, run through the staged
host program of one host version and width:

  configure_file_checks.py <cadhost program> <host version> <configure folder> <work folder>

- a plot file the run may not replace (a read-only file of its own user, a
  file in a read-only folder, another user's file in a sticky folder, a file
  on a read-only mount): refused with exit code 2 and the system's reason
  before the plug-in loads, so that the dialog never opens and the editor's
  working file stays as it was (run as another user; the mount where the
  machine lets the test make one);
- a plot file of another user that root configures keeps its owner, group and
  mode, also given through a symbolic link;
- a plot file that another program changes or replaces while the dialog is
  open is not written over (exit code 1);
- a script that is a FIFO no program writes: Ctrl-C ends the wait for it with
  exit code 130 and "interrupted", the plot file as it was.
"""
import json
import os
import select
import shutil
import signal
import stat
import subprocess
import sys
import time

from check_support import (NOBODY, as_nobody, check, drain_and_close, exit_with_report, fresh_folder, leftovers,
                           other_user_reason, put, read_bytes, sandbox_of, shown, snapshot_fifo)

CADHOST, HOST_VERSION, DATA, WORK = sys.argv[1:5]
PROGRAM = "cadhost" + HOST_VERSION
SANDBOX = sandbox_of(CADHOST)
WORKING_FILE = "vantoRMK42K62.px_"
OK_SCRIPT = "dialog 101\ncheck 1028\npress OK\n"


def give(path, owner):
    """Gives the file to `owner` (user and group) where this test may: root
    may give it to anyone; otherwise it stays this user's."""
    if os.geteuid() == 0:
        os.chown(path, owner, owner)


def temp_folder(name):
    """The temporary folder (C:\\Temp\\<name>\\ of the sandbox) a plot file of
    plot_text(name) names, and its Linux path."""
    name = "%s-files-%s" % (PROGRAM, name)
    return "C:\\\\Temp\\\\%s\\\\" % name, os.path.join(SANDBOX, "C", "Temp", name)


def plot_text(name):
    """The test plot file, with a temporary folder of its own."""
    text = read_bytes(os.path.join(DATA, "settings_rgb.json")).decode("utf-8")
    windows, _ = temp_folder(name)
    return text.replace('"windows": {', '"windows": {"temp_folder": "%s", ' % windows, 1).encode("utf-8")


def put_owned(path, content, owner=0, mode=0o644):
    """Writes the file, gives it to `owner` and sets its mode."""
    put(path, content)
    give(path, owner)
    os.chmod(path, mode)


def write_script(name, text):
    path = os.path.join(WORK, name)
    put_owned(path, text.encode("utf-8"))
    return path


def configure(plot, script, user=None, cwd=None):
    return subprocess.run([CADHOST, "configure", plot, "--script", script], cwd=cwd or WORK, capture_output=True,
                          text=True, timeout=600, preexec_fn=as_nobody if user == NOBODY else None)


def working_file_of_a_run(script):
    """The editor's working file as an OK writes it: the bytes a refused run
    must leave in place."""
    name = "working_source"
    _, temp = temp_folder(name)
    fresh_folder(temp)
    plot = os.path.join(WORK, name + ".json")
    put_owned(plot, plot_text(name))
    result = configure(plot, script)
    working = os.path.join(temp, WORKING_FILE)
    if not check(result.returncode == 0 and os.path.isfile(working), "working file source: %s" % shown(result)):
        return None
    return read_bytes(working)


class Case_Folder:
    """The folder of one case, made anew: a plain folder, or a tmpfs mounted
    there that can be remounted read-only. `reason` says why it cannot be
    made here when it cannot."""

    def __init__(self, folder, mounted):
        self.folder = folder
        self.mounted = mounted
        self.reason = None
        self.in_use = False

    def __enter__(self):
        # A mount an earlier run could not take down goes first.
        if os.path.ismount(self.folder):
            subprocess.run(["umount", self.folder], capture_output=True, timeout=60)
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)
        if not self.mounted:
            return self
        if os.geteuid() != 0:
            self.reason = "only root may mount a file system"
            return self
        made = self.mount("-t", "tmpfs", "-o", "size=1m,mode=0755", "tmpfs", self.folder)
        if made.returncode != 0:
            self.reason = "no tmpfs can be mounted here: %s" % made.stderr.strip()
        self.in_use = made.returncode == 0
        return self

    def make_read_only(self):
        remounted = self.mount("-o", "remount,ro", self.folder)
        if remounted.returncode != 0:
            self.reason = "the tmpfs cannot be remounted read-only: %s" % remounted.stderr.strip()
        return remounted.returncode == 0

    def __exit__(self, *_):
        if self.in_use:
            unmounted = subprocess.run(["umount", self.folder], capture_output=True, text=True, timeout=60)
            check(unmounted.returncode == 0, "cannot unmount %s: %s" % (self.folder, unmounted.stderr))
        else:
            os.chmod(self.folder, 0o755)

    @staticmethod
    def mount(*arguments):
        try:
            return subprocess.run(["mount", *arguments], capture_output=True, text=True, timeout=60)
        except OSError as error:
            return subprocess.CompletedProcess(["mount"], 1, "", str(error))


def refused_before_the_dialog():
    script = write_script("ok.txt", OK_SCRIPT)
    working = working_file_of_a_run(script)
    if working is None:
        return
    nobody_reason = other_user_reason([CADHOST, "configure", os.path.join(WORK, "missing.json"), "--script", "none"])
    cases = [
        # title, runs as, folder owner and mode, file owner and mode, on a read-only mount, reason
        ("read-only file of its user", NOBODY, (NOBODY, 0o755), (NOBODY, 0o444), False, "Permission denied"),
        ("read-only folder", NOBODY, (NOBODY, 0o555), (NOBODY, 0o644), False, "Permission denied"),
        ("another user's file in a sticky folder", NOBODY, (0, 0o1777), (0, 0o666), False,
         "Operation not permitted (another user's file in a sticky folder)"),
        ("read-only mount", 0, (0, 0o755), (0, 0o644), True, "Read-only file system"),
    ]
    for number, (title, user, (folder_owner, folder_mode), (owner, mode), mounted, reason) in enumerate(cases):
        if user == NOBODY and nobody_reason:
            print("SKIPPED: %s: %s" % (title, nobody_reason))
            continue
        name = "refused_%d" % number
        folder = os.path.join(WORK, name)
        with Case_Folder(folder, mounted) as place:
            if place.reason:
                print("SKIPPED: %s: %s" % (title, place.reason))
                continue
            give(folder, folder_owner)
            plot = os.path.join(folder, "r.json")
            put_owned(plot, plot_text(name), owner, mode)
            os.chmod(folder, folder_mode)
            if mounted and not place.make_read_only():
                print("SKIPPED: %s: %s" % (title, place.reason))
                continue
            _, temp = temp_folder(name)
            fresh_folder(temp)
            give(temp, user)
            put_owned(os.path.join(temp, WORKING_FILE), working, user)
            kept = (read_bytes(plot), os.stat(os.path.join(temp, WORKING_FILE)).st_mtime_ns)

            result = configure(plot, script, user, cwd=folder)
            check(result.returncode == 2, "%s: %s" % (title, shown(result)))
            said = "%s: %s: cannot be rewritten: %s\n" % (PROGRAM, plot, reason)
            check(result.stderr == said, "%s: message %r, not %r" % (title, result.stderr, said))
            check(result.stdout == "", "%s: the plug-in was loaded:\n%s" % (title, result.stdout))
            check(read_bytes(plot) == kept[0], "%s: the plot file changed" % title)
            check(os.listdir(temp) == [WORKING_FILE] and read_bytes(os.path.join(temp, WORKING_FILE)) == working and
                  os.stat(os.path.join(temp, WORKING_FILE)).st_mtime_ns == kept[1],
                  "%s: the editor's working file was touched: %s" % (title, os.listdir(temp)))
            check(leftovers(folder) == [], "%s: new files left beside the plot file: %s" % (title, leftovers(folder)))


def owner_kept():
    if os.geteuid() != 0:
        print("SKIPPED: owner kept: only root may give a file to another user")
        return
    script = write_script("ok.txt", OK_SCRIPT)
    cases = [
        # title, through a symbolic link, owner, group, mode
        ("another user's file", False, NOBODY, NOBODY, 0o600),
        ("another user's file through a link", True, NOBODY, NOBODY + 1, 0o640),
    ]
    for number, (title, through_link, owner, group, mode) in enumerate(cases):
        name = "kept_%d" % number
        folder = fresh_folder(os.path.join(WORK, name))
        plot = os.path.join(folder, "r.json")
        put_owned(plot, plot_text(name))
        os.chown(plot, owner, group)
        os.chmod(plot, mode)
        given = plot
        if through_link:
            given = os.path.join(WORK, name + "-link.json")
            if os.path.lexists(given):
                os.remove(given)
            os.symlink(plot, given)
        result = configure(given, script)
        check(result.returncode == 0 and "  1 custom item(s) changed; %s rewritten\n" % given in result.stdout,
              "%s: %s" % (title, shown(result)))
        check(json.loads(read_bytes(plot))["custom"]["BothSideProcess_Speed"] == 0,
              "%s: the change was not written" % title)
        status = os.stat(plot)
        check((status.st_uid, status.st_gid, stat.S_IMODE(status.st_mode)) == (owner, group, mode),
              "%s: owned by %d:%d with mode %o, not %d:%d with %o" %
              (title, status.st_uid, status.st_gid, stat.S_IMODE(status.st_mode), owner, group, mode))
        check(not through_link or os.path.islink(given), "%s: the link was replaced by a file" % title)
        check(leftovers(folder) == [], "%s: new files left beside the plot file: %s" % (title, leftovers(folder)))


def descriptors_open_on(pid, path):
    """Whether the process holds a descriptor open on `path`."""
    try:
        for descriptor in os.listdir("/proc/%d/fd" % pid):
            try:
                if os.readlink("/proc/%d/fd/%s" % (pid, descriptor)) == path:
                    return True
            except OSError:
                pass
    except OSError:
        pass
    return False


def fifo_script_interrupted():
    name = "fifo_script"
    folder = fresh_folder(os.path.join(WORK, name))
    plot = os.path.join(folder, "r.json")
    put_owned(plot, plot_text(name))
    kept = read_bytes(plot)
    fifo = os.path.join(folder, "script.fifo")
    os.mkfifo(fifo)
    run = subprocess.Popen([CADHOST, "configure", plot, "--script", fifo], cwd=folder, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, text=True)
    # Once it has the FIFO open it waits for a writer; without a sign of
    # that the interrupt goes at the end of the wait all the same.
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline and run.poll() is None and not descriptors_open_on(run.pid, fifo):
        time.sleep(0.01)
    check(descriptors_open_on(run.pid, fifo), "FIFO script: the run does not hold the FIFO open")
    run.send_signal(signal.SIGINT)
    try:
        out, err = run.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        run.kill()
        out, err = run.communicate()
        check(False, "FIFO script: the interrupt did not end the run")
    said = "%s: %s: interrupted; the file is left as it was\n" % (PROGRAM, plot)
    check(run.returncode == 130 and err == said and "configuring" not in out,
          "FIFO script: exit code %d\n%s%s" % (run.returncode, out, err))
    check(read_bytes(plot) == kept, "FIFO script: the plot file changed")
    check(leftovers(folder) == [], "FIFO script: new files left beside the plot file: %s" % leftovers(folder))


def changed_while_the_dialog_is_open():
    """Another program (one that takes no lock) changes the plot file while the
    dialog is held open by its snapshot, written into a FIFO of one page that
    this test reads only after the change: the OK is not written over it."""
    script = write_script("held_ok.txt", "dialog 101\ncheck 1028\nsnapshot open\npress OK\n")
    cases = [
        # title, how the other program changes the file, reason
        ("changed in place", False, "the file changed while the dialog was open"),
        ("replaced", True, "the file was replaced while the dialog was open"),
    ]
    for number, (title, replaced, reason) in enumerate(cases):
        name = "changed_%d" % number
        folder = fresh_folder(os.path.join(WORK, name))
        plot = os.path.join(folder, "r.json")
        put_owned(plot, plot_text(name))
        snapshots = fresh_folder(os.path.join(folder, "snapshots"))
        reader = snapshot_fifo(snapshots)
        run = subprocess.Popen([CADHOST, "configure", plot, "--script", script, "--snapshot-dir", snapshots],
                               cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        check(bool(select.select([reader], [], [], 60)[0]), "%s: no snapshot was begun" % title)
        other = plot_text(name).replace(b'"GammaMode_Speed": 1', b'"GammaMode_Speed": 0')
        if replaced:
            put_owned(plot + ".other", other)
            os.rename(plot + ".other", plot)
        else:
            with open(plot, "r+b") as file:
                file.write(other)
        drain_and_close(reader)
        out, err = run.communicate(timeout=60)
        said = "%s: %s: cannot be rewritten: %s\n" % (PROGRAM, plot, reason)
        check(run.returncode == 1 and err == said and "  %s is left as it was\n" % plot in out,
              "%s: exit code %d\n%s%s" % (title, run.returncode, out, err))
        check(read_bytes(plot) == other, "%s: the other program's change was written over" % title)
        check(leftovers(folder) == [], "%s: new files left beside the plot file: %s" % (title, leftovers(folder)))


os.makedirs(WORK, exist_ok=True)
os.chmod(WORK, 0o755)
refused_before_the_dialog()
owner_kept()
changed_while_the_dialog_is_open()
fifo_script_interrupted()
exit_with_report()
