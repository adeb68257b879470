"""Reads a resource script into tokens: comments, #include, #define and the
#ifdef family are handled here, so the parser sees one flat token stream with
every symbol already replaced by its definition."""

import os
import re
from dataclasses import dataclass

from .errors import ScriptError

MAX_INCLUDE_DEPTH = 32
MAX_EXPANSION_DEPTH = 64

_NUMBER = re.compile(r"0[xX][0-9a-fA-F]+[uUlL]*|[0-9]+[uUlL]*")
_IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
_OPERATORS = ",|&+-~(){}"
_SIMPLE_ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "a": "\a", "0": "\0",
                   "\\": "\\", "\"": "\"", "'": "'"}


@dataclass(frozen=True)
class Token:
    kind: str  # "num", "str", "id" or "op"
    value: object
    path: str
    line: int


@dataclass
class _Conditional:
    active: bool  # this branch is being read
    parent_active: bool
    seen_else: bool
    line: int


class ScriptReader:
    """Turns a script and what it includes into tokens; remembers every file
    that was read so that the build can depend on them."""

    def __init__(self, include_dirs=(), defines=None):
        self.include_dirs = [os.path.abspath(d) for d in include_dirs]
        self.macros = {}  # name -> list of tokens
        self.dependencies = []
        self.tokens = []
        for name, value in (defines or {}).items():
            self.macros[name] = self._tokenize_line(str(value), "<command line>", 0)

    def read(self, path):
        self._read_file(os.path.abspath(path), path, 0, None)
        return self.tokens

    def find_file(self, name, relative_to_dir, path, line):
        """Path of a file named by a script: beside the naming script first,
        then in the include folders."""
        for folder in [relative_to_dir] + self.include_dirs:
            candidate = os.path.join(folder, name)
            if os.path.isfile(candidate):
                return os.path.abspath(candidate)
        raise ScriptError(path, line, f"cannot find file \"{name}\"")

    def _read_file(self, abs_path, shown_path, depth, where):
        if depth > MAX_INCLUDE_DEPTH:
            raise ScriptError(where[0], where[1], "#include nested too deeply")
        try:
            with open(abs_path, "rb") as f:
                raw = f.read()
        except OSError as e:
            if where is None:
                raise ScriptError(shown_path, 0, f"cannot read file: {e.strerror}")
            raise ScriptError(where[0], where[1], f"cannot read \"{shown_path}\": {e.strerror}")
        if abs_path not in self.dependencies:
            self.dependencies.append(abs_path)
        try:
            text = raw.decode("utf-8-sig")
        except UnicodeDecodeError as e:
            line = raw[:e.start].count(b"\n") + 1
            raise ScriptError(shown_path, line, "the file is not valid UTF-8")
        folder = os.path.dirname(abs_path)
        conditionals = []
        for line_no, line in _logical_lines(_strip_comments(text, shown_path)):
            active = not conditionals or conditionals[-1].active
            stripped = line.strip()
            if stripped.startswith("#"):
                self._directive(stripped[1:].strip(), shown_path, line_no, folder,
                                depth, conditionals, active)
            elif active and stripped:
                for token in self._tokenize_line(line, shown_path, line_no):
                    self.tokens.extend(self._expand(token, set(), 0))
        if conditionals:
            raise ScriptError(shown_path, conditionals[-1].line, "#if without #endif")

    def _directive(self, body, path, line, folder, depth, conditionals, active):
        match = _IDENTIFIER.match(body)
        name = match.group(0) if match else ""
        rest = body[len(name):].strip()
        if name in ("ifdef", "ifndef"):
            symbol = self._single_name(rest, path, line, name)
            defined = symbol in self.macros
            taken = defined if name == "ifdef" else not defined
            conditionals.append(_Conditional(active and taken, active, False, line))
        elif name == "else":
            if not conditionals or conditionals[-1].seen_else:
                raise ScriptError(path, line, "#else without #if")
            top = conditionals[-1]
            top.active = top.parent_active and not top.active
            top.seen_else = True
        elif name == "endif":
            if not conditionals:
                raise ScriptError(path, line, "#endif without #if")
            conditionals.pop()
        elif not active:
            return
        elif name == "include":
            if len(rest) < 2 or (rest[0], rest[-1]) not in (("\"", "\""), ("<", ">")):
                raise ScriptError(path, line, "#include expects \"file\" or <file>")
            target = self.find_file(rest[1:-1], folder, path, line)
            self._read_file(target, target, depth + 1, (path, line))
        elif name == "define":
            symbol = _IDENTIFIER.match(rest)
            if not symbol:
                raise ScriptError(path, line, "#define expects a name")
            after = rest[symbol.end():]
            if after.startswith("("):
                raise ScriptError(path, line, "macros with parameters are not supported")
            self.macros[symbol.group(0)] = self._tokenize_line(after, path, line)
        elif name == "undef":
            self.macros.pop(self._single_name(rest, path, line, name), None)
        elif name == "pragma":
            return
        elif name == "error":
            raise ScriptError(path, line, f"#error {rest}".rstrip())
        else:
            raise ScriptError(path, line, f"unsupported directive #{name or body}")

    @staticmethod
    def _single_name(rest, path, line, directive):
        if not _IDENTIFIER.fullmatch(rest):
            raise ScriptError(path, line, f"#{directive} expects one name")
        return rest

    def _expand(self, token, hidden, depth):
        if token.kind != "id" or token.value not in self.macros or token.value in hidden:
            return [token]
        if depth > MAX_EXPANSION_DEPTH:
            raise ScriptError(token.path, token.line, f"symbol {token.value} expands too deeply")
        result = []
        for body_token in self.macros[token.value]:
            placed = Token(body_token.kind, body_token.value, token.path, token.line)
            result.extend(self._expand(placed, hidden | {token.value}, depth + 1))
        return result

    @staticmethod
    def _tokenize_line(text, path, line):
        tokens = []
        pos = 0
        while pos < len(text):
            ch = text[pos]
            if ch.isspace():
                pos += 1
            elif ch == "\"" or (ch == "L" and text.startswith("L\"", pos)):
                start = pos + 1 if ch == "\"" else pos + 2
                value, pos = _read_string(text, start, path, line)
                tokens.append(Token("str", value, path, line))
            elif (match := _NUMBER.match(text, pos)):
                digits = match.group(0).rstrip("uUlL")
                tokens.append(Token("num", int(digits, 0) if digits[:2].lower() == "0x"
                                    else int(digits, 10), path, line))
                pos = match.end()
            elif (match := _IDENTIFIER.match(text, pos)):
                tokens.append(Token("id", match.group(0), path, line))
                pos = match.end()
            elif ch in _OPERATORS:
                tokens.append(Token("op", ch, path, line))
                pos += 1
            else:
                raise ScriptError(path, line, f"unexpected character '{ch}'")
        return tokens


