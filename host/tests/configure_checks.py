#!/usr/bin/env python3
"""End-to-end checks of the host program's configure command, run through the
staged host program of one host version and width:

  configure_checks.py <part> <cadhost program> <host version> <stream_report> <cmake>
                      <configure folder> <work folder>

Parts:
- round: a script changes the paper, the gamma, bidirectional printing and a
  colour substitution and presses OK; the plot file then holds the new items
  (read back as JSON), and the plot of it hands the engine those values (the
  stream's records and the page picture); the same script ending in Cancel
  leaves the plot file byte for byte as it was.
- scripts: a bad script stops with one message naming its line, and the plot
  file stays as it was.
- snapshots: the English and the Simplified Chinese dialogs are written as PNG
  pictures (read back with netpbm's pngtopnm, pamfile and pamcut), each with
  its build's caption; the Chinese build reports an incorrect working file in
  Chinese; without a snapshot folder nothing is written.
- export: two scripts open the dialog twice in one run: export is refused
  before the first OK, the save dialog is asked what the editor asks, the
  temporary folder is refused, a copy is made, a change takes the permission
  back; the plot file gets both openings' changes.
- race: 100 pairs of configure runs on one plot file each, each pair at once;
  no change is lost.
- working_race: 50 pairs of configure runs on two plot files that share one
  temporary folder, each pair at once, each run changing a Paper Config
  density of its own paper; the editor's working file ends with both changes.
  A run waits, saying so, while another holds the working file's lock.
- working_file: a FIFO, a folder and a device in the place of the editor's
  working file: no wait, and a working file that cannot be written is said;
  a folder in the place of its lock file refuses the run.
- interrupts: Ctrl-C while waiting for another configure's lock on the plot
  file or on the editor's working file, and while the dialog is open (its
  snapshot written into a FIFO holds it there): exit code 130, the plot file
  as it was.

Each run starts from a temporary folder of its own, so the editor's working
file of one run never reaches another (but in working_race, where two runs
share one on purpose).
"""
import fcntl
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import time

from check_support import (check, drain_and_close, exit_with_report, fresh_folder, put, read_bytes, require_netpbm,
                           sandbox_of, shown, snapshot_fifo)

PART, CADHOST, HOST_VERSION, STREAM_REPORT, CMAKE, DATA, WORK = sys.argv[1:8]
PROGRAM = "cadhost" + HOST_VERSION
SANDBOX = sandbox_of(CADHOST)
PLOT = "settings_rgb.json"

RED, GREEN, BLUE, WHITE = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)
INDEX_COLOR_90 = (1, 255, 1)  # the picker's index colour 90
SMALL_ROWS = 354  # the plot's page: 40 x 30 mm at 300 dpi


def temp_name(name):
    """The name of the temporary folder (in C:\\Temp) of plot_file(name)."""
    return "%s-%s-%s" % (PROGRAM, PART, name)


def plot_file(name, language="en", temp=None, paper=0):
    """A copy of the plot file in the work folder, with a fresh temporary
    folder of its own (or the one named `temp`, as it is) and the plug-in's
    language and colour paper; the rest of its text as it is in the source
    folder."""
    if temp is None:
        temp = temp_name(name)
        shutil.rmtree(os.path.join(SANDBOX, "C", "Temp", temp), ignore_errors=True)
    text = read_bytes(os.path.join(DATA, PLOT)).decode("utf-8")
    text = text.replace('"windows": {', '"windows": {"temp_folder": "C:\\\\Temp\\\\%s\\\\", ' % temp, 1)
    text = text.replace('"language": "en"', '"language": "%s"' % language, 1)
    text = text.replace('"PaperKindMode_mk_color": 0,', '"PaperKindMode_mk_color": %d,' % paper, 1)
    path = os.path.join(WORK, name + ".json")
    put(path, text.encode("utf-8"))
    return path


def configure(plot, script, *options):
    return subprocess.run([CADHOST, "configure", plot, "--script", script, *options], cwd=WORK,
                          capture_output=True, text=True, timeout=600)


def same_file(a, b):
    return subprocess.run([CMAKE, "-E", "compare_files", a, b], capture_output=True, timeout=60).returncode == 0


def pnm_of(picture):
    """The picture as netpbm's tools read it: a PPM as it is, a PNG decoded."""
    if picture.endswith(".png"):
        return subprocess.run(["pngtopnm", picture], capture_output=True, timeout=60).stdout
    return read_bytes(picture)


