"""Checks a module built from a compiled script: its ELF section holds exactly
the blob, and it exports the blob reference under the agreed symbol."""

import ctypes
import os
import struct
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, HERE)

from blob_decoder import decode  # noqa: E402
from resource_compiler import compile_script  # noqa: E402

SECTION = ".winrsrc"
SYMBOL = "WinResourceBlob"
STB_GLOBAL, STV_DEFAULT, SHN_UNDEF = 1, 0, 0


class ElfFile:
    """Just enough of an ELF reader for sections and dynamic symbols."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        if self.data[:4] != b"\x7fELF" or self.data[5] != 1:
            raise ValueError("not a little-endian ELF file")
        self.is64 = self.data[4] == 2
        if self.is64:
            shoff, = struct.unpack_from("<Q", self.data, 0x28)
            shentsize, shnum, shstrndx = struct.unpack_from("<HHH", self.data, 0x3A)
        else:
            shoff, = struct.unpack_from("<I", self.data, 0x20)
            shentsize, shnum, shstrndx = struct.unpack_from("<HHH", self.data, 0x2E)
        fmt = "<IIQQQQIIQQ" if self.is64 else "<IIIIIIIIII"
        self.sections = [struct.unpack_from(fmt, self.data, shoff + i * shentsize) for i in range(shnum)]
        names = self.sections[shstrndx]
        self.names = {self._cstr(names[4] + s[0]): s for s in self.sections}

    def _cstr(self, offset):
        return self.data[offset:self.data.index(b"\0", offset)].decode()

    def section(self, name):
        header = self.names[name]
        return self.data[header[4]:header[4] + header[5]], header[8]

    def dynamic_symbols(self):
        dynsym, dynstr = self.names[".dynsym"], self.names[".dynstr"]
        size = 24 if self.is64 else 16
        symbols = {}
        for offset in range(dynsym[4], dynsym[4] + dynsym[5], size):
            if self.is64:
                name, info, other, shndx = struct.unpack_from("<IBBH", self.data, offset)
            else:
                name, _, _, info, other, shndx = struct.unpack_from("<IIIBBH", self.data, offset)
            symbols[self._cstr(dynstr[4] + name)] = (info >> 4, other & 3, shndx)
        return symbols


class CompiledModuleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.module = os.environ["RC_SAMPLE_MODULE"]
        cls.blob = compile_script(os.path.join(HERE, "data", "sample.rc")).blob
        cls.elf = ElfFile(cls.module)

    def test_section_holds_exactly_the_blob(self):
        contents, alignment = self.elf.section(SECTION)
        self.assertEqual(contents, self.blob)
        self.assertGreaterEqual(alignment, 4)
        decoded = decode(contents)
        self.assertEqual(decoded.strings[117], "列印狀態")
        self.assertEqual(decoded.dialogs[112]["controls"][1]["text"], "#138")
        self.assertEqual(decoded.bitmaps[138][:2], (2, 2))
        self.assertEqual(decoded.versions[1]["translations"], [0x04B00409])

    def test_blob_reference_is_exported(self):
        binding, visibility, section_index = self.elf.dynamic_symbols()[SYMBOL]
        self.assertEqual((binding, visibility), (STB_GLOBAL, STV_DEFAULT))
        self.assertNotEqual(section_index, SHN_UNDEF)

    def test_blob_reference_points_at_the_blob(self):
        if self.elf.is64 != (sys.maxsize > 2 ** 32):
            self.skipTest("module of another processor width than this interpreter")
        if any(name.startswith("__asan_") for name in self.elf.dynamic_symbols()):
            self.skipTest("module needs the address sanitizer's run-time, which this interpreter lacks")
        library = ctypes.CDLL(self.module)

        class BlobRef(ctypes.Structure):
            _fields_ = [("data", ctypes.POINTER(ctypes.c_uint8)), ("size", ctypes.c_uint32)]

        ref = BlobRef.in_dll(library, SYMBOL)
        self.assertEqual(ctypes.string_at(ref.data, ref.size), self.blob)


if __name__ == "__main__":
    unittest.main()