def _read_string(text, pos, path, line):
    """Decodes a quoted string whose opening quote lies just before pos; returns
    the text and the position after the closing quote."""
    out = []
    while pos < len(text):
        ch = text[pos]
        if ch == "\"":
            if text.startswith("\"\"", pos):
                out.append("\"")
                pos += 2
                continue
            return "".join(out), pos + 1
        if ch == "\\":
            escape = text[pos + 1:pos + 2]
            if escape in _SIMPLE_ESCAPES:
                out.append(_SIMPLE_ESCAPES[escape])
                pos += 2
            elif escape in ("x", "X"):
                digits = re.match(r"[0-9a-fA-F]{1,4}", text[pos + 2:])
                if not digits:
                    raise ScriptError(path, line, "\\x needs hexadecimal digits")
                out.append(chr(int(digits.group(0), 16)))
                pos += 2 + len(digits.group(0))
            else:
                raise ScriptError(path, line, f"unknown escape sequence '\\{escape}'")
            continue
        out.append(ch)
        pos += 1
    raise ScriptError(path, line, "string not closed on its line")


def _strip_comments(text, path):
    """Replaces // and /* */ comments by spaces, keeping every line break so that
    line numbers stay right; quoted strings are left alone."""
    out = []
    pos = 0
    line = 1
    while pos < len(text):
        ch = text[pos]
        if ch == "\"":
            end = _string_end(text, pos + 1)
            out.append(text[pos:end])
            pos = end
        elif text.startswith("//", pos):
            end = text.find("\n", pos)
            pos = len(text) if end < 0 else end
        elif text.startswith("/*", pos):
            end = text.find("*/", pos + 2)
            if end < 0:
                raise ScriptError(path, line, "comment not closed")
            comment = text[pos:end + 2]
            out.append(" " + "\n" * comment.count("\n"))
            line += comment.count("\n")
            pos = end + 2
        else:
            if ch == "\n":
                line += 1
            out.append(ch)
            pos += 1
    return "".join(out)


def _string_end(text, pos):
    """Position after the string whose text starts at pos (or at its line's end
    when it is not closed; the tokenizer reports that)."""
    while pos < len(text) and text[pos] != "\n":
        if text[pos] == "\\":
            pos += 2
        elif text.startswith("\"\"", pos):
            pos += 2
        elif text[pos] == "\"":
            return pos + 1
        else:
            pos += 1
    return pos


def _logical_lines(text):
    """Yields (line number, text) per line, joining lines that end in a backslash."""
    pending = None
    pending_line = 0
    for number, line in enumerate(text.split("\n"), start=1):
        line = line.rstrip("\r")
        if pending is not None:
            line = pending + line
            number = pending_line
        if line.endswith("\\") and line.lstrip().startswith("#"):
            pending, pending_line = line[:-1], number
            continue
        pending = None
        yield number, line
    if pending is not None:
        yield pending_line, pending