def pixel(picture, x, y):
    """The pixel at column x, row y (from the top) of a PPM or PNG picture."""
    cut = subprocess.run(["pamcut", "-left", str(x), "-top", str(y), "-width", "1", "-height", "1"],
                         input=pnm_of(picture), capture_output=True, timeout=60)
    words = subprocess.run(["pnmtoplainpnm"], input=cut.stdout, capture_output=True, timeout=60).stdout.split()
    return tuple(int(w) for w in words[4:7]) if len(words) >= 7 else None


def title_bar(picture):
    """The top 25 rows of a picture (its frame and caption bar) as netpbm's pamcut gives them."""
    return subprocess.run(["pamcut", "-top", "0", "-height", "25"], input=pnm_of(picture), capture_output=True,
                          timeout=60).stdout


def png_size(picture):
    info = subprocess.run(["pamfile"], input=pnm_of(picture), capture_output=True, timeout=60).stdout.split()
    return (int(info[info.index(b"by") - 1]), int(info[info.index(b"by") + 1])) if b"by" in info else None


def plot(title, path):
    """Plots the plot file; the first job's records as stream_report gives
    them, and the page picture."""
    stream = os.path.join(WORK, title + ".prn")
    picture = os.path.join(WORK, title + ".ppm")
    result = subprocess.run([CADHOST, "plot", path, "--out", stream, "--picture", picture], cwd=WORK,
                            capture_output=True, text=True, timeout=600)
    check(result.returncode == 0, "%s: plot: %s" % (title, shown(result)))
    report = subprocess.run([STREAM_REPORT, stream], capture_output=True, text=True, timeout=300)
    job = (json.loads(report.stdout).get("first_job") if report.returncode == 0 else None) or {}
    return job, picture


def round_trip():
    # Before the dialog: what the engine receives from the plot file as it is.
    job, picture = plot("unconfigured", plot_file("unconfigured"))
    check((job.get("gamma"), job.get("level"), job.get("media_code")) == (220, 4, 1),
          "unconfigured: gamma, level, media code %s" % [job.get(k) for k in ("gamma", "level", "media_code")])
    check(pixel(picture, 15, SMALL_ROWS - 290) == RED, "unconfigured: the red stripe is not red")

    path = plot_file("configured")
    before = read_bytes(path)
    result = configure(path, os.path.join(DATA, "edit_settings_ok.txt"))
    check(result.returncode == 0 and result.stderr == "", "configure OK: %s" % shown(result))
    for line in ("the user pressed OK", "RASTER_ChangeColor: false -> true", "PaperKindMode_mk_color: 0 -> 6",
                 "GammaMode_Speed: 1 -> 0", "BothSideProcess_Speed: 1 -> 0",
                 "RASTER_RGB_Swap1_IndexColor: 16711680 -> 130817", "8 custom item(s) changed"):
        check(line in result.stdout, "configure OK: %r is not printed\n%s" % (line, shown(result)))

    # The plot file read back: every custom item as the dialog left it, and
    # nothing else changed; only the changed items' lines differ.
    changed = {"RASTER_ChangeColor": True, "RASTER_ConvertColor1": True, "RASTER_RGB_Swap1_IndexColor": 130817,
               "PaperKindMode_mk_color": 6, "GammaMode_Speed": 0, "BothSideProcess_Speed": 0,
               "PageDryingTime_Speed": 40, "PageDryingTime_Quality": 40}
    old = json.loads(before)
    new = json.loads(read_bytes(path))
    for key, value in new["custom"].items():
        expected = changed.get(key, old["custom"][key])
        check(value == expected and type(value) is type(expected),
              "configured plot file: custom.%s is %r, not %r" % (key, value, expected))
    check(list(new["custom"]) == list(old["custom"]), "configured plot file: the custom items changed order")
    check({k: v for k, v in new.items() if k != "custom"} == {k: v for k, v in old.items() if k != "custom"},
          "configured plot file: more than its custom items changed")
    differing = [line for line, was in zip(read_bytes(path).splitlines(), before.splitlines()) if line != was]
    check(len(read_bytes(path).splitlines()) == len(before.splitlines()) and len(differing) == len(changed),
          "configured plot file: its layout changed: %s" % differing)
    check(not [name for name in os.listdir(WORK) if name.startswith(".configured")],
          "a temporary file was left beside the plot file")

    # The plot of it: gamma 1.8, one-way printing and the tracing film's media
    # code in the records, red image pixels in the picked colour.
    job, picture = plot("configured", path)
    check((job.get("gamma"), job.get("level"), job.get("media_code")) == (180, 0, 333),
          "configured: gamma, level, media code %s" % [job.get(k) for k in ("gamma", "level", "media_code")])
    for (x, y), color in {(15, 290): INDEX_COLOR_90, (35, 290): BLUE, (350, 150): GREEN, (5, 5): WHITE}.items():
        got = pixel(picture, x, SMALL_ROWS - y)
        check(got == color, "configured: pixel (%d, %d) is %s, not %s" % (x, y, got, color))

    # A plot file whose name is as long as a folder takes (255 bytes): the
    # change is written beside it and renamed over it all the same.
    short = plot_file("long_name")
    path = os.path.join(WORK, "c" * 250 + ".json")
    os.replace(short, path)
    result = configure(path, os.path.join(DATA, "edit_settings_ok.txt"))
    check(result.returncode == 0 and "8 custom item(s) changed" in result.stdout,
          "configure of a 255-byte name: %s" % shown(result))
    check(json.loads(read_bytes(path))["custom"]["GammaMode_Speed"] == 0,
          "configure of a 255-byte name: the change was not written")
    check(not [name for name in os.listdir(WORK) if name.startswith(".c")],
          "configure of a 255-byte name: a temporary file was left beside the plot file")

    # The same edits cancelled.
    path = plot_file("cancelled")
    kept = os.path.join(WORK, "cancelled.kept")
    shutil.copyfile(path, kept)
    result = configure(path, os.path.join(DATA, "edit_settings_cancel.txt"))
    check(result.returncode == 0 and "the user pressed Cancel" in result.stdout, "configure Cancel: %s" % shown(result))
    check(same_file(path, kept), "configure Cancel: the plot file changed")


