"""Processes seen from outside: network namespaces, /proc's figures, signals."""

import functools
import glob
import os
import signal
import subprocess

from .checks import wait_until


@functools.lru_cache(maxsize=None)
def network_namespace_prefix():
    """The words that start a program in a network namespace of its own, where
    the game's single-instance guard (an abstract socket) meets no other copy's:
    `unshare -n` as root, `unshare -rn` where user namespaces are allowed, else
    nothing."""
    for prefix in (["unshare", "-n"], ["unshare", "-rn"]):
        if subprocess.run(prefix + ["true"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            return tuple(prefix)
    return ()


class SharedNetwork:
    """One network namespace for several copies of the game, and so one
    single-instance guard between them and no other: a process holds it open while
    this lives, and `prefix` starts a program in it. Without namespaces the
    prefix is empty, and the copies meet every other copy on the machine."""

    def __init__(self):
        self.holder = None
        self.prefix = ()
        base = network_namespace_prefix()
        if not base:
            return
        self.holder = subprocess.Popen([*base, "sleep", "600"])
        own = os.readlink("/proc/self/ns/net")

        def entered():
            try:
                return os.readlink("/proc/%d/ns/net" % self.holder.pid) != own
            except OSError:
                return False
        wait_until("the shared network namespace", entered)
        target = ["nsenter", "--target", str(self.holder.pid)]
        # A user namespace (unshare -r) is entered together with its network.
        self.prefix = tuple(target + (["--net"] if base == ("unshare", "-n") else
                                      ["--user", "--net", "--preserve-credentials"]))

    def close(self):
        if self.holder is not None:
            self.holder.kill()
            self.holder.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def proc_status_kib(pid, field):
    """A kB figure of /proc/PID/status (VmHWM, VmRSS), None once the process is gone."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def forked_children(pid):
    """The processes `pid` has forked (SDL shows a box from one)."""
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(child) for child in f.read().split()]
    except OSError:
        return []


def ended(pid):
    """True once `pid` has ended (a zombie counts: it holds nothing any more)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


def cpu_ns(pid):
    """Time on the CPU of every live thread of `pid`, in nanoseconds
    (/proc/PID/task/*/schedstat; utime moves in 10 ms steps)."""
    total = 0
    for path in glob.glob("/proc/%d/task/*/schedstat" % pid):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (OSError, IndexError, ValueError):
            pass  # a thread that ended between the listing and the read
    return total


def context_switches(pid):
    """How often the threads of `pid` have been woken so far: their context
    switches, voluntary or not."""
    total = 0
    for path in glob.glob("/proc/%d/task/*/status" % pid):
        try:
            with open(path) as f:
                total += sum(int(line.split()[1]) for line in f
                             if line.startswith(("voluntary_ctxt_switches:",
                                                 "nonvoluntary_ctxt_switches:")))
        except OSError:
            pass  # a thread that ended between the listing and the read
    return total


def default_close_signals():
    """Copies started from here get the default actions, whatever this
    script was started with (a background job ignores SIGINT)."""
    for sig in (signal.SIGHUP, signal.SIGINT, signal.SIGTERM):
        signal.signal(sig, signal.SIG_DFL)
