#!/usr/bin/env python3
"""Resource compiler: compiles an .rc resource script (string tables, dialog
templates, bitmaps, version information) into a C++ source file that carries
the module's resource blob.

usage: rc_compile.py [-I folder]... [-D NAME[=VALUE]]... -o out.cpp
                     [--depfile out.d] [--blob out.bin] script.rc

The script is UTF-8 text in the usual resource-script form:
  - directives: #include "file" (beside the including file, then -I folders),
    #define NAME tokens, #undef, #ifdef/#ifndef/#else/#endif, #error; #pragma
    lines are ignored; // and /* */ comments;
  - STRINGTABLE BEGIN id "text" ... END;
  - id DIALOG or DIALOGEX x, y, cx, cy with STYLE, EXSTYLE, CAPTION and FONT,
    then BEGIN ... END holding CONTROL "text" or image number, id, "class",
    style, x, y, cx, cy [, exstyle] and the short forms LTEXT, CTEXT, RTEXT,
    PUSHBUTTON, DEFPUSHBUTTON, CHECKBOX, AUTOCHECKBOX, RADIOBUTTON,
    AUTORADIOBUTTON, GROUPBOX, EDITTEXT, COMBOBOX and LISTBOX;
  - id BITMAP "file.ppm" (a plain-text P3 pixmap);
  - id VERSIONINFO with a StringFileInfo block and VarFileInfo "Translation".
Numbers may be written as expressions with | & + - ~ and parentheses; in
styles, NOT x removes bits. Strings take \\n \\t \\r \\a \\0 \\\\ \\" \\xHHHH
and "" for a quote. A fault stops the compiler with a "file:line: error:" message.
"""

import argparse
import os
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from resource_compiler import ScriptError, compile_script  # noqa: E402
from resource_compiler.compiler import depfile_text  # noqa: E402
from resource_compiler.cpp_output import blob_to_cpp  # noqa: E402


def write_atomically(path, data):
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    handle, temp = tempfile.mkstemp(dir=folder, prefix=".rc_compile.")
    try:
        with os.fdopen(handle, "wb") as f:
            f.write(data)
        os.replace(temp, path)
    except BaseException:
        os.unlink(temp)
        raise


def main(argv):
    parser = argparse.ArgumentParser(description="Compiles a resource script.")
    parser.add_argument("script")
    parser.add_argument("-o", "--output", required=True, help="C++ source to write")
    parser.add_argument("-I", dest="include_dirs", action="append", default=[],
                        help="folder searched for #include files and bitmaps")
    parser.add_argument("-D", dest="defines", action="append", default=[],
                        help="NAME or NAME=VALUE, defined before the script is read")
    parser.add_argument("--depfile", help="make-style dependency file to write")
    parser.add_argument("--blob", help="also write the raw blob to this file")
    args = parser.parse_args(argv)

    defines = {}
    for item in args.defines:
        name, _, value = item.partition("=")
        defines[name] = value or "1"
    try:
        result = compile_script(args.script, args.include_dirs, defines)
    except ScriptError as e:
        print(e, file=sys.stderr)
        return 1
    write_atomically(args.output, blob_to_cpp(result.blob, os.path.basename(args.script)).encode())
    if args.blob:
        write_atomically(args.blob, result.blob)
    if args.depfile:
        write_atomically(args.depfile, depfile_text(args.output, result.dependencies).encode())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
