"""What the running game costs the desktop, beside a bare SDL2 program.

Starts a private Xvfb and, in alternating rounds, the game and the reference
program (bench/sdl_reference.cpp: a 640 x 480 window on the X11 shared-memory
framebuffer, repainted whole every 50 ms). Each run measures the launch to the
first mapped window and to the first picture (pixels of it read back from the
X server), then the CPU, wake-ups and the X server's CPU on the title (and
with help and the settings left open on it), in an
endless game left alone and in one with a key every 100 ms, and the peak
resident memory; more launches alone follow, as a launch time wanders the
most. Runs of their own leave a ten-minute game alone, for its wake-ups.
Each round also times a key to its picture: an XTest key press to the first
read-back from the X server that shows its picture, the game's cursor moving
on its mode page beside the reference repainting for each key (--on-key).
It prints the medians, the ratio game/reference and the targets. Each round
also plays the game over the full screen of a 3840 x 2160 Xvfb with a
window manager (openbox; the game started with --fullscreen shows its picture
at scale 4) and sets its CPU and its X server's beside the same game in a
window at scale 1 on that X server.
The game plays muted (--mute) in all of these; each round also plays it with
its sound on, SDL's disk driver writing to /dev/null as the device, and sets
the title, a paused game, a game left alone and one with a key every 100 ms
beside the muted game's. Then callgrind counts the instructions of one
text-only tick and of one full redraw of the game window, which a busy
machine does not blur.

CPU comes from /proc/PID/task/*/schedstat (nanoseconds on the CPU), not from
utime, which moves in 10 ms steps. Wake-ups are the voluntary and involuntary
context switches of all the process's threads.

The X server, the program folders, the copies of the programs and the
figures of /proc come from the tests' harness (the package veldran_harness in
tests/harness, which bench/desktop puts on PYTHONPATH before it runs this).

Usage: bench/desktop [--rounds N] [--launches N] [--quick] [--seconds S]
                     [--build-dir DIR] [--no-build] [--game PATH] [--check]
Builds what it needs in build-bench/ (Release, the bench preset) unless
--no-build. Exit status 0 when everything was measured (a missed target is
printed, not an error), 1 when a run failed, 3 with --check when a target was
missed.
"""

import argparse
import itertools
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import veldran_harness as vh

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

SCREEN = vh.DEFAULT_SCREEN  # the game opens its window at scale 1 in the top-left corner
FULLSCREEN = (3840, 2160)   # a 4K screen: the full screen shows the picture at scale 4
SETTLE_S = 1.0              # after a screen change, before measuring
# After the pause, before measuring it: the sound device closes half a second after
# the last sound (and a tenth of one after it has played it out).
PAUSE_SETTLE_S = 2.5
KEY_INTERVAL_MS = 100
# The game's sound going nowhere, through a real device's path in SDL.
SOUND_ON = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": "/dev/null"}
MUTED = ["--mute"]

# The owner's targets: CPU in % of one core, memory in MiB, launch as a
# multiple of the reference's in the same run.
TARGETS = {
    "title_cpu": 0.1,
    "idle_cpu": 0.25,
    "idle_wakeups": 4.0,
    "keys_cpu": 0.75,
    # Peak resident memory as a multiple of the reference's in the same run.
    "peak_rss": 1.4,
    # A key to its picture on the screen, as a multiple of the reference's.
    "key_to_picture": 1.2,
    "picture": 1.3,
    # The game over a full screen, its X server's CPU included, as a multiple
    # of the game's in a window on the same X server with its X server's.
    "fullscreen": 1.2,
    # The game with its sound on beside the muted game: nothing more on the
    # title and in a paused game (to the 0.001 % printed), at most this many
    # points more in a game left alone, at most this multiple with the keys.
    "sound_idle_points": 0.05,
    "sound_keys": 1.3,
}


class BenchError(Exception):
    pass


def log(*words):
    print(*words, file=sys.stderr, flush=True)


# --- /proc ------------------------------------------------------------------

def status_kib(pid, field):
    kib = vh.proc_status_kib(pid, field)
    if kib is None:
        raise BenchError("no %s for process %d" % (field, pid))
    return kib


