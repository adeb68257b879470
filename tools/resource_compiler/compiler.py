"""Compiles one resource script: reading, parsing and encoding."""

import os
from dataclasses import dataclass

from .blob_writer import encode_blob
from .script_parser import ScriptParser
from .script_reader import ScriptReader


@dataclass
class CompileResult:
    blob: bytes
    resources: dict  # {(type, id): resource}
    dependencies: list  # absolute paths of the script, its includes and bitmaps


def compile_script(path, include_dirs=(), defines=None):
    """Compiles the script at path; raises ScriptError on the first fault."""
    reader = ScriptReader(include_dirs, defines)
    tokens = reader.read(path)
    parser = ScriptParser(tokens, path, reader.find_file)
    resources = parser.parse()
    dependencies = reader.dependencies + [p for p in parser.bitmap_files
                                          if p not in reader.dependencies]
    return CompileResult(encode_blob(resources), resources, dependencies)


def depfile_text(target, dependencies):
    """A make-style dependency line for the build tool."""
    def escaped(p):
        return os.path.abspath(p).replace("\\", "/").replace(" ", "\\ ")
    return f"{escaped(target)}: " + " ".join(escaped(d) for d in dependencies) + "\n"
