"""The one error a resource script can cause: a message tied to a file and line."""


class ScriptError(Exception):
    def __init__(self, path, line, message):
        super().__init__(f"{path}:{line}: error: {message}")
        self.path = path
        self.line = line
        self.message = message