class Sample:
    def __init__(self, pid, xserver_pid):
        self.t = time.monotonic_ns()
        self.cpu = vh.cpu_ns(pid)
        self.switches = vh.context_switches(pid)
        self.xcpu = vh.cpu_ns(xserver_pid)


def phase_figures(before, after):
    wall = after.t - before.t
    return {
        "cpu": 100.0 * (after.cpu - before.cpu) / wall,
        "wakeups": (after.switches - before.switches) * 1e9 / wall,
        "xcpu": 100.0 * (after.xcpu - before.xcpu) / wall,
    }


# --- the desktop ------------------------------------------------------------

def start_x_server(tools, size=SCREEN, window_manager=False):
    """The harness's private Xvfb, by default without a window manager; SDL
    told to use it."""
    try:
        x = vh.XServer(size, facts=tools.facts, window_manager=window_manager,
                       prefix="veldran-bench-")
    except vh.Failure as e:
        raise BenchError(str(e))
    x.env["SDL_VIDEODRIVER"] = "x11"
    return x


# Pixels of each program's first picture, as first_map reads them off the
# window (X,Y=RRGGBB, or * for any colour but black, which a window mapped on
# Xvfb's black root shows before it is drawn into): the white of the title's
# VELDRAN and black beside it; the reference's shaded rows.
PICTURE_PROBES = {
    "veldran": ["13,19=ffffff", "219,41=ffffff", "229,63=ffffff", "600,400=000000",
                "601,400=000000"],
    "sdl_reference": ["10,5=*", "10,40=*"],
}


def launch(x, tools, exe, folder, env, args, name):
    """Starts the program with its launch watched; (game, launch figures): to
    the first mapped window and to the first picture in it."""
    game = None
    watcher = subprocess.Popen([tools["first_map"], "30", *PICTURE_PROBES[name]], env=env,
                               stdout=subprocess.PIPE, text=True)
    try:
        if watcher.stdout.readline().strip() != "ready":
            raise BenchError("first_map did not start")
        # A network namespace of its own: the single-instance guard is private.
        game = vh.Game(x, tools["harness"], exe, args=args, cwd=folder, env=env,
                       prefix=vh.network_namespace_prefix(),
                       stderr_path=os.path.join(folder, "stderr.txt"))
        mapped = watcher.stdout.readline().split()
        # The CPU the launch took does not stretch when the machine is busy,
        # as the launch time does; read at once, it holds little of what
        # follows the map.
        launch_cpu = vh.cpu_ns(game.proc.pid) / 1e6
        watcher.wait(timeout=5)
        said = game.stderr_text().strip()
        if len(mapped) != 3 or not game.alive():
            raise BenchError("%s showed no window: %s" % (name, said))
        if said:
            # The first window would be a message box, not the program's own.
            raise BenchError("%s complained: %s" % (name, said))
        # No window manager: the window stands in the top-left corner.
        game.window = mapped[1]
        game.point_at()
        return game, {"launch": (int(mapped[0]) - game.started_ns) / 1e6,
                      "picture": (int(mapped[2]) - game.started_ns) / 1e6,
                      "launch_cpu": launch_cpu}
    except BaseException:
        if game is not None:
            game.kill()
        raise
    finally:
        if watcher.poll() is None:
            watcher.kill()
            watcher.wait()


def start_managed(x, tools, exe, folder, env, args, name, fullscreen):
    """Starts the program on a desktop with a window manager, over the full
    screen or in a window (the manager places it; the first window it maps
    is its frame); (game, no launch figures)."""
    game = vh.Game(x, tools["harness"], exe, args=args, cwd=folder, env=env,
                   prefix=vh.network_namespace_prefix(),
                   stderr_path=os.path.join(folder, "stderr.txt"))
    try:
        game.wait_window(fullscreen=fullscreen, timeout=30)
    except vh.Failure as e:
        game.kill()
        raise BenchError("%s did not show on the managed desktop: %s %s"
                         % (name, e, game.stderr_text()))
    return game, {}


