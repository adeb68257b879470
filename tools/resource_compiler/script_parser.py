"""Parses the statements of a resource script: STRINGTABLE, DIALOG/DIALOGEX,
BITMAP and VERSIONINFO."""

import os

from .errors import ScriptError
from .ppm_image import read_ppm
from .resources import (RT_BITMAP, RT_DIALOG, RT_STRING, RT_VERSION, Control,
                        Dialog, VersionInfo)
from .token_stream import TokenStream

# Documented Windows style bits that the statements below imply.
WS_POPUP = 0x80000000
WS_CHILD = 0x40000000
WS_VISIBLE = 0x10000000
WS_CAPTION = 0x00C00000
WS_BORDER = 0x00800000
WS_SYSMENU = 0x00080000
WS_GROUP = 0x00020000
WS_TABSTOP = 0x00010000
DS_SETFONT = 0x40

# Control statements other than CONTROL: class, style bits besides WS_CHILD |
# WS_VISIBLE, and whether the statement starts with a text.
CONTROL_KINDS = {
    "LTEXT": ("Static", 0x0 | WS_GROUP, True),  # SS_LEFT
    "CTEXT": ("Static", 0x1 | WS_GROUP, True),  # SS_CENTER
    "RTEXT": ("Static", 0x2 | WS_GROUP, True),  # SS_RIGHT
    "PUSHBUTTON": ("Button", 0x0 | WS_TABSTOP, True),  # BS_PUSHBUTTON
    "DEFPUSHBUTTON": ("Button", 0x1 | WS_TABSTOP, True),  # BS_DEFPUSHBUTTON
    "CHECKBOX": ("Button", 0x2 | WS_TABSTOP, True),  # BS_CHECKBOX
    "AUTOCHECKBOX": ("Button", 0x3 | WS_TABSTOP, True),  # BS_AUTOCHECKBOX
    "RADIOBUTTON": ("Button", 0x4 | WS_TABSTOP, True),  # BS_RADIOBUTTON
    "AUTORADIOBUTTON": ("Button", 0x9 | WS_TABSTOP, True),  # BS_AUTORADIOBUTTON
    "GROUPBOX": ("Button", 0x7, True),  # BS_GROUPBOX
    "EDITTEXT": ("Edit", 0x0 | WS_BORDER | WS_TABSTOP, False),  # ES_LEFT
    "COMBOBOX": ("ComboBox", 0x1 | WS_TABSTOP, False),  # CBS_SIMPLE
    "LISTBOX": ("ListBox", 0x1 | WS_BORDER, False),  # LBS_NOTIFY
}

# Load and memory options of 16-bit Windows that scripts still carry; ignored.
MEMORY_OPTIONS = ("DISCARDABLE", "PRELOAD", "LOADONCALL", "MOVEABLE", "FIXED",
                  "PURE", "IMPURE", "SHARED", "NONSHARED")

FIXED_VERSION_STATEMENTS = ("FILEVERSION", "PRODUCTVERSION", "FILEFLAGSMASK",
                            "FILEFLAGS", "FILEOS", "FILETYPE", "FILESUBTYPE")

U16 = 0xFFFF
I16_MIN, I16_MAX = -0x8000, 0x7FFF