def bad_scripts():
    dialog = '("VANTO Custom Properties")'
    cases = [
        # title, script text (None: no such file; "": a folder), exit code, message
        ("unknown action", "dialog 101\ncheck 1028\njump 3\npress OK\n", 2, 'line 3: unknown action "jump"'),
        ("no such control", "dialog 101\ncheck 1028\n\ncheck 1099\npress OK\n", 1,
         "line 4: there is no control 1099 in dialog 101 %s" % dialog),
        ("dialog not open", "check 1028\ndialog 133\npress OK\n", 1,
         "line 2: dialog 133 is not open; dialog 101 %s is" % dialog),
        ("message box not open", "answer Yes\n", 1,
         "line 1: 'answer' needs an open message box, but dialog 101 %s is open" % dialog),
        ("after the dialog closed", "check 1028\npress OK\n# then\ncheck 1028\n", 1,
         "line 4: no dialog is open for this action; the custom properties dialog has closed"),
        ("disabled control", "check 1021\npress OK\n", 1, "line 1: control 1021 is disabled"),
        ("no script file", None, 2, "cannot be opened"),
        ("a folder for a script", "", 2, "cannot be read"),
    ]
    path = plot_file("bad_scripts")
    kept = os.path.join(WORK, "bad_scripts.kept")
    shutil.copyfile(path, kept)
    for number, (title, text, code, message) in enumerate(cases):
        script = os.path.join(WORK, "bad_%d.txt" % number)
        shutil.rmtree(script, ignore_errors=True)
        if os.path.isfile(script):
            os.remove(script)
        if text == "":
            os.makedirs(script)
        elif text is not None:
            with open(script, "w", encoding="utf-8") as file:
                file.write(text)
        result = configure(path, script)
        check(result.returncode == code, "%s: exit code %d, not %d" % (title, result.returncode, code))
        check(result.stderr == "%s: %s: %s\n" % (PROGRAM, script, message),
              "%s: message %r, expected %r" % (title, result.stderr, message))
        check(code != 2 or "configuring" not in result.stdout, "%s: a plug-in was loaded" % title)
        check(same_file(path, kept), "%s: the plot file changed" % title)