def one_run(x, tools, program, files, seconds, index, phases=("title", "idle", "keys"),
            args=(), fullscreen=None, env=None):
    """Starts `program` (copied with `files` into a fresh folder, with `env`
    added to its environment) and measures its launch (in a window) and
    `phases`; returns its figures. "paused" pauses the game with Escape after
    the other phases. `fullscreen` True or False: on a managed desktop, over
    the full screen or in a window; None: in a window, its launch timed."""
    folder = os.path.join(x.folder, "run-%d" % index)
    exe, program_env = vh.program_folder(folder, program, files, x.env)
    env = dict(program_env, **(env or {}))
    name = os.path.basename(program)
    game = None

    def said():
        return game.stderr_text().strip()
    try:
        if fullscreen is None:
            game, figures = launch(x, tools, exe, folder, env, args, name)
        else:
            game, figures = start_managed(x, tools, exe, folder, env, args, name, fullscreen)
        pid, xpid = game.proc.pid, x.proc.pid
        settle = min(SETTLE_S, seconds / 2)

        def measure(name, during=None, settle=settle):
            time.sleep(settle)
            before = Sample(pid, xpid)
            if during is None:
                time.sleep(seconds)
            else:
                during()
            after = Sample(pid, xpid)
            for key, value in phase_figures(before, after).items():
                figures[name + "_" + key] = value

        if "title" in phases:
            measure("title")
        # Help and the settings left open on the title: as quiet as the title.
        for screen, key in (("help", "F1"), ("settings", "F3")):
            if screen in phases:
                game.key(key)
                measure(screen)
                game.key("Escape")
        if "idle" in phases:
            game.key("j", "j", delay_ms=200)  # endless game
            measure("idle")
        if "idle10" in phases:
            game.key("j", "s", "j", delay_ms=200)  # ten-minute game
            measure("idle10")
        if "keys" in phases:
            presses = max(1, int(seconds * 1000 / KEY_INTERVAL_MS))
            # Left and right by turns: each press moves the piece and redraws.
            keys = ["a", "d"] * (presses // 2) + ["a"] * (presses % 2)
            measure("keys", lambda: game.key(*keys, delay_ms=KEY_INTERVAL_MS))
        if "paused" in phases:
            game.key("Escape")
            measure("paused", settle=PAUSE_SETTLE_S)
        if "latency" in phases:
            figures["key_to_picture"] = key_to_picture(x, tools, game, name)
        if phases:
            figures["peak_rss"] = status_kib(pid, "VmHWM") / 1024.0

        status = game.close_window()
        if status != 0:
            # The figures stand; a bad ending is reported beside them.
            log("warning: %s ended with status %d after the close: %s" % (name, status, said()))
        figures["exit_status"] = status
        return figures
    finally:
        if game is not None:
            game.kill()
        shutil.rmtree(folder, ignore_errors=True)


# A key that changes the picture and nothing else, and the box it changes:
# for the game, Down on the mode page moves the cursor between its two rows
# (the page is otherwise still); the reference repaints for any key
# (sdl_reference --on-key).
LATENCY_PRESSES = 20
LATENCY_PROBES = {
    "veldran": ("s", (115, 140, 13, 73)),
    "sdl_reference": ("a", (0, 0, 64, 64)),
}


def key_to_picture(x, tools, game, name):
    """The times in ms from an XTest key press to the first read-back of the
    window that shows its picture, LATENCY_PRESSES of them."""
    key, box = LATENCY_PROBES[name]
    if name == "veldran":
        game.key("j")  # the mode page
    time.sleep(SETTLE_S)
    said = subprocess.run([tools["key_to_picture"], game.window, *map(str, box), key,
                           str(LATENCY_PRESSES)], env=x.env, capture_output=True, text=True,
                          timeout=120)
    if said.returncode != 0:
        raise BenchError("key_to_picture on %s: %s" % (name, said.stderr.strip()))
    return [int(line) / 1000.0 for line in said.stdout.split()]


def report_latency(game_runs, ref_runs):
    """Prints the key-to-picture times of every press of every run; returns
    the number of missed targets."""
    game = [t for run in game_runs for t in run["key_to_picture"]]
    ref = [t for run in ref_runs for t in run["key_to_picture"]]
    limit = TARGETS["key_to_picture"]
    print("| figure | unit | game | reference | game/ref | target | |")
    print("|---|---|---:|---:|---:|---|---|")
    missed = 0
    for label, pick in (("median", statistics.median),
                        ("90th percentile", lambda v: statistics.quantiles(v, n=10)[-1]),
                        ("worst", max)):
        g, r = pick(game), pick(ref)
        ratio = g / r if r > 0 else float("inf")
        target, verdict = "", ""
        if label == "median":
            target = "<= %.2f x ref" % limit
            verdict = "ok" if ratio <= limit else "MISSED"
            missed += 0 if ratio <= limit else 1
        print("| key to picture, %s | ms | %.2f | %.2f | %.2f | %s | %s |"
              % (label, g, r, ratio, target, verdict))
    return missed


# --- callgrind --------------------------------------------------------------

def instructions_per_frame(frame_cost, operation, count, assets):
    with tempfile.TemporaryDirectory(prefix="veldran-callgrind-") as tmp:
        out = os.path.join(tmp, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--toggle-collect=veldran_measured_frames",
                        "--callgrind-out-file=" + out, frame_cost, operation, str(count), assets],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out) as f:
            for line in f:
                if line.startswith("totals:"):
                    return int(line.split()[1]) / count
    raise BenchError("callgrind wrote no totals for " + operation)


