"""A small independent reader of the module resource blob, for the tests."""

import struct
from dataclasses import dataclass, field

MAGIC = 0x53455257
RT_BITMAP, RT_DIALOG, RT_STRING, RT_VERSION = 2, 5, 6, 16


@dataclass
class DecodedBlob:
    entries: list  # (type, id, offset, size) in table order
    strings: dict = field(default_factory=dict)
    dialogs: dict = field(default_factory=dict)
    bitmaps: dict = field(default_factory=dict)
    versions: dict = field(default_factory=dict)


class _Cursor:
    def __init__(self, data, pos):
        self.data, self.pos = data, pos

    def take(self, fmt):
        values = struct.unpack_from("<" + fmt, self.data, self.pos)
        self.pos += struct.calcsize("<" + fmt)
        return values

    def string(self):
        (length,) = self.take("I")
        text = self.data[self.pos:self.pos + 2 * length].decode("utf-16-le")
        self.pos += 2 * length
        self.pos += -self.pos % 4
        return text


def decode(blob):
    magic, version, count, total = struct.unpack_from("<IIII", blob, 0)
    assert magic == MAGIC, "bad magic"
    assert version == 1, "bad version"
    assert total == len(blob), f"total size {total} != {len(blob)}"
    entries = [struct.unpack_from("<IIII", blob, 16 + 16 * i) for i in range(count)]
    result = DecodedBlob(entries)
    for res_type, res_id, offset, size in entries:
        assert offset % 4 == 0 and offset + size <= total, "payload out of place"
        payload = blob[offset:offset + size]
        if res_type == RT_STRING:
            result.strings[res_id] = payload.decode("utf-16-le")
        elif res_type == RT_DIALOG:
            result.dialogs[res_id] = _dialog(payload)
        elif res_type == RT_BITMAP:
            width, height = struct.unpack_from("<ii", payload, 0)
            assert size == 8 + 4 * width * height, "bitmap size mismatch"
            result.bitmaps[res_id] = (width, height, payload[8:])
        elif res_type == RT_VERSION:
            result.versions[res_id] = _version(payload)
    return result


def _dialog(payload):
    c = _Cursor(payload, 0)
    style, ex_style, x, y, cx, cy, font_size, count = c.take("IIhhhhHH")
    dialog = dict(style=style, ex_style=ex_style, rect=(x, y, cx, cy), font_size=font_size,
                  caption=c.string(), font_face=c.string(), controls=[])
    for _ in range(count):
        cid, cstyle, cex, x, y, cx, cy = c.take("iIIhhhh")
        dialog["controls"].append(dict(id=cid, style=cstyle, ex_style=cex, rect=(x, y, cx, cy),
                                       class_name=c.string(), text=c.string()))
    assert c.pos == len(payload), "dialog payload size mismatch"
    return dialog


def _version(payload):
    c = _Cursor(payload, 0)
    (count,) = c.take("I")
    translations = [c.take("I")[0] for _ in range(count)]
    (string_count,) = c.take("I")
    strings = [(c.string(), c.string()) for _ in range(string_count)]
    return dict(translations=translations, strings=strings)