def snapshots():
    script = os.path.join(DATA, "snapshots.txt")
    pictures = {}
    for language in ("en", "sc"):
        path = plot_file("snapshots_" + language, language)
        kept = os.path.join(WORK, "snapshots_%s.kept" % language)
        shutil.copyfile(path, kept)
        folder = os.path.join(WORK, "snapshots", language)
        shutil.rmtree(folder, ignore_errors=True)
        result = configure(path, script, "--snapshot-dir", folder)
        check(result.returncode == 0 and "the user pressed Cancel" in result.stdout,
              "%s snapshots: %s" % (language, shown(result)))
        check(same_file(path, kept), "%s snapshots: the plot file changed" % language)
        for name, size in (("settings_start", (652, 514)), ("settings_edited", (652, 514)),
                           ("paper_config", (444, 298))):
            picture = os.path.join(folder, name + ".png")
            if check(os.path.isfile(picture), "%s snapshots: no %s" % (language, picture)):
                check(png_size(picture) == size, "%s: %s, not %s" % (picture, png_size(picture), size))
                pictures[language, name] = picture
        # The owner-drawn swatches: row 1's red, and the picked colour once
        # the picker has answered.
        start = pictures.get((language, "settings_start"))
        edited = pictures.get((language, "settings_edited"))
        check(start is not None and pixel(start, 122, 126) == RED, "%s: no red swatch in row 1" % language)
        check(edited is not None and pixel(edited, 342, 128) == INDEX_COLOR_90,
              "%s: no swatch of the picked colour in row 1" % language)
    if ("en", "settings_start") in pictures and ("sc", "settings_start") in pictures:
        check(read_bytes(pictures["en", "settings_start"]) != read_bytes(pictures["sc", "settings_start"]),
              "the Chinese dialog looks like the English one")
        # The title bar (frame and caption, the top 25 rows) carries the
        # build's own caption.
        check(title_bar(pictures["en", "settings_start"]) != title_bar(pictures["sc", "settings_start"]),
              "the Chinese dialog has the English caption")

    # The Chinese start-up message about an incorrect working file, in the
    # Chinese build's words. Message boxes are answered, not drawn, so no
    # snapshot shows them: the command prints them.
    path = plot_file("incorrect_sc", "sc")
    temp = os.path.join(SANDBOX, "C", "Temp", "%s-%s-%s" % (PROGRAM, PART, "incorrect_sc"))
    os.makedirs(temp, exist_ok=True)
    put(os.path.join(temp, "vantoRMK42K62.px_"), b"<vanto>\n</vanto>\n")
    answer = os.path.join(WORK, "incorrect_sc.txt")
    with open(answer, "w", encoding="utf-8") as file:
        file.write("answer OK\ndialog 101\npress Cancel\n")
    result = subprocess.run([CADHOST, "configure", path, "--script", answer], cwd=WORK, capture_output=True,
                            encoding="utf-8", timeout=600)
    check(result.returncode == 0 and "the user pressed Cancel" in result.stdout,
          "Chinese start-up message: %s" % shown(result))
    # The command writes a message's line break as \n.
    for text in ("自定义属性错误", "定义文件的内容不正确。\\n将使用默认值。"):
        check(text in result.stdout, "Chinese start-up message: %r is not shown\n%s" % (text, shown(result)))

    # Without a snapshot folder the snapshot actions write nothing.
    path = plot_file("no_snapshots")
    before = set(os.listdir(WORK))
    result = configure(path, script)
    check(result.returncode == 0 and "snapshot written" not in result.stdout, "no snapshot folder: %s" % shown(result))
    check(set(os.listdir(WORK)) == before, "no snapshot folder: %s appeared" % (set(os.listdir(WORK)) - before))


WORKING_FILE = "vantoRMK42K62.px_"
LOCK_FILE = WORKING_FILE + ".lock"
# A paper entry's value line in the working file as the editor writes it.
VALUE_LINE = ("      <gamma>%d</gamma><bothway>%d</bothway><inkdensity>0</inkdensity><inkdensity2>0</inkdensity2>"
              "<feedoffset>0</feedoffset><vacuum>0</vacuum><rolltension>0</rolltension><paperthick>1</paperthick>"
              "<gap>0</gap><pagedrying>0</pagedrying>")
NOT_YET = ("You cannot export until the Custom Properties settings have been set.\\n\\nPush the OK button to close "
           "Custom Properties,\\nthen re-open Custom Properties to export.")


def configure_all(plot, scripts, *options, timeout=600):
    arguments = [CADHOST, "configure", plot]
    for script in scripts:
        arguments += ["--script", script]
    return subprocess.run(arguments + list(options), cwd=WORK, capture_output=True, text=True, timeout=timeout)


def write_script(name, text):
    path = os.path.join(WORK, name)
    with open(path, "w", encoding="utf-8") as file:
        file.write(text)
    return path


def custom_of(path):
    return json.loads(read_bytes(path))["custom"]


def check_custom(title, path, changed):
    """The plot file's custom items: those of `changed` with their new values,
    the others as in the source plot file."""
    old = json.loads(read_bytes(os.path.join(DATA, PLOT)))["custom"]
    new = custom_of(path)
    for key, value in new.items():
        expected = changed.get(key, old[key])
        check(value == expected, "%s: custom.%s is %r, not %r" % (title, key, value, expected))


