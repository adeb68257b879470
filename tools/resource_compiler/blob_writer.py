"""Encodes parsed resources as the module resource blob: a "WRES" header, a
table of entries sorted by (type, id), then the payloads, all little-endian and
aligned to 4 bytes."""

import struct

from .resources import RT_BITMAP, RT_DIALOG, RT_STRING, RT_VERSION

BLOB_MAGIC = 0x53455257  # "WRES"
BLOB_VERSION = 1
HEADER_SIZE = 16
ENTRY_SIZE = 16


def encode_blob(resources):
    """resources: {(type, id): resource}. Returns the blob as bytes."""
    keys = sorted(resources)
    payloads = [_encode_payload(key[0], resources[key]) for key in keys]
    offset = HEADER_SIZE + ENTRY_SIZE * len(keys)
    table = bytearray()
    body = bytearray()
    for (res_type, res_id), payload in zip(keys, payloads):
        table += struct.pack("<IIII", res_type, res_id, offset + len(body), len(payload))
        body += _padded(payload)
    total = offset + len(body)
    return struct.pack("<IIII", BLOB_MAGIC, BLOB_VERSION, len(keys), total) + bytes(table) + bytes(body)


def _encode_payload(res_type, resource):
    if res_type == RT_STRING:
        return resource.encode("utf-16-le")
    if res_type == RT_DIALOG:
        return _encode_dialog(resource)
    if res_type == RT_BITMAP:
        return struct.pack("<ii", resource.width, resource.height) + resource.pixels
    if res_type == RT_VERSION:
        return _encode_version(resource)
    raise ValueError(f"unknown resource type {res_type}")


def _encode_dialog(dialog):
    out = bytearray(struct.pack("<IIhhhhHH", dialog.style, dialog.ex_style, dialog.x, dialog.y,
                                dialog.cx, dialog.cy, dialog.font_size, len(dialog.controls)))
    out += _string(dialog.caption) + _string(dialog.font_face)
    for c in dialog.controls:
        out += struct.pack("<iIIhhhh", c.id, c.style, c.ex_style, c.x, c.y, c.cx, c.cy)
        out += _string(c.class_name) + _string(c.text)
    return bytes(out)


def _encode_version(info):
    out = bytearray(struct.pack("<I", len(info.translations)))
    for language, code_page in info.translations:
        out += struct.pack("<I", language | (code_page << 16))
    out += struct.pack("<I", len(info.strings))
    for key, value in info.strings:
        out += _string(key) + _string(value)
    return bytes(out)


def _string(text):
    """Length in UTF-16 code units, the units, padding to 4 bytes."""
    units = text.encode("utf-16-le")
    return _padded(struct.pack("<I", len(units) // 2) + units)


def _padded(data):
    return data + b"\0" * (-len(data) % 4)
