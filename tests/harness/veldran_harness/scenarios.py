"""A script's list of scenarios, and the runner that starts them."""

import argparse
import os
import subprocess
import sys
import time
import traceback

from .checks import Failure
from .desktop import Desktop
from .facts import add_tool_options, tools_from
from .processes import SharedNetwork, network_namespace_prefix
from .xserver import DEFAULT_SCREEN


class Scenarios:
    """The scenarios of one script, each a function of a fresh Desktop, in the
    order they are written. CMake registers one test per name it gets from
    `SCRIPT --list`; `SCRIPT [tool options] NAME...` runs those, each on a
    Desktop of its own.

    own_network: every copy of the game starts in a network namespace of its
    own (see network_namespace_prefix), so the scenarios may run side by side.
    shared_network: the scenario's copies of the game all start in one network
    namespace of their own (see SharedNetwork), so they meet one another's
    lock but no copy started elsewhere on the machine, by a player or by
    another checkout's tests. The X server stays outside it, where every X
    server's display number is seen: one started inside a namespace could
    take a number another server outside already holds.

    report: a suite whose scenarios record many named checks each, and go on
    past a failed one (the fault suite), gives the object that keeps them:
    its check(scenario, case, name, ok, detail) and summary(), which prints
    the closing lines and gives the run's exit status. Its scenarios are
    functions of the Desktop, the report and the command line's options; a
    Failure that stops one counts as the failed check "NAME/-: runs to the
    end". Without a report a scenario stops at its first Failure, and PASS
    or FAIL is printed for it."""

    def __init__(self, description, own_network=False, shared_network=False, report=None):
        self.description = description
        self.own_network = own_network
        self.shared_network = shared_network
        self.report = report
        self.entries = {}

    def __call__(self, screen=DEFAULT_SCREEN, window_manager=False, extensions_off=()):
        """Registers the decorated function as a scenario on a screen of
        `screen` pixels, with a window manager when asked, on an X server
        without the extensions named in `extensions_off`."""
        def register(function):
            self.entries[function.__name__] = (function, screen, window_manager,
                                               tuple(extensions_off))
            return function
        return register

    def names(self):
        return list(self.entries)

    def main(self, add_options=None, argv=None, default=None, prepare=None):
        """Runs the scenarios the command line names; the exit status.
        add_options(parser) adds the script's own options; default(options)
        gives the names to run when none is named (without it, one must be);
        prepare(options, names) runs once before them, and may give an exit
        status that ends the run there."""
        parser = argparse.ArgumentParser(description=self.description,
                                         formatter_class=argparse.RawDescriptionHelpFormatter)
        parser.add_argument("--list", action="store_true",
                            help="print the scenarios' names, one a line, and exit")
        add_tool_options(parser, required=False)
        if add_options:
            add_options(parser)
        parser.add_argument("scenario", nargs="*", help=", ".join(self.names()))
        options = parser.parse_args(argv)
        if options.list:
            print("\n".join(self.names()))
            return 0
        unknown = [name for name in options.scenario if name not in self.entries]
        if unknown:
            parser.error("no scenario %s (%s)" % (", ".join(unknown), ", ".join(self.names())))
        names = options.scenario or (default(options) if default else [])
        if not names:
            parser.error("name a scenario, or ask for --list")
        missing = [o for o in ("game", "tiles", "x_close", "facts") if not getattr(options, o)]
        if missing:
            parser.error("needs " + ", ".join("--" + m.replace("_", "-") for m in missing))
        if prepare:
            status = prepare(options, names)
            if status is not None:
                return status
        status = max(self.run(name, options) for name in names)
        if self.report is not None:
            status = max(status, self.report.summary())
        return status

    def run(self, name, options):
        """Runs one scenario on a Desktop of its own; 0 when it passed."""
        function, screen, window_manager, extensions_off = self.entries[name]
        shared = SharedNetwork() if self.shared_network else None
        prefix = (shared.prefix if shared else
                  network_namespace_prefix() if self.own_network else ())
        desktop = Desktop(tools_from(options), screen, window_manager, options, prefix,
                          extensions_off)
        began = time.monotonic()
        try:
            if self.report is None:
                function(desktop)
            else:
                print("%s:" % name, flush=True)
                function(desktop, self.report, options)
        except Exception as failure:
            if self.report is not None:
                if not isinstance(failure, Failure):
                    traceback.print_exc(file=sys.stdout)
                self.report.check(name, "-", "runs to the end", False, str(failure))
            elif isinstance(failure, Failure):
                print("FAIL %s: %s%s" % (name, failure, failure_picture(desktop, name)))
            else:
                traceback.print_exc(file=sys.stdout)
                print("FAIL %s: the scenario broke off" % name)
            if self.report is None:
                for game in desktop.games:
                    print("game stderr:", game.stderr_text())
            return 1
        finally:
            desktop.close()
            if shared:
                shared.close()
            if self.report is not None:
                print("  (%.0f s)" % (time.monotonic() - began), flush=True)
        if self.report is None:
            print("PASS " + name)
        return 0


def failure_picture(desktop, name):
    """Saves the screen beside the test's output; says where, if the X server
    could still show it."""
    try:
        path = desktop.save_picture(os.path.join(os.getcwd(), "e2e-failure-%s.png" % name))
        return " (screenshot %s)" % path
    except (subprocess.CalledProcessError, OSError):
        return ""