def paper01_speed(path):
    """The value line of paper01 in the dpiSpeed section of a working file."""
    lines = read_bytes(path).decode("ascii", "replace").split("\n")
    return lines[3] if len(lines) > 3 and lines[1] == "  <dpiSpeed>" and lines[2] == "    <paper01>" else None


def export_round():
    path = plot_file("export")
    temp_windows = "C:\\Temp\\" + temp_name("export")
    temp = os.path.join(SANDBOX, "C", "Temp", temp_name("export"))
    exports_windows = "C:\\Exports\\" + PROGRAM
    exports = os.path.join(SANDBOX, "C", "Exports", PROGRAM)
    fresh_folder(exports)
    first = os.path.join(DATA, "export_refused_then_ok.txt")
    # The second script with this run's own temporary and export folders.
    text = read_bytes(os.path.join(DATA, "export_copy.txt")).decode("utf-8")
    text = text.replace('folder "C:\\Temp"', 'folder "%s"' % temp_windows)
    text = text.replace('folder "C:\\Exports"', 'folder "%s"' % exports_windows)
    second = write_script("export_copy.txt", text)

    result = configure_all(path, [first, second])
    check(result.returncode == 0 and result.stderr == "", "export: %s" % shown(result))
    dialog = ('  file dialog (save) "Select Folder": folder "c:\\", name "vantoRMK42K62.px_", filter "Advanced '
              'Definitions (vantoRMK42K62.px_)|*.px_", extension "px_", flags 0x00880006 (OFN_OVERWRITEPROMPT | '
              'OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING); chose "%s\\vantoRMK42K62.px_"')
    box = '  message box "Custom Properties Error": %s'
    expected = [
        "  script 1 of 2: " + first,
        box % NOT_YET,
        "  the user pressed OK",
        "  GammaMode_Speed: 1 -> 0",
        "  script 2 of 2: " + second,
        dialog % temp_windows,
        box % "The selected folder cannot be used for export.",
        dialog % exports_windows,
        box % NOT_YET,
        "  the user pressed OK",
        "  BothSideProcess_Speed: 1 -> 0",
        "  2 custom item(s) changed; %s rewritten" % path,
    ]
    lines = result.stdout.splitlines()
    check(lines[:1] != [] and lines[0].startswith("configuring %s with VANTO_RMK42K62_en" % path),
          "export: %s" % shown(result))
    for number, (got, wanted) in enumerate(zip(lines[1:], expected)):
        check(got == wanted, "export: output line %d is\n%r, not\n%r" % (number + 2, got, wanted))
    check(len(lines) == len(expected) + 1, "export: %d output lines\n%s" % (len(lines), shown(result)))

    # The copy: the working file as the first OK left it (gamma 1.8 on the
    # first paper at 300 dpi, bidirectional printing still on). The refused
    # folder got nothing; the second OK rewrote the working file.
    copy = os.path.join(exports, WORKING_FILE)
    if check(os.path.isfile(copy), "export: no copy in %s" % exports):
        check(len(read_bytes(copy)) == 10563, "export: the copy has %d bytes" % len(read_bytes(copy)))
        check(paper01_speed(copy) == VALUE_LINE % (0, 1), "export: the copy's paper01: %r" % paper01_speed(copy))
    check(sorted(os.listdir(temp)) == [WORKING_FILE, LOCK_FILE],
          "export: the temporary folder holds %s" % os.listdir(temp))
    working = os.path.join(temp, WORKING_FILE)
    check(paper01_speed(working) == VALUE_LINE % (0, 0), "export: the working file's paper01: %r" % paper01_speed(working))
    check_custom("export", path, {"GammaMode_Speed": 0, "BothSideProcess_Speed": 0})

    # One script alone in a new process: export is refused again.
    result = configure_all(plot_file("export_again"), [os.path.join(DATA, "export_refused_then_ok.txt")])
    check(result.returncode == 0 and (box % NOT_YET) in result.stdout.splitlines(), "export again: %s" % shown(result))


