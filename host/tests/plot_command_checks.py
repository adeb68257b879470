#!/usr/bin/env python3
"""Checks of the host program's plot command, run through the staged host
program of one host version and width:

  plot_command_checks.py <cadhost program> <host version> <width> <samples folder> <work folder>

- bad plot files are refused with one message naming the field, exit code 2,
  before any plug-in is loaded;
- the sample plot files plot through the host protocol.
"""
import json
import os
import subprocess
import sys

CADHOST, HOST_VERSION, WIDTH, SAMPLES, WORK = sys.argv[1:6]
PROGRAM = "cadhost" + HOST_VERSION
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(*arguments):
    return subprocess.run([CADHOST, "plot", *arguments], cwd=WORK, capture_output=True, text=True, timeout=600)


def sample(name):
    with open(os.path.join(SAMPLES, name), encoding="utf-8") as file:
        return json.load(file)


def write_plot(name, document):
    path = os.path.join(WORK, name)
    with open(path, "w", encoding="utf-8") as file:
        if isinstance(document, str):
            file.write(document)
        else:
            json.dump(document, file)
    return path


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
        path = write_plot("bad.json", document)
        result = run(path, "--out", os.path.join(WORK, "bad.prn"))
        check(result.returncode == 2, "%s: exit code %d, not 2" % (title, result.returncode))
        check(result.stderr == "%s: %s: %s\n" % (PROGRAM, path, expected),
              "%s: message %r, expected %r" % (title, result.stderr, expected))
        check("plotting" not in result.stdout, "%s: a plug-in was loaded: %r" % (title, result.stdout))


def sample_plots():
    for name in ("sample_page.json", "sample_index_page.json"):
        # Each host version plots to a folder of its own (the copy file lies there).
        document = sample(name)
        document["plot_path"] = "C:\\Users\\CADUser\\Plots\\%s-%s\\" % (PROGRAM, name[:-5])
        out = os.path.join(WORK, name + ".prn")
        result = run(write_plot(name, document), "--out", out)
        check(result.returncode == 0, "%s: exit code %d\n%s%s" % (name, result.returncode, result.stdout, result.stderr))
        check(os.path.exists(out), "%s: no output file" % name)
        check("with VANTO_RMK42K62_en" in result.stdout, "%s: not plotted with the English plug-in" % name)


os.makedirs(WORK, exist_ok=True)
refusals()
sample_plots()
for failure in failures:
    print("FAILED:", failure)
print("%d checks failed" % len(failures) if failures else "all checks passed")
sys.exit(1 if failures else 0)
