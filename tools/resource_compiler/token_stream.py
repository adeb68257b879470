"""A cursor over the tokens of a script, with the expression grammar that ids,
coordinates and styles share."""

from .errors import ScriptError


class TokenStream:
    def __init__(self, tokens, path):
        self.tokens = tokens
        self.pos = 0
        self.path = path

    def at_end(self):
        return self.pos >= len(self.tokens)

    def peek(self):
        return None if self.at_end() else self.tokens[self.pos]

    def next(self):
        token = self.peek()
        if token is None:
            self.fail("unexpected end of file")
        self.pos += 1
        return token

    def fail(self, message, token=None):
        token = token or self.peek() or (self.tokens[-1] if self.tokens else None)
        if token is None:
            raise ScriptError(self.path, 1, message)
        raise ScriptError(token.path, token.line, message)

    def fail_expected(self, what, at_found=False):
        """Reports a missing item at the statement it belongs to: the place of
        the last token read, unless the offending token is on the same line
        (or is itself the fault, as a misspelt keyword is)."""
        found = self.peek()
        previous = self.tokens[self.pos - 1] if self.pos else None
        message = f"expected {what}, found {_describe(found)}"
        if at_found and found is not None:
            self.fail(message)
        if previous is not None and (found is None or
                                     (found.path, found.line) != (previous.path, previous.line)):
            raise ScriptError(previous.path, previous.line, message)
        self.fail(message)

    def is_word(self, *words):
        token = self.peek()
        return token is not None and token.kind == "id" and token.value.upper() in words

    def is_op(self, op):
        token = self.peek()
        return token is not None and token.kind == "op" and token.value == op

    def accept_op(self, op):
        if self.is_op(op):
            self.pos += 1
            return True
        return False

    def expect_op(self, op):
        if not self.accept_op(op):
            self.fail_expected(f"'{op}'")

    def expect_word(self, *words):
        if not self.is_word(*words):
            self.fail_expected(" or ".join(words), at_found=True)
        return self.next().value.upper()

    def expect_string(self, what="a quoted string"):
        token = self.peek()
        if token is None or token.kind != "str":
            self.fail_expected(what)
        return self.next().value

    def begin(self):
        """Accepts BEGIN or '{'."""
        if not self.accept_op("{"):
            self.expect_word("BEGIN")

    def end(self):
        """True (and consumed) at END or '}'."""
        if self.accept_op("}"):
            return True
        if self.is_word("END"):
            self.pos += 1
            return True
        if self.at_end():
            self.fail("missing END")
        return False

    def integer(self, what, low, high):
        """A numeric expression whose value must lie in [low, high]."""
        token = self.peek()
        value = self.expression()
        if not low <= value <= high:
            self.fail(f"{what} {value} out of range {low}..{high}", token)
        return value

    def expression(self):
        value = self._and_term()
        while self.accept_op("|"):
            value |= self._and_term()
        return value

    def style(self, default):
        """A style expression: terms joined by '|' are added to the default bits,
        terms after NOT are taken away from them."""
        value = default
        while True:
            if self.is_word("NOT"):
                self.pos += 1
                value &= ~self._and_term()
            else:
                value |= self._and_term()
            if not self.accept_op("|"):
                return value & 0xFFFFFFFF

    def _and_term(self):
        value = self._sum()
        while self.accept_op("&"):
            value &= self._sum()
        return value

    def _sum(self):
        value = self._unary()
        while True:
            if self.accept_op("+"):
                value += self._unary()
            elif self.accept_op("-"):
                value -= self._unary()
            else:
                return value

    def _unary(self):
        if self.accept_op("-"):
            return -self._unary()
        if self.accept_op("~"):
            return ~self._unary()
        if self.accept_op("("):
            value = self.expression()
            self.expect_op(")")
            return value
        token = self.peek()
        if token is not None and token.kind == "num":
            self.pos += 1
            return token.value
        if token is not None and token.kind == "id":
            self.fail(f"undefined symbol {token.value}")
        self.fail_expected("a number")


def _describe(token):
    if token is None:
        return "end of file"
    if token.kind == "str":
        return "a string"
    return f"'{token.value}'"