def race():
    """Pairs of runs on one plot file: one switches bidirectional printing
    off, the other picks gamma 1.8; each pair's file must end with both."""
    bidirectional = write_script("race_bidirectional.txt", "dialog 101\ncheck 1028\npress OK\n")
    gamma = write_script("race_gamma.txt", 'dialog 101\nselect 1012 "1.8"\npress OK\n')
    pairs, at_once = 100, 10
    waited = 0
    for first in range(0, pairs, at_once):
        running = []
        for pair in range(first, first + at_once):
            path = plot_file("race_%d" % pair)
            running.append((path, [subprocess.Popen([CADHOST, "configure", path, "--script", script], cwd=WORK,
                                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                                   for script in (bidirectional, gamma)]))
        for path, runs in running:
            for run in runs:
                out, err = run.communicate(timeout=600)
                waited += "waiting for another configure" in out
                check(run.returncode == 0 and err == "" and
                      ("1 custom item(s) changed; %s rewritten" % path) in out,
                      "race %s: exit code %d\n%s%s" % (path, run.returncode, out, err))
            custom = custom_of(path)
            check((custom["BothSideProcess_Speed"], custom["GammaMode_Speed"]) == (0, 0),
                  "race %s: a change was lost: bidirectional %d, gamma %d" %
                  (path, custom["BothSideProcess_Speed"], custom["GammaMode_Speed"]))
    print("%d of %d runs waited for the other one of their pair" % (waited, 2 * pairs))


def density_line(working, paper):
    """The value line of a paper (1 to 20) in the dpiSpeed section of a working file."""
    lines = read_bytes(working).decode("ascii", "replace").split("\n")
    tag = "    <paper%02d>" % paper
    if len(lines) < 2 or lines[1] != "  <dpiSpeed>" or tag not in lines:
        return None
    at = lines.index(tag) + 1
    return lines[at] if at < len(lines) else None


def working_race():
    """Pairs of runs on two plot files that share one temporary folder, at
    once: one sets the black ink density of paper 1 to -20, the other the
    colour ink density of paper 2 to 15, each in Paper Config; each pair's
    working file must end with both. Then a run waits, saying which file,
    while this test holds the working file's lock, and goes on when it is
    given up."""
    black = write_script("working_race_black.txt", "dialog 101\npress 1032\ndialog 133\nslide 1034 -20\n"
                         "press OK\npress OK\n")
    color = write_script("working_race_color.txt", "dialog 101\npress 1032\ndialog 133\ntype 1046 \"15\"\n"
                         "press OK\npress OK\n")
    wanted = {1: VALUE_LINE.replace("<inkdensity>0<", "<inkdensity>-20<") % (1, 1),
              2: VALUE_LINE.replace("<inkdensity2>0<", "<inkdensity2>15<") % (1, 1)}
    pairs, at_once = 50, 10
    waited = 0
    for first in range(0, pairs, at_once):
        running = []
        for pair in range(first, first + at_once):
            temp = temp_name("pair_%d" % pair)
            shutil.rmtree(os.path.join(SANDBOX, "C", "Temp", temp), ignore_errors=True)
            runs = []
            for paper, script in ((0, black), (1, color)):
                path = plot_file("pair_%d_paper_%d" % (pair, paper + 1), temp=temp, paper=paper)
                runs.append((path, subprocess.Popen([CADHOST, "configure", path, "--script", script], cwd=WORK,
                                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)))
            running.append((temp, runs))
        for temp, runs in running:
            for path, run in runs:
                out, err = run.communicate(timeout=600)
                waited += "waiting for another configure using the editor's working file" in out
                check(run.returncode == 0 and err == "" and
                      ("1 custom item(s) changed; %s rewritten" % path) in out,
                      "working race %s: exit code %d\n%s%s" % (path, run.returncode, out, err))
            working = os.path.join(SANDBOX, "C", "Temp", temp, WORKING_FILE)
            for paper, line in wanted.items():
                got = density_line(working, paper) if os.path.isfile(working) else None
                check(got == line, "working race %s: paper %d's change was lost: %r" % (temp, paper, got))
    print("%d of %d runs waited for the other one of their pair" % (waited, 2 * pairs))

    # A run waits while another holds the lock (this test holds it), says
    # which file, and goes on once the lock is given up.
    temp = temp_name("held")
    path = plot_file("held", temp=None)
    folder = os.path.join(SANDBOX, "C", "Temp", temp)
    os.makedirs(folder, exist_ok=True)
    holder = os.open(os.path.join(folder, LOCK_FILE), os.O_RDWR | os.O_CREAT, 0o666)
    fcntl.flock(holder, fcntl.LOCK_EX)
    run = subprocess.Popen([CADHOST, "configure", path, "--script", black], cwd=WORK, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE)
    line = read_line(run.stdout, 60)
    said = "waiting for another configure using the editor's working file C:\\Temp\\%s\\%s to finish\n" % (
        temp, WORKING_FILE)
    check(line == said, "held working file: %r, not %r" % (line, said))
    time.sleep(0.2)
    check(run.poll() is None, "held working file: the run did not wait")
    check(not os.path.exists(os.path.join(folder, WORKING_FILE)), "held working file: written while held")
    os.close(holder)
    out, err = run.communicate(timeout=60)
    check(run.returncode == 0 and err == b"" and density_line(os.path.join(folder, WORKING_FILE), 1) == wanted[1],
          "held working file: exit code %d\n%s%s" % (run.returncode, out.decode(), err.decode()))


def working_file():
    script = write_script("working_file.txt", "dialog 101\ncheck 1028\npress OK\n")
    incorrect = "The contents of the definition file are incorrect."
    cases = [
        # title, what stands in the working file's place, exit code, what the editor could not do
        ("fifo", os.mkfifo, 0, None),
        ("device", lambda place: os.symlink("/dev/zero", place), 0, None),
        ("folder", os.makedirs, 1, "a folder stands in its place"),
    ]
    for title, make, code, problem in cases:
        path = plot_file("working_" + title)
        temp = os.path.join(SANDBOX, "C", "Temp", temp_name("working_" + title))
        os.makedirs(temp)
        place = os.path.join(temp, WORKING_FILE)
        make(place)
        try:
            result = configure_all(path, [script], timeout=120)
        except subprocess.TimeoutExpired:
            check(False, "working file %s: configure waited for it" % title)
            continue
        check(result.returncode == code, "working file %s: %s" % (title, shown(result)))
        check(incorrect not in result.stdout, "working file %s: it was read: %s" % (title, shown(result)))
        windows = "C:\\Temp\\%s\\%s" % (temp_name("working_" + title), WORKING_FILE)
        said = "  the editor's working file %s was not written: %s" % (windows, problem)
        if problem is None:
            check(result.stderr == "" and "working file" not in result.stdout, "working file %s: %s" % (title, shown(result)))
            # The editor wrote its file in the place of what stood there.
            check(os.path.isfile(place) and not os.path.islink(place) and paper01_speed(place) == VALUE_LINE % (1, 0),
                  "working file %s: the editor's file was not written" % title)
        else:
            check(said in result.stdout.splitlines(), "working file %s: %r is not said\n%s" % (title, said, shown(result)))
            check(result.stderr == "%s: %s: the editor's working file was not written: %s\n" % (PROGRAM, windows, problem),
                  "working file %s: %r" % (title, result.stderr))
        # The custom items the user confirmed are kept all the same.
        check_custom("working file " + title, path, {"BothSideProcess_Speed": 0})

    # A folder in the place of the working file's lock file: the run is
    # refused before the plug-in is loaded, and nothing is waited for.
    path = plot_file("working_lock_folder")
    kept = path + ".kept"
    shutil.copyfile(path, kept)
    temp = os.path.join(SANDBOX, "C", "Temp", temp_name("working_lock_folder"))
    os.makedirs(os.path.join(temp, LOCK_FILE))
    try:
        result = configure_all(path, [script], timeout=120)
        windows = "C:\\Temp\\%s\\%s" % (temp_name("working_lock_folder"), WORKING_FILE)
        said = "%s: %s: the editor's working file cannot be locked: its lock file %s cannot be opened: " % (
            PROGRAM, windows, LOCK_FILE)
        check(result.returncode == 2 and result.stderr.startswith(said) and "configuring" not in result.stdout,
              "working file's lock file a folder: %s" % shown(result))
        check(same_file(path, kept), "working file's lock file a folder: the plot file changed")
    except subprocess.TimeoutExpired:
        check(False, "working file's lock file a folder: configure waited for it")


def read_line(pipe, seconds):
    """One line of a child's output, waiting at most so long."""
    line = b""
    deadline = time.monotonic() + seconds
    while not line.endswith(b"\n") and time.monotonic() < deadline:
        if select.select([pipe], [], [], max(0.0, deadline - time.monotonic()))[0]:
            byte = os.read(pipe.fileno(), 1)
            if not byte:
                break
            line += byte
    return line.decode("utf-8", "replace")


def interrupts():
    ok = write_script("interrupt_ok.txt", "dialog 101\ncheck 1028\npress OK\n")
    said = "%s: %s: interrupted; the file is left as it was\n"

    # While another run holds the plot file's lock (this test holds it).
    path = plot_file("interrupt_waiting")
    kept = path + ".kept"
    shutil.copyfile(path, kept)
    holder = os.open(path, os.O_RDONLY)
    fcntl.flock(holder, fcntl.LOCK_EX)
    run = subprocess.Popen([CADHOST, "configure", path, "--script", ok], cwd=WORK, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE)
    line = read_line(run.stdout, 60)
    check(line == "waiting for another configure of %s to finish\n" % path, "interrupt while waiting: %r" % line)
    run.send_signal(signal.SIGINT)
    out, err = run.communicate(timeout=60)
    os.close(holder)
    check(run.returncode == 130 and err.decode() == said % (PROGRAM, path) and b"configuring" not in out,
          "interrupt while waiting: exit code %d\n%s%s" % (run.returncode, out.decode(), err.decode()))
    check(same_file(path, kept), "interrupt while waiting: the plot file changed")

    # While another run holds the editor's working file (this test holds its lock).
    path = plot_file("interrupt_working")
    shutil.copyfile(path, kept)
    folder = os.path.join(SANDBOX, "C", "Temp", temp_name("interrupt_working"))
    os.makedirs(folder, exist_ok=True)
    holder = os.open(os.path.join(folder, LOCK_FILE), os.O_RDWR | os.O_CREAT, 0o666)
    fcntl.flock(holder, fcntl.LOCK_EX)
    run = subprocess.Popen([CADHOST, "configure", path, "--script", ok], cwd=WORK, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE)
    line = read_line(run.stdout, 60)
    check(line.startswith("waiting for another configure using the editor's working file "),
          "interrupt while waiting for the working file: %r" % line)
    run.send_signal(signal.SIGINT)
    out, err = run.communicate(timeout=60)
    os.close(holder)
    check(run.returncode == 130 and err.decode() == said % (PROGRAM, path) and b"configuring" not in out,
          "interrupt while waiting for the working file: exit code %d\n%s%s" %
          (run.returncode, out.decode(), err.decode()))
    check(same_file(path, kept), "interrupt while waiting for the working file: the plot file changed")
    check(os.listdir(folder) == [LOCK_FILE], "interrupt while waiting for the working file: %s" % os.listdir(folder))

    # While the dialog is open: the snapshot goes into a FIFO of one page that
    # this test reads only after the interrupt, so the dialog is still open
    # when it arrives. The rest of the script (OK) must not be played.
    path = plot_file("interrupt_dialog")
    shutil.copyfile(path, kept)
    folder = fresh_folder(os.path.join(WORK, "interrupt_snapshots"))
    reader = snapshot_fifo(folder)
    script = write_script("interrupt_dialog.txt", "dialog 101\ncheck 1028\nsnapshot open\npress OK\n")
    run = subprocess.Popen([CADHOST, "configure", path, "--script", script, "--snapshot-dir", folder], cwd=WORK,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    started = bool(select.select([reader], [], [], 60)[0])
    check(started, "interrupt in the dialog: no snapshot was begun")
    run.send_signal(signal.SIGINT)
    drain_and_close(reader)
    out, err = run.communicate(timeout=60)
    check(run.returncode == 130 and err == said % (PROGRAM, path),
          "interrupt in the dialog: exit code %d\n%s%s" % (run.returncode, out, err))
    check("the user pressed Cancel" in out and "pressed OK" not in out, "interrupt in the dialog: %s" % out)
    check(same_file(path, kept), "interrupt in the dialog: the plot file changed")


def written_numbers():
    """Numbers with leading zeros read as their values; a text too long in
    UTF-16 units (200 emoji are 400) is refused before a plug-in loads."""
    path = plot_file("numbers")
    result = configure(path, write_script("numbers.txt", "dialog 00101\nselect 1012 0000000000000\npress OK\n"))
    check(result.returncode == 0 and "  GammaMode_Speed: 1 -> 0" in result.stdout.splitlines(),
          "leading zeros: %s" % shown(result))
    kept = path + ".kept"
    shutil.copyfile(path, kept)
    script = write_script("emoji.txt", 'dialog 101\ntype 1036 "%s"\npress OK\n' % ("\U0001F600" * 200))
    result = configure(path, script)
    check(result.returncode == 2 and
          result.stderr == "%s: %s: line 2: the typed text is longer than 256 UTF-16 units\n" % (PROGRAM, script),
          "200 emoji: %s" % shown(result))
    check(same_file(path, kept), "200 emoji: the plot file changed")


os.makedirs(WORK, exist_ok=True)
require_netpbm("pngtopnm", "pamfile", "pamcut", "pnmtoplainpnm")
{"round": round_trip, "scripts": lambda: (bad_scripts(), written_numbers()), "snapshots": snapshots,
 "export": export_round, "race": race, "working_race": working_race, "working_file": working_file,
 "interrupts": interrupts}[PART]()
exit_with_report()
