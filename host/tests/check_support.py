"""What the host program's checks share: the failed checks and the report
that ends a run, the files a check reads and writes, fresh folders and the
new files a run leaves beside the old ones, the plot files the checks make,
runs as another user, and the pipes and FIFOs a check fills or empties.

The checks run as `python3 <script>`, so that this module, beside them, is
on the module path.
"""
import fcntl
import json
import os
import select
import shutil
import subprocess
import sys
import time

NOBODY = 65534  # the user (and group) the checks run as another user as

failures = []


def check(condition, message):
    """Records the message as a failed check unless the condition holds;
    answers the condition."""
    if not condition:
        failures.append(message)
    return condition


def exit_with_report():
    """Prints each failed check and how many failed, and ends the run with
    exit code 1 if any failed, else 0."""
    for failure in failures:
        print("FAILED:", failure)
    print("%d checks failed" % len(failures) if failures else "all checks passed")
    sys.exit(1 if failures else 0)


def require_netpbm(*tools):
    """Ends the run as failed, naming the first that is missing, unless each
    of netpbm's tools is installed."""
    for tool in tools:
        if shutil.which(tool) is None:
            print("FAILED: netpbm's %s is not installed" % tool)
            sys.exit(1)


def shown(result):
    """The exit code of a finished run and what it said, for a message."""
    return "exit code %d\n%s%s" % (result.returncode, result.stdout, result.stderr)


def read_bytes(path):
    with open(path, "rb") as file:
        return file.read()


def put(path, content):
    """Writes the bytes as the whole file."""
    with open(path, "wb") as file:
        file.write(content)


def fresh_folder(path, mode=0o755):
    """Makes the folder anew, empty and with the mode; one that an earlier
    run left without write permission is given it back to be removed."""
    if os.path.isdir(path):
        os.chmod(path, 0o755)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    os.chmod(path, mode)
    return path


def leftovers(folder):
    """New files a run left beside the old ones (their names begin with a dot)."""
    return sorted(name for name in os.listdir(folder) if name.startswith("."))


def read_plot(folder, name):
    """The document of a plot file."""
    with open(os.path.join(folder, name), encoding="utf-8") as file:
        return json.load(file)


def small_rgb(plots):
    """The small RGB page of the plots folder: 40 x 30 mm at 300 dpi."""
    return read_plot(plots, "small_rgb.json")


def write_plot(folder, name, document):
    """Writes the document as the plot file `name` of the folder (a text as
    it is, to write a file that is not JSON); answers its path."""
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as file:
        if isinstance(document, str):
            file.write(document)
        else:
            json.dump(document, file)
    return path


def one_strip_page(width, rows, corner, points, bitonal=True):
    """A page of pixel media, `width` x `rows` pixels, whose one drawing call
    is a black triangle strip of `points` points that go round the corners of
    the rectangle from (0, 0) to `corner`, so that each triangle covers half
    of it. A 1-bit page unless `bitonal` is false."""
    x, y = corner
    corners = [[0, 0], [x, 0], [0, y], [x, y]]
    document = {"format": "cadhost plot", "version": 1, "plugin": {"language": "en"},
                "media": {"name": "Pixels", "description": {"kind": 0},
                          "printable_area": {"x0": 0, "x1": width, "y0": 0, "y1": rows}}}
    if bitonal:
        document["resolution"] = {"color_system": "bitonal"}
    document["pages"] = [{"calls": [{"call": "triangle_strip", "color": "#000000",
                                     "points": [corners[i % 4] for i in range(points)]}]}]
    return document


def sandbox_of(cadhost):
    """The staged tree the host program runs in, whose folder C is its C:\\."""
    return os.path.abspath(os.path.join(os.path.dirname(cadhost), "..", "..", ".."))


def mount_namespaces_work():
    """Whether the test can make a mount namespace of its own (no root needed
    where the kernel allows user namespaces)."""
    return shutil.which("unshare") is not None and subprocess.run(
        ["unshare", "--user", "--map-root-user", "--mount", "true"], capture_output=True).returncode == 0


def as_nobody():
    """Runs the process as user and group NOBODY, without other groups (a
    run's preexec_fn)."""
    os.setgroups([])
    os.setgid(NOBODY)
    os.setuid(NOBODY)


def other_user_reason(probe):
    """Why the checks as another user cannot run here; None when they can.
    `probe` is a command of the host program that ends with exit code 2 (it
    names a missing file) once user NOBODY can run it."""
    if os.geteuid() != 0:
        return "only root can run the host program as another user here"
    try:
        result = subprocess.run(probe, capture_output=True, timeout=60, preexec_fn=as_nobody)
    except (OSError, subprocess.SubprocessError) as error:
        return "user %d cannot run the host program: %s" % (NOBODY, error)
    if result.returncode != 2:
        return "user %d cannot run the host program: exit code %d" % (NOBODY, result.returncode)
    return None


def fill_pipe(write_end):
    """Fills the pipe to its last byte through a description of its own that
    does not block (the program's stays blocking); answers how many bytes it
    took."""
    filler = os.open("/proc/self/fd/%d" % write_end, os.O_WRONLY | os.O_NONBLOCK)
    filled = 0
    for piece in (b"." * 4096, b"."):  # the last room a byte at a time
        try:
            while True:
                filled += os.write(filler, piece)
        except BlockingIOError:
            pass
    os.close(filler)
    return filled


def snapshot_fifo(folder):
    """A FIFO open.png in the folder, for the open dialog's snapshot, that
    holds one page, less than the picture: the dialog stays open until the
    FIFO is read. Answers its read end, which does not block."""
    fifo = os.path.join(folder, "open.png")
    os.mkfifo(fifo)
    reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    fcntl.fcntl(reader, 1031, 4096)  # F_SETPIPE_SZ: one page, less than the picture
    return reader


def drain_and_close(reader, seconds=60):
    """Reads the FIFO until its writer closes it or the seconds have passed,
    and closes it."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if select.select([reader], [], [], 1)[0]:
            try:
                if not os.read(reader, 65536):
                    break
            except BlockingIOError:
                pass
    os.close(reader)