# --- the report -------------------------------------------------------------

ROWS = [
    # key, label, unit, format, target key, how the target reads
    ("launch", "launch to first mapped window", "ms", "%.0f", None, None),
    ("picture", "launch to first picture (the title on screen)", "ms", "%.0f", "picture",
     "x ref"),
    ("launch_cpu", "launch: its CPU time until the window", "ms", "%.0f", None, None),
    ("title_cpu", "title: CPU", "% core", "%.3f", "title_cpu", "max"),
    ("title_wakeups", "title: wake-ups", "/s", "%.1f", None, None),
    ("title_xcpu", "title: X server CPU", "% core", "%.3f", None, None),
    ("idle_cpu", "game, no input: CPU", "% core", "%.3f", "idle_cpu", "max"),
    ("idle_wakeups", "game, no input: wake-ups", "/s", "%.1f", "idle_wakeups", "max"),
    ("idle_xcpu", "game, no input: X server CPU", "% core", "%.3f", None, None),
    ("keys_cpu", "game, key every 100 ms: CPU", "% core", "%.3f", "keys_cpu", "max"),
    ("keys_wakeups", "game, key every 100 ms: wake-ups", "/s", "%.1f", None, None),
    ("keys_xcpu", "game, key every 100 ms: X server CPU", "% core", "%.3f", None, None),
    ("peak_rss", "peak resident memory (VmHWM)", "MiB", "%.1f", "peak_rss", "x ref"),
]

# The game's wake-ups where nothing happens, beside its CPU: the title, a
# paused game (from the runs with all phases) and a game left alone in each
# mode (the ten-minute one from runs of its own). The targets are the endless
# game's at its starting speed; the ten-minute game wakes for its clock's
# second as well, and is reported.
QUIET_ROWS = [
    # key, label, unit, format, target key
    ("title_wakeups", "title: wake-ups", "/s", "%.1f", None),
    ("help_wakeups", "help left open: wake-ups", "/s", "%.1f", None),
    ("help_cpu", "help left open: CPU", "% core", "%.3f", None),
    ("settings_wakeups", "settings left open: wake-ups", "/s", "%.1f", None),
    ("settings_cpu", "settings left open: CPU", "% core", "%.3f", None),
    ("paused_wakeups", "paused game: wake-ups", "/s", "%.1f", None),
    ("idle_wakeups", "endless game, no input: wake-ups", "/s", "%.1f", "idle_wakeups"),
    ("idle_cpu", "endless game, no input: CPU", "% core", "%.3f", "idle_cpu"),
    ("idle10_wakeups", "ten-minute game, no input: wake-ups", "/s", "%.1f", None),
    ("idle10_cpu", "ten-minute game, no input: CPU", "% core", "%.3f", None),
]


