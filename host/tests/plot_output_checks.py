#!/usr/bin/env python3
"""End-to-end checks of plots through the staged host program of one host
version and width:

  plot_output_checks.py <cadhost program> <host version> <stream_report> <plots folder> <samples folder> <work folder>

Each example is plotted with the plug-in; the stream the output channel
received is decoded by the engine stand-in's decoder (stream_report), and the
page picture the host program writes is read back with netpbm's tools
(pamfile, pamcut, pnmtoplainpnm) to see the pixels that were drawn. A PNG
picture, decoded by netpbm's pngtopnm, holds the same pixels as the PPM one.
"""
import json
import os
import subprocess
import sys
import threading
import time

from check_support import check, exit_with_report, put, read_bytes, read_plot, require_netpbm, sandbox_of, write_plot

CADHOST, HOST_VERSION, STREAM_REPORT, PLOTS, SAMPLES, WORK = sys.argv[1:7]
SANDBOX = sandbox_of(CADHOST)

# The examples' page: 40 x 30 mm at 300 dpi gives rows of 472 pixels and 354
# rows; device y is page row 354 - y.
SMALL_WIDTH, SMALL_ROWS = 472, 354
WHITE, BLACK = (255, 255, 255), (0, 0, 0)
RED, GREEN, BLUE, YELLOW = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)


def received_through(pipe):
    """Starts reading the pipe before its writer opens it; answers a function,
    to call once the writer has ended, that answers every byte received."""
    descriptor = os.open(pipe, os.O_RDONLY | os.O_NONBLOCK)
    pieces = []
    writer_ended = threading.Event()

    def read_all():
        while True:
            try:
                piece = os.read(descriptor, 1 << 16)
            except BlockingIOError:
                piece = None
            if piece:
                pieces.append(piece)
            elif writer_ended.is_set():
                return
            else:
                time.sleep(0.01)

    reader = threading.Thread(target=read_all, daemon=True)
    reader.start()

    def received():
        writer_ended.set()
        reader.join(timeout=60)
        os.close(descriptor)
        return b"".join(pieces)

    return received


