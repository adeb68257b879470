"""The resources a script describes, as the parser hands them to the blob writer."""

from dataclasses import dataclass, field

# Entry types of the blob.
RT_BITMAP = 2
RT_DIALOG = 5
RT_STRING = 6
RT_VERSION = 16


@dataclass
class Control:
    id: int
    style: int
    ex_style: int
    x: int
    y: int
    cx: int
    cy: int
    class_name: str
    text: str


@dataclass
class Dialog:
    style: int
    ex_style: int
    x: int
    y: int
    cx: int
    cy: int
    font_size: int = 0
    caption: str = ""
    font_face: str = ""
    controls: list = field(default_factory=list)


@dataclass
class Bitmap:
    width: int
    height: int
    pixels: bytes  # width * height * 4 bytes: red, green, blue, 0; top row first


@dataclass
class VersionInfo:
    translations: list = field(default_factory=list)  # (language, code page) pairs
    strings: list = field(default_factory=list)  # (key, value) pairs
