"""What a failed check is, and waiting for something to come true."""

import time


class Failure(Exception):
    """A check of a scenario failed; the message says what the player would meet."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(what, predicate, timeout=10.0, interval=0.05):
    """The first true value of `predicate`, asked every `interval` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)
