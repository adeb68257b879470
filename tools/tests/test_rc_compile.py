"""Compiles small scripts and reads the blob back with an independent decoder."""

import os
import re
import subprocess
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.dirname(HERE)
sys.path.insert(0, TOOLS)
sys.path.insert(0, HERE)

from blob_decoder import decode  # noqa: E402
from resource_compiler import ScriptError, compile_script  # noqa: E402

WS_POPUP, WS_CHILD, WS_VISIBLE = 0x80000000, 0x40000000, 0x10000000
WS_CAPTION, WS_BORDER, WS_SYSMENU = 0x00C00000, 0x00800000, 0x00080000
WS_GROUP, WS_TABSTOP, DS_SETFONT, DS_MODALFRAME = 0x00020000, 0x00010000, 0x40, 0x80
CHILD = WS_CHILD | WS_VISIBLE

IDS_HEADER = """\
#pragma once
#define IDS_GREETING 7
#define IDD_STATUS 112
#define IDC_STATIC (-1)
"""


class ScriptFixture(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def write(self, name, text):
        path = os.path.join(self.folder.name, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(textwrap.dedent(text))
        return path

    def compile(self, text, include_dirs=(), defines=None):
        return compile_script(self.write("main.rc", text), include_dirs, defines)

    def decoded(self, text, **kwargs):
        return decode(self.compile(text, **kwargs).blob)


class BlobLayoutTest(ScriptFixture):
    def test_header_and_entries_are_sorted_aligned_and_sized(self):
        self.write("pic.ppm", "P3 1 1 255 1 2 3\n")
        result = self.compile("""
            1 VERSIONINFO
            BEGIN
                BLOCK "VarFileInfo" BEGIN VALUE "Translation", 0x0409, 1200 END
            END
            STRINGTABLE BEGIN 9 "odd" 3 "a" END
            2 BITMAP "pic.ppm"
            5 DIALOGEX 0, 0, 10, 10 BEGIN END
        """)
        blob = decode(result.blob)
        keys = [(t, i) for t, i, _, _ in blob.entries]
        self.assertEqual(keys, [(2, 2), (5, 5), (6, 3), (6, 9), (16, 1)])
        self.assertEqual(len(result.blob) % 4, 0)
        self.assertTrue(all(offset % 4 == 0 for _, _, offset, _ in blob.entries))
        self.assertEqual(blob.strings, {3: "a", 9: "odd"})


class StringTableTest(ScriptFixture):
    def test_escapes_and_text_forms(self):
        cases = [
            (r'"plain"', "plain"),
            (r'"line\nbreak\ttab"', "line\nbreak\ttab"),
            (r'"say ""hi"""', 'say "hi"'),
            (r'"say \"hi\""', 'say "hi"'),
            (r'"back\\slash"', "back\\slash"),
            (r'"\x41\x00e9"', "A\u00e9"),
            ('L"wide"', "wide"),
            ('"假脱机打印状态"', "假脱机打印状态"),
            ('"복사 매수 "', "복사 매수 "),
            ('"// not a comment /* either */"', "// not a comment /* either */"),
        ]
        body = "\n".join(f"    {100 + n}, {literal}" for n, (literal, _) in enumerate(cases))
        strings = self.decoded(f"STRINGTABLE\nBEGIN\n{body}\nEND\n").strings
        for n, (literal, expected) in enumerate(cases):
            with self.subTest(literal=literal):
                self.assertEqual(strings[100 + n], expected)

    def test_symbolic_ids_from_headers_and_command_line(self):
        self.write("common/ids.h", IDS_HEADER)
        strings = self.decoded("""
            #include "ids.h"
            #include "ids.h"
            STRINGTABLE DISCARDABLE
            {
                IDS_GREETING "hello"
                FROM_COMMAND_LINE "there"
                IDS_GREETING + 10 "sum"
            }
        """, include_dirs=[os.path.join(self.folder.name, "common")],
            defines={"FROM_COMMAND_LINE": "0x20"}).strings
        self.assertEqual(strings, {7: "hello", 0x20: "there", 17: "sum"})


class PreprocessorTest(ScriptFixture):
    def test_conditionals_comments_and_nested_symbols(self):
        strings = self.decoded("""
            #define BASE 40
            #define NEXT BASE + 1 /* comment inside a definition */
            #define LONG_ONE \\
                    50
            #ifdef BASE
            #define PICKED "base defined"
            #else
            #define PICKED "wrong branch"
            #endif
            #ifndef BASE
            #error never read
            #endif
            #define GONE 1
            #undef GONE
            #ifdef GONE
            #define PICKED "wrong after undef"
            #endif
            // STRINGTABLE BEGIN 1 "commented out" END
            /* STRINGTABLE BEGIN 2 "commented out" END */
            STRINGTABLE BEGIN
                NEXT PICKED
                LONG_ONE "continued"
            END
        """).strings
        self.assertEqual(strings, {41: "base defined", 50: "continued"})


class DialogTest(ScriptFixture):
    def test_dialog_header_with_implied_style_bits(self):
        dialog = self.decoded("""
            #define IDD_X 112
            IDD_X DIALOGEX 1, 2, 287, 91
            STYLE DS_MODAL | WS_POPUP
            CAPTION "Print Spool Status"
            FONT 9, "MS Sans Serif", 0, 0, 0x1
            BEGIN
            END
        """.replace("DS_MODAL", str(DS_MODALFRAME)).replace("WS_POPUP", str(WS_POPUP))).dialogs[112]
        self.assertEqual(dialog["style"], DS_MODALFRAME | WS_POPUP | WS_CAPTION | DS_SETFONT)
        self.assertEqual(dialog["rect"], (1, 2, 287, 91))
        self.assertEqual((dialog["caption"], dialog["font_size"], dialog["font_face"]),
                         ("Print Spool Status", 9, "MS Sans Serif"))
        self.assertEqual(dialog["controls"], [])

    def test_dialog_without_style_font_or_caption(self):
        dialog = self.decoded("5 DIALOG 0, 0, 10, 20\nBEGIN\nEND\n").dialogs[5]
        self.assertEqual(dialog["style"], WS_POPUP | WS_BORDER | WS_SYSMENU)
        self.assertEqual((dialog["caption"], dialog["font_size"], dialog["font_face"]), ("", 0, ""))

    def test_control_statements(self):
        self.write("ids.h", IDS_HEADER)
        # (statement, id, class, style, ex style, rect, text)
        cases = [
            ('LTEXT "Number of Copies", 1041, 10, 6, 60, 8', 1041, "Static",
             CHILD | WS_GROUP, 0, (10, 6, 60, 8), "Number of Copies"),
            ('RTEXT "r", IDC_STATIC, 1, 2, 3, 4, 0x100', -1, "Static",
             CHILD | WS_GROUP | 0x2 | 0x100, 0, (1, 2, 3, 4), "r"),
            ('PUSHBUTTON "Help", 1003, 258, 220, 50, 14', 1003, "Button",
             CHILD | WS_TABSTOP, 0, (258, 220, 50, 14), "Help"),
            ('DEFPUSHBUTTON "OK", 1, 128, 220, 50, 14', 1, "Button",
             CHILD | WS_TABSTOP | 0x1, 0, (128, 220, 50, 14), "OK"),
            ('AUTOCHECKBOX "Apply", 1021, 20, 48, 33, 10', 1021, "Button",
             CHILD | WS_TABSTOP | 0x3, 0, (20, 48, 33, 10), "Apply"),
            ('GROUPBOX "Substitution", -1, 15, 25, 250, 77', -1, "Button",
             CHILD | 0x7, 0, (15, 25, 250, 77), "Substitution"),
            ('EDITTEXT 1050, 1, 2, 3, 4, 0x2000, 0x200', 1050, "Edit",
             CHILD | WS_BORDER | WS_TABSTOP | 0x2000, 0x200, (1, 2, 3, 4), ""),
            ('COMBOBOX 1004, 54, 45, 80, 70, 0x3 | 0x10 | 0x200 | 0x00200000', 1004, "ComboBox",
             CHILD | WS_TABSTOP | 0x3 | 0x10 | 0x200 | 0x00200000, 0, (54, 45, 80, 70), ""),
            ('PUSHBUTTON "Hidden", 7, 0, 0, 1, 1, NOT 0x10000000 | NOT 0x00010000', 7, "Button",
             WS_CHILD, 0, (0, 0, 1, 1), "Hidden"),
            ('CONTROL "", 1060, "msctls_trackbar32", 0x1 | 0x00010000, 5, 6, 100, 15, 0x20000',
             1060, "msctls_trackbar32", CHILD | 0x1 | WS_TABSTOP, 0x20000, (5, 6, 100, 15), ""),
            ('CONTROL 138, IDC_STATIC, "Static", 0xE, 6, 70, 64, 16', -1, "Static",
             CHILD | 0xE, 0, (6, 70, 64, 16), "#138"),
            ('CONTROL "#139", -1, "Static", 0xE, -5, -6, 55, 62', -1, "Static",
             CHILD | 0xE, 0, (-5, -6, 55, 62), "#139"),
        ]
        body = "\n".join("    " + case[0] for case in cases)
        dialog = self.decoded(f'#include "ids.h"\n9 DIALOGEX 0, 0, 50, 50\nBEGIN\n{body}\nEND\n').dialogs[9]
        self.assertEqual(len(dialog["controls"]), len(cases))
        for case, control in zip(cases, dialog["controls"]):
            with self.subTest(statement=case[0]):
                expected = dict(id=case[1], class_name=case[2], style=case[3], ex_style=case[4],
                                rect=case[5], text=case[6])
                self.assertEqual(control, expected)


class BitmapTest(ScriptFixture):
    def test_pixels_become_rgb0_top_row_first(self):
        self.write("art/two_rows.ppm", "P3\n# comment\n3 2\n255\n"
                   "255 0 0  0 255 0  0 0 255\n1 2 3  4 5 6  7 8 9\n")
        self.write("art/scaled.ppm", "P3 2 1 15 15 0 0  0 7 15\n")
        bitmaps = self.decoded("""
            138 BITMAP "two_rows.ppm"
            139 BITMAP DISCARDABLE "scaled.ppm"
        """, include_dirs=[os.path.join(self.folder.name, "art")]).bitmaps
        self.assertEqual(bitmaps[138], (3, 2, bytes([255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0,
                                                      1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0])))
        self.assertEqual(bitmaps[139], (2, 1, bytes([255, 0, 0, 0, 0, 119, 255, 0])))


class VersionInfoTest(ScriptFixture):
    def test_translations_and_strings(self):
        versions = self.decoded("""
            #define VS_VERSION_INFO 1
            VS_VERSION_INFO VERSIONINFO
             FILEVERSION 1,0,0,0
             PRODUCTVERSION 1,0,0,0
             FILEFLAGSMASK 0x3fL
             FILEOS 0x40004L
             FILETYPE 0x2L
            BEGIN
                BLOCK "StringFileInfo"
                BEGIN
                    BLOCK "040904b0"
                    BEGIN
                        VALUE "CompanyName", "VANTO"
                        VALUE "FileVersion", "1.00"
                    END
                END
                BLOCK "VarFileInfo"
                BEGIN
                    VALUE "Translation", 0x0409, 1200, 0x0C0A, 1252
                END
            END
        """).versions
        self.assertEqual(versions[1]["translations"], [0x04B00409, 0x04E40C0A])
        self.assertEqual(versions[1]["strings"], [("CompanyName", "VANTO"), ("FileVersion", "1.00")])


class ScriptErrorTest(ScriptFixture):
    def test_faults_name_file_and_line(self):
        cases = [
            ("STRINGTABLE BEGIN\n 1 \"a\"\n 1 \"b\"\nEND\n", 3, "duplicate string id 1"),
            ("STRINGTABLE BEGIN\n UNKNOWN_ID \"a\"\nEND\n", 2, "undefined symbol UNKNOWN_ID"),
            ("STRINGTABLE BEGIN\n 1 \"open\nEND\n", 2, "string not closed"),
            ("STRINGTABLE BEGIN\n 1 \"\\q\"\nEND\n", 2, "unknown escape"),
            ("STRINGTABLE BEGIN\n 70000 \"a\"\nEND\n", 2, "out of range"),
            ("STRINGTABLE BEGIN\n 1 \"a\"\n", 2, "missing END"),
            ("\n1 MENU\n", 2, "unsupported resource type MENU"),
            ("1 DIALOGEX 0, 0, 10, 10\nBEGIN\n LTEXT \"a\", 1, 2, 3, 4\nEND\n", 3, "expected ','"),
            ("1 DIALOGEX 0, 0, 10, 10\nBEGIN\n SLIDER 1, 2, 3, 4, 5\nEND\n", 3, "expected CONTROL"),
            ("1 DIALOGEX 0, 0, 40000, 10\nBEGIN\nEND\n", 1, "width 40000 out of range"),
            ("1 DIALOG 0, 0, 9, 9\nBEGIN\n LTEXT \"a\", 1, 2, 3, 4, 5, 0, 0\nEND\n", 3,
             "extended style only in DIALOGEX"),
            ("\n\n1 BITMAP \"missing.ppm\"\n", 3, "cannot find file \"missing.ppm\""),
            ("#include \"nowhere.h\"\n", 1, "cannot find file"),
            ("#ifdef X\n", 1, "#if without #endif"),
            ("#endif\n", 1, "#endif without #if"),
            ("#if 1\n#endif\n", 1, "unsupported directive #if"),
            ("#define F(x) x\n", 1, "parameters are not supported"),
            ("#ifndef LANGUAGE_TEXTS\n#error the language texts are missing\n#endif\n", 2,
             "#error the language texts are missing"),
            ("1 VERSIONINFO\nBEGIN\n BLOCK \"VarFileInfo\" BEGIN\n  VALUE \"Other\", 1\n END\nEND\n",
             4, "exactly one \"Translation\""),
            ("STRINGTABLE BEGIN 1 \"a\" END\n$\n", 2, "unexpected character '$'"),
        ]
        for text, line, fragment in cases:
            with self.subTest(script=text):
                with self.assertRaises(ScriptError) as caught:
                    self.compile(text)
                self.assertEqual(os.path.basename(caught.exception.path), "main.rc")
                self.assertEqual(caught.exception.line, line)
                self.assertIn(fragment, caught.exception.message)

    def test_faults_in_included_files_and_bitmaps_name_those_files(self):
        self.write("bad.h", "#define OK 1\n#define ALSO_OK 2\nstray\"\n")
        with self.assertRaises(ScriptError) as caught:
            self.compile('#include "bad.h"\n')
        self.assertEqual((os.path.basename(caught.exception.path), caught.exception.line), ("bad.h", 3))
        self.write("short.ppm", "P3 2 2 255\n0 0 0\n")
        with self.assertRaises(ScriptError) as caught:
            self.compile('1 BITMAP "short.ppm"\n')
        self.assertEqual((os.path.basename(caught.exception.path), caught.exception.line), ("short.ppm", 2))
        self.assertIn("expected 12 samples, found 3", caught.exception.message)
        self.write("latin1.rc", "")
        with open(os.path.join(self.folder.name, "latin1.rc"), "wb") as f:
            f.write(b"STRINGTABLE BEGIN\n 1 \"caf\xe9\"\nEND\n")
        with self.assertRaises(ScriptError) as caught:
            compile_script(os.path.join(self.folder.name, "latin1.rc"))
        self.assertEqual(caught.exception.line, 2)
        self.assertIn("not valid UTF-8", caught.exception.message)


class CommandLineTest(ScriptFixture):
    def run_compiler(self, *args):
        return subprocess.run([sys.executable, os.path.join(TOOLS, "rc_compile.py"), *args],
                              capture_output=True, text=True,
                              env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))

    def test_writes_source_blob_and_dependencies(self):
        self.write("inc/ids.h", IDS_HEADER)
        self.write("inc/pic.ppm", "P3 1 1 255 9 9 9\n")
        script = self.write("main.rc", '#include "ids.h"\nSTRINGTABLE BEGIN IDS_GREETING "hi" END\n'
                                       '4 BITMAP "pic.ppm"\n')
        out = os.path.join(self.folder.name, "out", "main_resources.cpp")
        blob_path = out + ".bin"
        run = self.run_compiler("-I", os.path.join(self.folder.name, "inc"), "-o", out,
                                "--depfile", out + ".d", "--blob", blob_path, script)
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(out, encoding="utf-8") as f:
            source = f.read()
        self.assertIn("__attribute__((section(RESOURCE_BLOB_SECTION), used, aligned(4)))", source)
        self.assertIn('extern "C" __attribute__((visibility("default"))) '
                      'const winres::ResourceBlobRef WinResourceBlob', source)
        array = bytes(int(b, 16) for b in re.findall(r"0x([0-9a-f]{2}),", source))
        with open(blob_path, "rb") as f:
            self.assertEqual(array, f.read())
        self.assertEqual(decode(array).strings, {7: "hi"})
        with open(out + ".d", encoding="utf-8") as f:
            target, _, deps = f.read().partition(": ")
        self.assertEqual(target, out)
        self.assertEqual(sorted(os.path.basename(d) for d in deps.split()),
                         ["ids.h", "main.rc", "pic.ppm"])

    def test_fault_stops_with_file_line_message_and_writes_nothing(self):
        script = self.write("main.rc", "STRINGTABLE BEGIN\n 1 NOPE\nEND\n")
        out = os.path.join(self.folder.name, "never.cpp")
        run = self.run_compiler("-o", out, script)
        self.assertEqual(run.returncode, 1)
        self.assertRegex(run.stderr, r"main\.rc:2: error: expected the string's text")
        self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    unittest.main()