class ScriptParser:
    """Collects the resources of one script as {(type, id): resource}."""

    def __init__(self, tokens, path, find_file):
        self.stream = TokenStream(tokens, path)
        self.find_file = find_file  # (name, folder, path, line) -> absolute path
        self.resources = {}
        self.places = {}
        self.bitmap_files = []

    def parse(self):
        s = self.stream
        while not s.at_end():
            if s.is_word("STRINGTABLE"):
                s.next()
                self._string_table()
                continue
            start = s.peek()
            if start.kind == "str":
                s.fail("named resources are not supported; use a number")
            res_id = s.integer("resource id", 1, U16)
            kind_token = s.peek()
            if kind_token is None or kind_token.kind != "id":
                s.fail("expected a resource type after the id")
            kind = s.next().value.upper()
            self._skip_memory_options()
            if kind in ("DIALOG", "DIALOGEX"):
                self._add(RT_DIALOG, res_id, self._dialog(kind), start)
            elif kind == "BITMAP":
                self._add(RT_BITMAP, res_id, self._bitmap(), start)
            elif kind == "VERSIONINFO":
                self._add(RT_VERSION, res_id, self._version_info(), start)
            else:
                s.fail(f"unsupported resource type {kind_token.value}", kind_token)
        return self.resources

    def _add(self, res_type, res_id, resource, token):
        key = (res_type, res_id)
        if key in self.resources:
            first = self.places[key]
            kind = {RT_STRING: "string", RT_DIALOG: "dialog", RT_BITMAP: "bitmap",
                    RT_VERSION: "version resource"}[res_type]
            raise ScriptError(token.path, token.line,
                              f"duplicate {kind} id {res_id} (first defined at {first[0]}:{first[1]})")
        self.resources[key] = resource
        self.places[key] = (token.path, token.line)

    def _skip_memory_options(self):
        while self.stream.is_word(*MEMORY_OPTIONS):
            self.stream.next()

    def _string_table(self):
        s = self.stream
        self._skip_memory_options()
        s.begin()
        while not s.end():
            start = s.peek()
            string_id = s.integer("string id", 0, U16)
            s.accept_op(",")
            self._add(RT_STRING, string_id, s.expect_string("the string's text"), start)

    def _dialog(self, kind):
        s = self.stream
        x, y, cx, cy = self._rectangle()
        if kind == "DIALOGEX" and s.accept_op(","):
            s.integer("help id", 0, 0xFFFFFFFF)
        dialog = Dialog(WS_POPUP | WS_BORDER | WS_SYSMENU, 0, x, y, cx, cy)
        has_caption = has_font = False
        while not (s.is_op("{") or s.is_word("BEGIN")):
            statement = s.expect_word("STYLE", "EXSTYLE", "CAPTION", "FONT")
            if statement == "STYLE":
                dialog.style = s.style(0)
            elif statement == "EXSTYLE":
                dialog.ex_style = s.style(0)
            elif statement == "CAPTION":
                dialog.caption = s.expect_string("the caption")
                has_caption = True
            else:
                dialog.font_size = s.integer("font size", 0, U16)
                s.expect_op(",")
                dialog.font_face = s.expect_string("the font face")
                if kind == "DIALOGEX":  # weight, italic, character set: not kept
                    for _ in range(3):
                        if s.accept_op(","):
                            s.expression()
                has_font = True
        if has_caption:
            dialog.style |= WS_CAPTION
        if has_font:
            dialog.style |= DS_SETFONT
        s.begin()
        while not s.end():
            dialog.controls.append(self._control(kind == "DIALOGEX"))
        if len(dialog.controls) > U16:
            s.fail("too many controls in one dialog")
        return dialog

    def _control(self, extended):
        s = self.stream
        keyword_token = s.peek()
        keyword = s.expect_word("CONTROL", *CONTROL_KINDS)
        if keyword == "CONTROL":
            text = self._control_text()
            s.expect_op(",")
            control_id = self._control_id()
            s.expect_op(",")
            class_name = s.expect_string("the control's class name")
            s.expect_op(",")
            style = s.style(WS_CHILD | WS_VISIBLE)
            s.expect_op(",")
            x, y, cx, cy = self._rectangle()
            ex_style = s.style(0) if s.accept_op(",") else 0
            return Control(control_id, style, ex_style, x, y, cx, cy, class_name, text)
        class_name, bits, has_text = CONTROL_KINDS[keyword]
        text = ""
        if has_text:
            text = self._control_text()
            s.expect_op(",")
        control_id = self._control_id()
        s.expect_op(",")
        x, y, cx, cy = self._rectangle()
        style = WS_CHILD | WS_VISIBLE | bits
        ex_style = 0
        if s.accept_op(","):
            style = s.style(style)
            if s.accept_op(","):
                if not extended:
                    s.fail(f"{keyword_token.value} takes an extended style only in DIALOGEX")
                ex_style = s.style(0)
        return Control(control_id, style, ex_style, x, y, cx, cy, class_name, text)

    def _control_text(self):
        """A quoted text, or a number naming an image resource (kept as "#n")."""
        token = self.stream.peek()
        if token is not None and token.kind == "str":
            return self.stream.next().value
        return f"#{self.stream.integer('image id', 1, U16)}"

    def _control_id(self):
        return self.stream.integer("control id", -0x80000000, 0x7FFFFFFF)

    def _rectangle(self):
        s = self.stream
        values = []
        for index, name in enumerate(("x", "y", "width", "height")):
            if index:
                s.expect_op(",")
            values.append(s.integer(name, I16_MIN, I16_MAX))
        return values

    def _bitmap(self):
        token = self.stream.peek()
        name = self.stream.expect_string("the bitmap's file name")
        path = self.find_file(name, os.path.dirname(os.path.abspath(token.path)),
                              token.path, token.line)
        if path not in self.bitmap_files:
            self.bitmap_files.append(path)
        return read_ppm(path)

    def _version_info(self):
        s = self.stream
        while s.is_word(*FIXED_VERSION_STATEMENTS):
            statement = s.next().value.upper()
            count = 4 if statement in ("FILEVERSION", "PRODUCTVERSION") else 1
            for index in range(count):
                if index:
                    s.expect_op(",")
                s.integer(statement.lower(), 0, 0xFFFFFFFF if count == 1 else U16)
        info = VersionInfo()
        s.begin()
        seen_blocks = set()
        while not s.end():
            s.expect_word("BLOCK")
            block_token = s.peek()
            block = s.expect_string("the block name")
            if block in seen_blocks or block not in ("StringFileInfo", "VarFileInfo"):
                s.fail(f"unexpected block \"{block}\"", block_token)
            seen_blocks.add(block)
            if block == "StringFileInfo":
                self._string_file_info(info)
            else:
                self._var_file_info(info)
        return info

    def _string_file_info(self, info):
        s = self.stream
        s.begin()
        tables = 0
        while not s.end():
            s.expect_word("BLOCK")
            table_token = s.peek()
            s.expect_string("the string table's language and code page")
            tables += 1
            if tables > 1:
                s.fail("only one string table is supported in a version resource", table_token)
            s.begin()
            keys = set()
            while not s.end():
                s.expect_word("VALUE")
                key_token = s.peek()
                key = s.expect_string("the value's name")
                if key in keys:
                    s.fail(f"duplicate version value \"{key}\"", key_token)
                keys.add(key)
                s.expect_op(",")
                info.strings.append((key, s.expect_string("the value's text")))

    def _var_file_info(self, info):
        s = self.stream
        s.begin()
        while not s.end():
            s.expect_word("VALUE")
            key_token = s.peek()
            if s.expect_string("the value's name") != "Translation" or info.translations:
                s.fail("VarFileInfo holds exactly one \"Translation\" value", key_token)
            while s.accept_op(","):
                language = s.integer("language identifier", 0, U16)
                s.expect_op(",")
                info.translations.append((language, s.integer("code page", 0, U16)))
            if not info.translations:
                s.fail("\"Translation\" needs language and code page pairs", key_token)
