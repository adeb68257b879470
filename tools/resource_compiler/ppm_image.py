"""Reads the bitmaps of resource scripts: plain-text portable pixmaps (P3)."""

from .errors import ScriptError
from .resources import Bitmap

MAX_SIDE = 4096


def read_ppm(path):
    """Reads an ASCII PPM file into a Bitmap of 4-byte pixels (r, g, b, 0)."""
    try:
        with open(path, "r", encoding="ascii") as f:
            text = f.read()
    except (OSError, UnicodeDecodeError) as e:
        raise ScriptError(path, 0, f"cannot read bitmap: {e}")
    words = _words(text)
    if not words:
        raise ScriptError(path, 1, "empty bitmap file")
    magic, line = words[0]
    if magic != "P3":
        raise ScriptError(path, line, "bitmap must be a plain-text PPM (P3)")
    if len(words) < 4:
        raise ScriptError(path, words[-1][1], "incomplete PPM header")
    width, height, maxval = (_number(w, path) for w in words[1:4])
    if not (1 <= width <= MAX_SIDE and 1 <= height <= MAX_SIDE):
        raise ScriptError(path, words[1][1], f"bitmap size {width} x {height} out of range")
    if not 1 <= maxval <= 65535:
        raise ScriptError(path, words[3][1], f"maximum sample value {maxval} out of range")
    samples = words[4:]
    expected = width * height * 3
    if len(samples) != expected:
        where = samples[-1][1] if samples else words[3][1]
        raise ScriptError(path, where, f"expected {expected} samples, found {len(samples)}")
    pixels = bytearray()
    for index, word in enumerate(samples):
        value = _number(word, path)
        if value > maxval:
            raise ScriptError(path, word[1], f"sample {value} above maximum {maxval}")
        pixels.append((value * 255 + maxval // 2) // maxval)
        if index % 3 == 2:
            pixels.append(0)
    return Bitmap(width, height, bytes(pixels))


def _words(text):
    words = []
    for number, line in enumerate(text.split("\n"), start=1):
        words.extend((word, number) for word in line.split("#", 1)[0].split())
    return words


def _number(word, path):
    text, line = word
    if not text.isdigit():
        raise ScriptError(path, line, f"'{text}' is not a number")
    return int(text)
