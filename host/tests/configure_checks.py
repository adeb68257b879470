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

Each run starts from a temporary folder of its own, so the editor's working
file of one run never reaches another.
"""
import json
import os
import shutil
import subprocess
import sys

PART, CADHOST, HOST_VERSION, STREAM_REPORT, CMAKE, DATA, WORK = sys.argv[1:8]
PROGRAM = "cadhost" + HOST_VERSION
SANDBOX = os.path.abspath(os.path.join(os.path.dirname(CADHOST), "..", "..", ".."))
PLOT = "settings_rgb.json"
failures = []

RED, GREEN, BLUE, WHITE = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)
INDEX_COLOR_90 = (1, 255, 1)  # the picker's index colour 90
SMALL_ROWS = 354  # the plot's page: 40 x 30 mm at 300 dpi


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def read_bytes(path):
    with open(path, "rb") as file:
        return file.read()


def plot_file(name, language="en"):
    """A copy of the plot file in the work folder, with a fresh temporary
    folder of its own and the plug-in's language; the rest of its text as it
    is in the source folder."""
    temp = "%s-%s-%s" % (PROGRAM, PART, name)
    shutil.rmtree(os.path.join(SANDBOX, "C", "Temp", temp), ignore_errors=True)
    text = read_bytes(os.path.join(DATA, PLOT)).decode("utf-8")
    text = text.replace('"windows": {', '"windows": {"temp_folder": "C:\\\\Temp\\\\%s\\\\", ' % temp, 1)
    text = text.replace('"language": "en"', '"language": "%s"' % language, 1)
    path = os.path.join(WORK, name + ".json")
    with open(path, "wb") as file:
        file.write(text.encode("utf-8"))
    return path


def configure(plot, script, *options):
    return subprocess.run([CADHOST, "configure", plot, "--script", script, *options], cwd=WORK,
                          capture_output=True, text=True, timeout=600)


def same_file(a, b):
    return subprocess.run([CMAKE, "-E", "compare_files", a, b], capture_output=True, timeout=60).returncode == 0


def shown(result):
    return "exit code %d\n%s%s" % (result.returncode, result.stdout, result.stderr)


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
    with open(os.path.join(temp, "vantoRMK42K62.px_"), "wb") as file:
        file.write(b"<vanto>\n</vanto>\n")
    answer = os.path.join(WORK, "incorrect_sc.txt")
    with open(answer, "w", encoding="utf-8") as file:
        file.write("answer OK\ndialog 101\npress Cancel\n")
    result = subprocess.run([CADHOST, "configure", path, "--script", answer], cwd=WORK, capture_output=True,
                            encoding="utf-8", timeout=600)
    check(result.returncode == 0 and "the user pressed Cancel" in result.stdout,
          "Chinese start-up message: %s" % shown(result))
    for text in ("自定义属性错误", "定义文件的内容不正确。\n将使用默认值。"):
        check(text in result.stdout, "Chinese start-up message: %r is not shown\n%s" % (text, shown(result)))

    # Without a snapshot folder the snapshot actions write nothing.
    path = plot_file("no_snapshots")
    before = set(os.listdir(WORK))
    result = configure(path, script)
    check(result.returncode == 0 and "snapshot written" not in result.stdout, "no snapshot folder: %s" % shown(result))
    check(set(os.listdir(WORK)) == before, "no snapshot folder: %s appeared" % (set(os.listdir(WORK)) - before))


os.makedirs(WORK, exist_ok=True)
for tool in ("pngtopnm", "pamfile", "pamcut", "pnmtoplainpnm"):
    if shutil.which(tool) is None:
        print("FAILED: netpbm's %s is not installed" % tool)
        sys.exit(1)
{"round": round_trip, "scripts": bad_scripts, "snapshots": snapshots}[PART]()
for failure in failures:
    print("FAILED:", failure)
print("%d checks failed" % len(failures) if failures else "all checks passed")
sys.exit(1 if failures else 0)
