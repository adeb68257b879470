"""Resource compiler: turns an .rc resource script into the module resource blob."""

from .errors import ScriptError
from .compiler import compile_script, CompileResult

__all__ = ["ScriptError", "compile_script", "CompileResult"]
