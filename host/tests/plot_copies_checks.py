#!/usr/bin/env python3
"""Two plots with copies at once, sharing one copy file, through the staged
host program of one host version and width:

  plot_copies_checks.py <cadhost program> <host version> <stream_report> <plots folder> <work folder>

The driver records the first copy of a page in the copy file vanto.cpy of the
plot path's folder (of the current folder without a plot path) and sends
copies 2 to N from it. Two plots to one folder share that file, so each may
rewrite it while the other still reads its copies back. Pairs of plots of the
small page with 3 copies, the second drawn in another colour, run at once, to
one plot-path folder and without a plot path; each plot's stream is read from
standard output, so that also what a failed plot sent is seen. Each stream
holds its own first copy, then either all its copies and an exit code of 0, or
fewer with the lost copies reported and exit code 1; then nothing but a part
of its own copy and its own job end. No stream holds a byte of the other
plot's.

The host programs run in a sandbox of their own (WIN_SANDBOX_ROOT), whose C:\\
is the current folder, so that no other test plotting there meanwhile shares
the copy file.
"""
import json
import os
import subprocess
import sys

from check_support import check, exit_with_report, fresh_folder, put, small_rgb, write_plot

CADHOST, HOST_VERSION, STREAM_REPORT, PLOTS, WORK = sys.argv[1:6]
PAIRS = 50
COPIES = 3


def documents(plot_path):
    """The two plots of a pair: the small page with 3 copies, and the same
    with its triangle blue instead of green."""
    green = small_rgb(PLOTS)
    green["copies"] = COPIES
    if plot_path is not None:
        green["plot_path"] = plot_path
    blue = json.loads(json.dumps(green))
    for call in blue["pages"][0]["calls"]:
        if call["call"] == "triangle_strip":
            call["color"] = "#0000FF"
    return {"green": green, "blue": blue}


def start(plot_file, folder, sandbox):
    environment = dict(os.environ, WIN_SANDBOX_ROOT=sandbox)
    return subprocess.Popen([CADHOST, "plot", plot_file, "--out", "-"], cwd=folder, env=environment,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def finish(process):
    stream, messages = process.communicate(timeout=300)
    return process.returncode, stream, messages.decode("utf-8", "replace")


class Reference:
    """A plot run alone: its stream of whole copies, its first copy and that
    copy's job end (page end and job end frames)."""

    def __init__(self, name, plot_file, folder, sandbox):
        self.name = name
        code, self.stream, messages = finish(start(plot_file, folder, sandbox))
        self.first = b""
        self.job_end = b""
        stream_file = os.path.join(folder, name + "-alone.prn")
        put(stream_file, self.stream)
        report = subprocess.run([STREAM_REPORT, stream_file], capture_output=True, text=True, timeout=300)
        report = json.loads(report.stdout) if report.returncode == 0 else {}
        if not check(code == 0 and report.get("jobs") == COPIES and report.get("copies_identical"),
                     "%s alone: exit code %d, %s jobs\n%s" % (name, code, report.get("jobs"), messages)):
            return
        self.first = self.stream[:len(self.stream) // COPIES]
        page_ends = [frame[1] for frame in report.get("frames", []) if frame[0] == "PEND"]
        if check(page_ends and page_ends[0] < len(self.first), "%s alone: no page end" % name):
            self.job_end = self.first[page_ends[0]:]


def holds_only_own_bytes(reference, stream):
    """Whether the stream is the first copy, whole copies after it, then at
    most a part of the copy and the job end; and how many whole copies."""
    first = reference.first
    whole = 0
    at = 0
    while stream.startswith(first, at):
        whole += 1
        at += len(first)
    rest = stream[at:]
    if rest.endswith(reference.job_end):
        rest = rest[:len(rest) - len(reference.job_end)]
    return whole >= 1 and first.startswith(rest), whole


def run_pairs(title, plot_path):
    """PAIRS pairs of plots run at once, each pair sharing one copy file."""
    folder = fresh_folder(os.path.join(WORK, title))
    sandbox = os.path.join(folder, "sandbox")
    os.makedirs(os.path.join(sandbox, "C"))
    plot_files = {name: write_plot(folder, name + ".json", document)
                  for name, document in documents(plot_path).items()}
    references = {name: Reference(name, plot_files[name], folder, sandbox) for name in plot_files}
    if not all(reference.first for reference in references.values()):
        return
    check(references["green"].first != references["blue"].first, "%s: the two plots send the same bytes" % title)
    whole_runs = 0
    lost_runs = 0
    for pair in range(PAIRS):
        processes = {name: start(plot_files[name], folder, sandbox) for name in plot_files}
        for name, process in processes.items():
            code, stream, messages = finish(process)
            where = "%s, pair %d, %s plot" % (title, pair + 1, name)
            own, whole = holds_only_own_bytes(references[name], stream)
            if not check(own, "%s: %d bytes sent that are not its own copies (exit code %d)\n%s"
                         % (where, len(stream), code, messages)):
                continue
            if whole == COPIES and stream == references[name].stream:
                whole_runs += 1
                check(code == 0, "%s: all copies sent, exit code %d\n%s" % (where, code, messages))
            else:
                lost_runs += 1
                check(code == 1 and "the device reported failed output 1 time(s)" in messages,
                      "%s: %d of %d copies sent whole, exit code %d\n%s" % (where, whole, COPIES, code, messages))
    print("%s: %d plots sent all their copies, %d lost copies and failed" % (title, whole_runs, lost_runs))


os.makedirs(WORK, exist_ok=True)
run_pairs("plot_path_folder", "C:\\Plots\\")
run_pairs("current_folder", None)
exit_with_report()
