"""A table of checks: each row says what is checked, how, and what is expected."""

import collections
import subprocess
import sys

from .checks import Failure


class Row(collections.namedtuple("Row", "what how expected")):
    """One check. `what` is the line printed for it; `how` finds what is
    checked (a function without arguments); `expected` is the value that
    must be found, or a predicate that what is found must pass."""


def command_output(*words, **how):
    """Runs a command to its end, its standard error into its output; the
    CompletedProcess (returncode, stdout as text). A checklist row that finds
    one shows its output when it fails."""
    return subprocess.run(list(words), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, **how)


def succeeded(found):
    """The predicate of a row whose command must end with status 0."""
    return found.returncode == 0


def _describe(found, expected):
    if isinstance(found, subprocess.CompletedProcess):
        return "status %d:\n%s" % (found.returncode, found.stdout.rstrip())
    if isinstance(found, (set, frozenset)) and isinstance(expected, (set, frozenset)):
        return "missing %s; not expected %s" % (sorted(expected - found) or "nothing",
                                                sorted(found - expected) or "nothing")
    if expected == [] and isinstance(found, list):
        text = "not so for %s" % (found,)
    else:
        text = "found %r" % (found,)
        if not callable(expected):
            text += ", expected %r" % (expected,)
    return text if len(text) < 4000 else text[:4000] + "..."


class Checklist:
    """Runs rows in order and says ok or FAIL for each; a row whose `how`
    raises (a Failure, a file that cannot be read, a command that cannot
    run) fails with the reason. close() says how it went and gives the exit
    status: 1 when any row failed."""

    def __init__(self, name):
        self.name = name
        self.failures = 0

    def run(self, rows):
        """Runs each row; True when all passed."""
        return all([self.row(row) for row in rows])

    def row(self, row):
        try:
            found = row.how()
        except (Failure, OSError, ValueError, subprocess.SubprocessError) as e:
            return self.fail(row.what, str(e))
        ok = row.expected(found) if callable(row.expected) else found == row.expected
        if ok:
            print("ok: " + row.what, flush=True)
            return True
        return self.fail(row.what, _describe(found, row.expected))

    def fail(self, what, detail=""):
        """Counts a failed check that no row describes; False."""
        print("FAIL: %s%s" % (what, ("\n  " + detail.replace("\n", "\n  ")) if detail else ""),
              file=sys.stderr, flush=True)
        self.failures += 1
        return False

    def close(self):
        if self.failures:
            print("%s: %d failure(s)" % (self.name, self.failures), file=sys.stderr)
            return 1
        print("%s: all good" % self.name)
        return 0