def report_quiet(game_runs, ten_runs):
    """Prints the game's figures where nothing happens; returns the number of
    missed targets."""
    missed = 0
    lines = ["| figure | unit | game | target | |", "|---|---|---:|---|---|"]
    for key, label, unit, fmt, target_key in QUIET_ROWS:
        values = [run[key] for run in game_runs + ten_runs if key in run]
        if not values:
            continue
        value = statistics.median(values)
        text = fmt % value
        if len(values) > 1:
            text += " (%s-%s)" % (fmt % min(values), fmt % max(values))
        target, verdict = "", ""
        if target_key:
            limit = TARGETS[target_key]
            target = "<= %g" % limit
            ok = value <= limit
            verdict = "ok" if ok else "MISSED"
            missed += 0 if ok else 1
        lines.append("| %s | %s | %s | %s | %s |" % (label, unit, text, target, verdict))
    print("\n".join(lines))
    return missed


def report(game_runs, ref_runs):
    """Prints the table of the figures of every run of each program (launches
    also come from runs without phases); returns the number of missed targets."""
    missed = 0
    lines = ["| figure | unit | game | reference | game/ref | target | |",
             "|---|---|---:|---:|---:|---|---|"]

    def cell(values, fmt):
        # The median, and the spread of the runs when there are several.
        text = fmt % statistics.median(values)
        if len(values) > 1:
            text += " (%s-%s)" % (fmt % min(values), fmt % max(values))
        return text

    for key, label, unit, fmt, target_key, kind in ROWS:
        game_values = [run[key] for run in game_runs if key in run]
        ref_values = [run[key] for run in ref_runs if key in run]
        game = statistics.median(game_values)
        ref = statistics.median(ref_values)
        ratio = game / ref if ref > 0 else float("inf")
        target, verdict = "", ""
        if target_key:
            limit = TARGETS[target_key]
            if kind == "x ref":
                target = "<= %.2f x ref" % limit
                ok = ratio <= limit
            else:
                target = "<= %g" % limit
                ok = game <= limit
            verdict = "ok" if ok else "MISSED"
            missed += 0 if ok else 1
        lines.append("| %s | %s | %s | %s | %.2f | %s | %s |"
                     % (label, unit, cell(game_values, fmt), cell(ref_values, fmt), ratio, target,
                        verdict))
    print("\n".join(lines))
    return missed


FULLSCREEN_ROWS = [
    # phase, label
    ("idle", "game, no input"),
    ("keys", "game, key every 100 ms"),
]


def report_fullscreen(full_runs, game_runs):
    """Prints the game over the full screen beside the windowed game; returns
    the number of missed targets."""
    missed = 0
    limit = TARGETS["fullscreen"]
    lines = ["| figure | unit | full screen | window | full/window | target | |",
             "|---|---|---:|---:|---:|---|---|"]

    def add(label, unit, fmt, full, window, target=""):
        full_value, window_value = statistics.median(full), statistics.median(window)
        ratio = full_value / window_value if window_value > 0 else float("inf")
        verdict = ""
        if target:
            verdict = "ok" if ratio <= limit else "MISSED"
        text = fmt % full_value
        if len(full) > 1:
            text += " (%s-%s)" % (fmt % min(full), fmt % max(full))
        lines.append("| %s | %s | %s | %s | %.2f | %s | %s |"
                     % (label, unit, text, fmt % window_value, ratio, target, verdict))
        return verdict == "MISSED"

    def values(runs, *keys):
        # The sum of the keys' figures in each run that has them (the windowed
        # game's launches alone have none).
        return [sum(run[key] for key in keys) for run in runs if all(key in run for key in keys)]

    for phase, label in FULLSCREEN_ROWS:
        for key, what, unit, fmt in (("cpu", "CPU", "% core", "%.3f"),
                                     ("wakeups", "wake-ups", "/s", "%.1f"),
                                     ("xcpu", "X server CPU", "% core", "%.3f")):
            add(label + ": " + what, unit, fmt, values(full_runs, phase + "_" + key),
                values(game_runs, phase + "_" + key))
        both = (phase + "_cpu", phase + "_xcpu")
        missed += add(label + ": CPU, the X server's included", "% core", "%.3f",
                      values(full_runs, *both), values(game_runs, *both),
                      "<= %.2f x window" % limit)
    add("peak resident memory (VmHWM)", "MiB", "%.1f", values(full_runs, "peak_rss"),
        values(game_runs, "peak_rss"))
    print("\n".join(lines))
    return missed