class Plot:
    """One plot of a document: the host program's result, the stream's report
    and the page picture."""

    def __init__(self, title, document, picture_extension=".ppm", through_pipe=False):
        """through_pipe: the output is a pipe, written as the bytes come, so
        that what a failed plot sent can be read (a failed plot leaves a file
        output as it was)."""
        self.title = title
        plot_file = write_plot(WORK, title + ".json", document)
        self.stream = os.path.join(WORK, title + ".prn")
        self.picture = os.path.join(WORK, title + picture_extension)
        for stale in (self.stream, self.picture):
            if os.path.exists(stale):
                os.remove(stale)
        command = [CADHOST, "plot", plot_file, "--out", self.stream, "--picture", self.picture]
        if through_pipe:
            pipe = os.path.join(WORK, title + ".pipe")
            if os.path.exists(pipe):
                os.remove(pipe)
            os.mkfifo(pipe)
            command[command.index("--out") + 1] = pipe
            received = received_through(pipe)
        self.result = subprocess.run(command, cwd=WORK, capture_output=True, text=True, timeout=900)
        if through_pipe:
            put(self.stream, received())
            os.remove(pipe)
        self.output = self.result.stdout + self.result.stderr
        report = subprocess.run([STREAM_REPORT, self.stream], capture_output=True, text=True, timeout=300)
        self.report = json.loads(report.stdout) if report.returncode == 0 else {}
        self.job = self.report.get("first_job") or {}
        self.bytes = read_bytes(self.stream)
        self.expect("alive in the imaging library" not in self.result.stdout, "the plug-in left images alive")

    def expect(self, condition, message):
        return check(condition, "%s: %s\n%s" % (self.title, message, self.output))

    def pixel(self, x, y, rows=SMALL_ROWS):
        """The picture's pixel at device point (x, y), read back by netpbm."""
        cut = subprocess.run(["pamcut", "-left", str(x), "-top", str(rows - y), "-width", "1", "-height", "1",
                              self.picture], capture_output=True, timeout=60)
        plain = subprocess.run(["pnmtoplainpnm"], input=cut.stdout, capture_output=True, timeout=60)
        words = plain.stdout.split()
        return tuple(int(w) for w in words[4:7]) if len(words) >= 7 else None

    def picture_size(self):
        info = subprocess.run(["pamfile", self.picture], capture_output=True, text=True, timeout=60).stdout
        words = info.split()
        return (int(words[words.index("by") - 1]), int(words[words.index("by") + 1])) if "by" in words else None

    def expect_pixels(self, expected, rows=SMALL_ROWS):
        for (x, y), color in expected.items():
            self.expect(self.pixel(x, y, rows) == color,
                        "pixel (%d, %d) is %s, not %s" % (x, y, self.pixel(x, y, rows), color))

    def expect_whole_page(self, width, rows, copies=1):
        self.expect(self.result.returncode == 0, "exit code %d" % self.result.returncode)
        self.expect(self.report.get("decodes"), "the stream does not decode: %s" % self.report.get("error"))
        self.expect(self.report.get("jobs") == copies, "%s jobs, not %d" % (self.report.get("jobs"), copies))
        self.expect(self.report.get("copies_identical"), "the copies differ from the first")
        self.expect(self.job.get("width") == width, "bands %s pixels wide, not %d" % (self.job.get("width"), width))
        self.expect(self.job.get("rows_covered") == rows, "bands cover %s rows, not %d" % (self.job.get("rows_covered"), rows))
        band_rows = [64] * (rows // 64) + ([rows % 64] if rows % 64 else [])
        self.expect(self.job.get("band_rows") == band_rows, "band rows %s" % self.job.get("band_rows"))
        self.expect(self.job.get("page_end") == {"cancelled": 0, "bands": len(band_rows), "rows": rows},
                    "page end %s" % self.job.get("page_end"))
        self.expect(self.job.get("job_end"), "no job end")
        self.expect(self.picture_size() == (width, rows), "picture of %s" % (self.picture_size(),))


def with_plot_folder(document, name):
    """The document plotted to a folder of its own (copies are re-sent from
    the copy file there, and host versions plotting at once do not share it)."""
    document["plot_path"] = "C:\\Users\\CADUser\\Plots\\cadhost%s-%s\\" % (HOST_VERSION, name)
    return document


def copy_file_of(document):
    folder = document["plot_path"][3:].replace("\\", "/")
    return os.path.join(SANDBOX, "C", folder, "vanto.cpy")


def small_pages():
    rgb = Plot("small_rgb", read_plot(PLOTS, "small_rgb.json"))
    rgb.expect_whole_page(SMALL_WIDTH, SMALL_ROWS)
    # Image pixels red become blue (substitution), vector red stays; black and
    # white come out as themselves; the 8-bit image takes its palette colours;
    # the strip-fed picture is drawn without substitution.
    rgb.expect_pixels({(15, 290): BLUE, (35, 290): GREEN, (105, 295): BLUE, (115, 295): YELLOW,
                       (200, 250): RED, (210, 250): BLACK, (5, 5): WHITE, (470, 350): WHITE,
                       (350, 130): GREEN, (405, 295): RED, (415, 285): (255, 0, 255)})
    rgb.expect(rgb.job.get("user_name") == "ana", "user name %r" % rgb.job.get("user_name"))
    rgb.expect(rgb.job.get("computer_name") == "PLOTTER-7", "computer name %r" % rgb.job.get("computer_name"))
    rgb.expect("small" in rgb.job.get("document_name", ""), "document name %r" % rgb.job.get("document_name"))
    rgb.expect(rgb.job.get("printer_info", "").startswith("414243"), "printer information %r" % rgb.job.get("printer_info"))

    index = Plot("small_index", read_plot(PLOTS, "small_index.json"))
    index.expect_whole_page(SMALL_WIDTH, SMALL_ROWS)
    # Red's swap colour is not in the output table, so red's entry becomes it:
    # red image pixels and red vectors alike. Yellow's swap colour green is in
    # the table: yellow image pixels take green's index, yellow vectors stay.
    index.expect_pixels({(15, 290): BLUE, (35, 290): GREEN, (55, 290): (128, 64, 0), (200, 250): (128, 64, 0),
                         (220, 250): YELLOW, (210, 250): BLACK, (5, 5): WHITE})

    bitonal = Plot("small_bitonal", read_plot(PLOTS, "small_bitonal.json"))
    bitonal.expect_whole_page(SMALL_WIDTH, SMALL_ROWS)
    bitonal.expect_pixels({(12, 297): BLACK, (20, 297): WHITE, (200, 250): BLACK, (210, 250): WHITE, (5, 5): WHITE})

    silent = read_plot(PLOTS, "small_rgb.json")
    silent["windows"] = {"printer_status": None}
    quiet = Plot("printer_silent", silent)
    quiet.expect(quiet.result.returncode == 0, "exit code %d" % quiet.result.returncode)
    quiet.expect(quiet.job.get("printer_info") == "", "printer information %r" % quiet.job.get("printer_info"))


def copies():
    document = with_plot_folder(read_plot(PLOTS, "small_rgb.json"), "copies")
    document["copies"] = 3
    copy_file = copy_file_of(document)
    if os.path.exists(copy_file):
        os.remove(copy_file)
    three = Plot("three_copies", document)
    three.expect_whole_page(SMALL_WIDTH, SMALL_ROWS, copies=3)
    three.expect(os.path.exists(copy_file), "no copy file %s" % copy_file)
    if os.path.exists(copy_file):
        three.expect(os.path.getsize(copy_file) * 3 == len(three.bytes), "the copy file is not one copy")

    document = read_plot(PLOTS, "small_rgb.json")
    document["copies"] = 3
    document["plot_path"] = "C:\\Users\\CADUser\\Plots\\cadhost%s-file\\page.prn" % HOST_VERSION
    to_file = Plot("copies_to_file", document)
    to_file.expect_whole_page(SMALL_WIDTH, SMALL_ROWS, copies=1)


def cancels():
    document = read_plot(PLOTS, "small_rgb.json")
    document["faults"] = {"cancel": {"row": 100}}
    row = Plot("cancel_row", document)
    row.expect(row.result.returncode == 0, "exit code %d" % row.result.returncode)
    row.expect("the plot was cancelled at row 100" in row.output, "no cancel reported")
    row.expect(row.report.get("jobs") == 1 and row.job.get("band_rows") == [64], "bands %s" % row.job.get("band_rows"))
    row.expect((row.job.get("page_end") or {}).get("cancelled") == 1, "page end %s" % row.job.get("page_end"))
    row.expect(row.job.get("job_end"), "no job end")
    # The picture shows the one band sent (page rows 0 to 63) and white below.
    row.expect(row.picture_size() == (SMALL_WIDTH, SMALL_ROWS), "picture of %s" % (row.picture_size(),))
    row.expect_pixels({(105, 295): BLUE, (115, 295): YELLOW, (15, 290): WHITE, (200, 250): WHITE})

    document = with_plot_folder(read_plot(PLOTS, "small_rgb.json"), "cancel")
    document["copies"] = 3
    document["faults"] = {"cancel": {"copy": 2}}
    copy = Plot("cancel_copy", document)
    copy.expect(copy.result.returncode == 0, "exit code %d" % copy.result.returncode)
    copy.expect("the plot was cancelled at copy 2" in copy.output, "no cancel reported")
    # The first copy whole, then the job's end once more.
    frames = copy.report.get("frames", [])
    ends = [f for f in frames if f[0] == "JEND"]
    if copy.expect(len(ends) >= 1, "no job end in %s" % frames):
        first_end = ends[0][1] + ends[0][2]
        page_end = [f for f in frames if f[0] == "PEND"][0][1]
        copy.expect(copy.bytes[first_end:] == copy.bytes[page_end:first_end],
                    "after the first copy come %d bytes, not its job end" % (len(copy.bytes) - first_end))


def failures_of_output():
    document = read_plot(PLOTS, "small_rgb.json")
    document["faults"] = {"short_write_at": 1000}
    short = Plot("short_write", document, through_pipe=True)
    short.expect(short.result.returncode == 1, "exit code %d" % short.result.returncode)
    short.expect(len(short.bytes) == 1000, "%d bytes written, not 1000" % len(short.bytes))
    short.expect("the device reported failed output 1 time(s)" in short.output, "no failed output reported")

    document = read_plot(PLOTS, "small_rgb.json")
    document["faults"] = {"engine_failure": {"call": "BandOut", "number": 2, "code": -5}}
    band = Plot("engine_band_failure", document, through_pipe=True)
    band.expect(band.result.returncode == 1, "exit code %d" % band.result.returncode)
    band.expect("host error 104 in RASTER_Driver::end_picture: Incorrect handle used." in band.output,
                "no engine error reported")
    band.expect(band.job.get("band_rows") == [64] and band.job.get("page_end") is None,
                "bands %s, page end %s" % (band.job.get("band_rows"), band.job.get("page_end")))

    document = read_plot(PLOTS, "small_rgb.json")
    document["faults"] = {"engine_failure": {"call": "InitJob", "code": -2}}
    job = Plot("engine_job_failure", document, through_pipe=True)
    job.expect(job.result.returncode == 1, "exit code %d" % job.result.returncode)
    job.expect("host error 104 in RASTER_Driver::end_picture: API Call Procedure Violation" in job.output,
               "no engine error reported")
    job.expect(len(job.bytes) == 0, "%d bytes written" % len(job.bytes))


def ppm_pixels(data):
    """Width, height and pixel bytes of a binary PPM picture."""
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    if fields[0] != b"P6" or fields[3] != b"255":
        return None
    return int(fields[1]), int(fields[2]), data[position + 1:]


def png_pictures():
    cases = [
        ("small_index", read_plot(PLOTS, "small_index.json")),
        ("small_bitonal", read_plot(PLOTS, "small_bitonal.json")),
        ("sample", with_plot_folder(read_plot(SAMPLES, "sample_page.json"), "png_sample")),
    ]
    for title, document in cases:
        ppm = Plot("ppm_" + title, document)
        png = Plot("png_" + title, document, picture_extension=".PNG")
        png.expect(png.result.returncode == 0, "exit code %d" % png.result.returncode)
        png.expect("page 1 picture written to %s" % png.picture in png.output, "no picture written")
        data = read_bytes(png.picture)
        png.expect(data.startswith(b"\x89PNG\r\n\x1a\n"), "the picture is not a PNG file: %r" % data[:8])
        decoded = subprocess.run(["pngtopnm", png.picture], capture_output=True, timeout=300)
        png.expect(decoded.returncode == 0, "pngtopnm refuses the picture: %r" % decoded.stderr)
        expected = ppm_pixels(read_bytes(ppm.picture))
        got = ppm_pixels(decoded.stdout) if decoded.returncode == 0 else None
        png.expect(expected is not None and got is not None and got[:2] == expected[:2],
                   "PNG of %s, PPM of %s" % (got and got[:2], expected and expected[:2]))
        png.expect(got is not None and got == expected, "the PNG's pixels differ from the PPM's")


def sample_page():
    sample = Plot("sample_page", with_plot_folder(read_plot(SAMPLES, "sample_page.json"), "sample"))
    sample.expect_whole_page(2480, 3508, copies=2)
    # The 32-bit checker's red squares are blue, its yellow ones stay; the
    # 8-bit stripes take their palette colours (red ones turned blue); the
    # frame is black; the transparent picture's clear squares show what lies
    # below (paper, or the gradient), its orange squares cover it.
    sample.expect_pixels({(1310, 2190): BLUE, (1360, 2190): YELLOW, (310, 2190): BLUE, (410, 2190): (255, 128, 0),
                          (103, 2000): BLACK, (50, 50): WHITE, (700, 2600): RED, (1700, 2800): (0, 128, 0),
                          (1810, 1690): WHITE, (1835, 1690): (255, 128, 0), (1810, 1590): (0, 134, 214),
                          (1835, 1590): (255, 128, 0)}, rows=3508)


os.makedirs(WORK, exist_ok=True)
require_netpbm("pamfile", "pamcut", "pnmtoplainpnm", "pngtopnm")
small_pages()
copies()
cancels()
failures_of_output()
png_pictures()
sample_page()
exit_with_report()