SOUND_ROWS = [
    # key, label, unit, format, how the target reads
    ("title_cpu", "title: CPU", "% core", "%.3f", "no more"),
    ("title_wakeups", "title: wake-ups", "/s", "%.1f", None),
    ("paused_cpu", "paused game: CPU", "% core", "%.3f", "no more"),
    ("paused_wakeups", "paused game: wake-ups", "/s", "%.1f", None),
    ("idle_cpu", "game, no input: CPU", "% core", "%.3f", "points"),
    ("idle_wakeups", "game, no input: wake-ups", "/s", "%.1f", None),
    ("keys_cpu", "game, key every 100 ms: CPU", "% core", "%.3f", "times"),
    ("keys_wakeups", "game, key every 100 ms: wake-ups", "/s", "%.1f", None),
    ("peak_rss", "peak resident memory (VmHWM)", "MiB", "%.1f", None),
]


def report_sound(sound_runs, game_runs):
    """Prints the game with its sound on beside the muted game; returns the
    number of missed targets."""
    missed = 0
    lines = ["| figure | unit | sound on | muted | on/muted | target | |",
             "|---|---|---:|---:|---:|---|---|"]
    for key, label, unit, fmt, kind in SOUND_ROWS:
        on_values = [run[key] for run in sound_runs if key in run]
        off_values = [run[key] for run in game_runs if key in run]
        on, off = statistics.median(on_values), statistics.median(off_values)
        ratio = on / off if off > 0 else (1.0 if on == 0 else float("inf"))
        target, ok = "", None
        if kind == "no more":
            # As far as the table shows: a stray wake-up is not a cost.
            target, ok = "<= muted", float(fmt % on) <= float(fmt % off)
        elif kind == "points":
            limit = TARGETS["sound_idle_points"]
            target, ok = "<= muted + %g" % limit, on <= off + limit
        elif kind == "times":
            limit = TARGETS["sound_keys"]
            target, ok = "<= %.1f x muted" % limit, on <= limit * off
        verdict = "" if ok is None else ("ok" if ok else "MISSED")
        missed += 1 if ok is False else 0
        text = fmt % on
        if len(on_values) > 1:
            text += " (%s-%s)" % (fmt % min(on_values), fmt % max(on_values))
        lines.append("| %s | %s | %s | %s | %.2f | %s | %s |"
                     % (label, unit, text, fmt % off, ratio, target, verdict))
    print("\n".join(lines))
    return missed


# --- main -------------------------------------------------------------------

def build(build_dir):
    # The bench preset of CMakePresets.json: Release, no tests.
    subprocess.run(["cmake", "--preset", "bench", "-S", SOURCE_DIR, "-B", build_dir], check=True,
                   stdout=sys.stderr)
    subprocess.run(["cmake", "--build", build_dir, "-j2", "--target", "veldran", "sdl_reference",
                    "first_map", "key_to_picture", "x_close", "game_facts", "frame_cost"],
                   check=True,
                   stdout=sys.stderr)


def built(build_dir, name):
    """A helper the benchmark builds itself, or the one the tests built."""
    return next((p for p in (os.path.join(build_dir, "bench", name),
                             os.path.join(build_dir, "tests", "e2e", name))
                 if os.path.exists(p)), name)


def find_tools(build_dir, game):
    tools = {
        "game": game or os.path.join(build_dir, "app", "veldran"),
        "tiles": os.path.join(SOURCE_DIR, "assets", "block.bmp"),
        "reference": os.path.join(build_dir, "bench", "sdl_reference"),
        "first_map": os.path.join(build_dir, "bench", "first_map"),
        "key_to_picture": os.path.join(build_dir, "bench", "key_to_picture"),
        "frame_cost": os.path.join(build_dir, "bench", "frame_cost"),
        "x_close": built(build_dir, "x_close"),
        "game_facts": built(build_dir, "game_facts"),
    }
    for name, path in tools.items():
        if not os.access(path, os.R_OK):
            raise BenchError("%s not found at %s (build it, or leave out --no-build)"
                             % (name, path))
    for program in ("Xvfb", "xdotool", "unshare"):
        if shutil.which(program) is None:
            raise BenchError(program + " is not installed")
    try:
        tools["harness"] = vh.Tools(tools["game"], tools["tiles"], tools["x_close"],
                                    tools["game_facts"])
    except vh.Failure as e:
        raise BenchError(str(e))
    return tools


def main():
    parser = argparse.ArgumentParser(prog="bench/desktop", description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=3,
                        help="runs of each program, alternating (default 3)")
    parser.add_argument("--quick", action="store_true",
                        help="a smoke run: one round, 2 s phases, few callgrind frames")
    parser.add_argument("--seconds", type=float, default=None,
                        help="length of each measured phase (default 10)")
    parser.add_argument("--launches", type=int, default=None,
                        help="extra launches of each program, alternating, measured for the "
                             "launch time only (default 10)")
    parser.add_argument("--build-dir", default=os.path.join(SOURCE_DIR, "build-bench"))
    parser.add_argument("--no-build", action="store_true", help="use the build folder as it is")
    parser.add_argument("--game", help="the game's executable (default: the build folder's)")
    parser.add_argument("--check", action="store_true", help="exit 3 when a target is missed")
    args = parser.parse_args()
    rounds = 1 if args.quick else args.rounds
    seconds = args.seconds or (2.0 if args.quick else 10.0)
    frames = 5 if args.quick else 20
    launches = args.launches if args.launches is not None else (2 if args.quick else 10)
    if rounds < 1 or seconds <= 0 or launches < 0:
        parser.error("--rounds and --seconds must be positive, --launches not negative")

    try:
        if not args.no_build:
            build(args.build_dir)
        tools = find_tools(args.build_dir, args.game)
        sheet = {tools["tiles"]: tools["harness"].facts.tile_sheet_name}
        game = (tools["game"], sheet)
        reference = (tools["reference"], {})
        x = start_x_server(tools["harness"])
        # The full screen needs a window manager that grants it.
        full_x = (start_x_server(tools["harness"], FULLSCREEN, window_manager=True)
                  if shutil.which("openbox") else None)
        try:
            log("X server on %s; warming up" % x.display)
            run_numbers = itertools.count()
            one_run(x, tools, *game, seconds, next(run_numbers), phases=(), args=MUTED)
            one_run(x, tools, *reference, seconds, next(run_numbers), phases=())
            if full_x:
                log("full-screen X server on %s with openbox; warming up" % full_x.display)
                one_run(full_x, tools, *game, seconds, next(run_numbers), phases=(),
                        args=["--fullscreen"] + MUTED, fullscreen=True)
            game_runs, ref_runs, full_runs, sound_runs, ten_runs = [], [], [], [], []
            managed_runs, game_latency, ref_latency = [], [], []
            runs_of = {"game": game_runs, "reference": ref_runs, "full screen": full_runs,
                       "game, key to picture": game_latency,
                       "reference, key to picture": ref_latency,
                       "window beside the full screen": managed_runs,
                       "game with sound": sound_runs, "ten-minute game": ten_runs}
            game_phases = ("title", "help", "settings", "idle", "keys", "paused")
            # Each round swaps the order, so a drift in the machine's load
            # falls on all alike. Launches alone are cheap, and a launch time
            # wanders the most: they get rounds of their own.
            schedule = [True] * rounds + [False] * launches
            for n, phased in enumerate(schedule):
                order = [("game", x, game,
                          {"args": MUTED, "phases": game_phases if phased else ()}),
                         ("reference", x, reference, {})]
                if phased:
                    order.append(("game, key to picture", x, game,
                                  {"args": MUTED, "phases": ("latency",)}))
                    order.append(("reference, key to picture", x, reference,
                                  {"args": ["--on-key"], "phases": ("latency",)}))
                    order.append(("game with sound", x, game,
                                  {"env": SOUND_ON, "phases": game_phases}))
                    order.append(("ten-minute game", x, game,
                                  {"args": MUTED, "phases": ("idle10",)}))
                if phased and full_x:
                    order.append(("full screen", full_x, game,
                                  {"args": ["--fullscreen"] + MUTED, "fullscreen": True,
                                   "phases": ("idle", "keys")}))
                    order.append(("window beside the full screen", full_x, game,
                                  {"args": ["--windowed", "--scale", "1"] + MUTED,
                                   "fullscreen": False, "phases": ("idle", "keys")}))
                for name, server, (program, files), how in (order if n % 2 == 0
                                                            else reversed(order)):
                    if phased:
                        log("round %d/%d: %s" % (n + 1, rounds, name))
                    how = dict({"phases": ("title", "idle", "keys") if phased else ()}, **how)
                    runs_of[name].append(one_run(server, tools, program, files, seconds,
                                                 next(run_numbers), **how))
            log("%d launches of each" % len(game_runs))
        finally:
            x.close()
            if full_x:
                full_x.close()

        print("Desktop benchmark: %d round(s) of %g s phases and %d launches of each program;"
              " medians (lowest-highest run); Xvfb %dx%dx24, no window manager"
              % ((rounds, seconds, rounds + launches) + SCREEN))
        print()
        missed = report(game_runs, ref_runs)
        print()
        print("Where nothing happens: the game's wake-ups (context switches of all its "
              "threads) and CPU")
        print()
        missed += report_quiet(game_runs, ten_runs)
        print()
        print("A key to its picture: an XTest key press to the first read-back of the window "
              "from the X server that shows its picture, %d presses a run (the game's cursor on "
              "its mode page; the reference repainting for each key, sdl_reference --on-key)"
              % LATENCY_PRESSES)
        print()
        missed += report_latency(game_latency, ref_latency)
        print()
        if full_x:
            print("The game over the full screen (--fullscreen): Xvfb %dx%dx24 with openbox, the "
                  "picture at scale 4; beside it the same game in a window at scale 1 on the same "
                  "X server, whose own CPU (openbox, the large screen) weighs on both alike"
                  % FULLSCREEN)
            print()
            missed += report_fullscreen(full_runs, managed_runs)
        else:
            print("openbox is not installed: no full-screen figures")
        print()
        print("The game with its sound on (SDL's disk driver writing to /dev/null) beside the "
              "muted game above; the pause measured from %g s after Escape" % PAUSE_SETTLE_S)
        print()
        missed += report_sound(sound_runs, game_runs)
        for name, runs in (("game", game_runs), ("reference", ref_runs),
                           ("full screen", full_runs), ("game with sound", sound_runs),
                           ("ten-minute game", ten_runs)):
            bad = [run["exit_status"] for run in runs if run["exit_status"] != 0]
            if bad:
                print("%s: %d of %d runs ended with a non-zero status (%s) after the close"
                      % (name, len(bad), len(runs), ", ".join(map(str, bad))))
        print()
        if shutil.which("valgrind") is None:
            print("valgrind is not installed: no instruction counts")
        else:
            log("callgrind: %d frames of each kind" % frames)
            assets = os.path.dirname(os.path.abspath(tools["tiles"]))
            print("| one frame of the game window (callgrind) | instructions |")
            print("|---|---:|")
            for operation, label in (("text-tick", "tick that only redraws the texts"),
                                     ("full-redraw", "full redraw")):
                count = instructions_per_frame(tools["frame_cost"], operation, frames, assets)
                print("| %s (`%s`) | %s |" % (label, operation, format(round(count), ",")))
        sys.stdout.flush()
        if missed:
            log("%d target(s) missed" % missed)
        return 3 if args.check and missed else 0
    except (BenchError, subprocess.CalledProcessError, subprocess.TimeoutExpired, OSError) as e:
        log("bench/desktop: %s" % e)
        return 1


if __name__ == "__main__":
    sys.exit(main())
