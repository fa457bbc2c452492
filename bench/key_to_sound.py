"""How soon a key is heard while the sound device is open, beside a bare SDL2
program, on a real sound server.

Starts a private Xvfb and a PulseAudio server with a null sink, records the
sink's monitor all along (each chunk stamped as it arrives), and in
alternating rounds plays keys to the game on its mode page (S moves the
cursor: a 22 ms click) and to the reference program (bench/sdl_click.cpp: an
SDL2 window and a device open all along, 512-sample buffers, which clicks at
the head of the next buffer after a key). Keys go through XTest a random
150-350 ms apart, so the device stays open between them and they fall on
every moment of a buffer; the first of each round, which opens the game's
device, is left out. A key's figure is from the XTest call to the first
recorded sample of its sound, on a clock taken from the recorder's earliest
arrivals: the recorder's own delay is in both programs' figures alike, and
the game's above the reference's is what counts.

Underruns: no key's sound may have a run of silence (1 ms of samples within
2 of zero) inside its clip.

In each round the game is also left alone in a new endless game on the same
server for --idle-seconds (15 by default, before the board can fill): its
wake-ups (context switches of all its threads) a second, the sound of its
landings included.

Usage: bench/desktop --key-to-sound [--rounds N] [--keys N] [--idle-seconds S]
                     [--build-dir DIR] [--no-build] [--game PATH]
Exit status 0 when everything was measured (a missed target is printed),
1 when a run failed.
"""

import argparse
import ctypes
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import veldran_harness as vh

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RATE = vh.pulse.RECORD_RATE
HEARD = 300                 # a recorded sample this far from zero is sound
SILENT = 2                  # ...and this near it, silence
GAP = RATE // 1000          # a run of silence this long inside a clip is a gap
GAME_CLICK_MS = 22          # the cursor's clip
REFERENCE_CLICK_MS = 25
LATEST_S = 0.4              # a sound later than this after its key is none of its
TARGET_MEDIAN_MS = 20.0     # the game's median above the reference's, at most
TARGET_WORST_MS = 40.0      # ...and its worst above the reference's worst


class BenchError(Exception):
    pass


def log(*words):
    print(*words, file=sys.stderr, flush=True)


class XTest:
    """Keys straight through libXtst, stamped at the call: no program
    started per key."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise BenchError("cannot open the X display " + display)

    def press(self, name):
        """Presses and releases key `name`; the moment of the press."""
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        moment = time.monotonic()
        self.x11.XFlush(self.display)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 30)
        self.x11.XSync(self.display, 0)
        return moment

    def close(self):
        self.x11.XCloseDisplay(self.display)


def heard_after(samples, clock, moment):
    """The first recorded sample at or after `moment` that is sound, or None."""
    index = max(0, int((moment - clock(0)) * RATE))
    for i in range(index, min(len(samples), index + int(LATEST_S * RATE))):
        if abs(samples[i]) >= HEARD:
            return i
    return None


def judge(samples, clock, moments, click_ms):
    """For each key: its delay in ms, and whether its sound had a gap."""
    delays, gaps, sounds = [], 0, 0
    for moment in moments:
        start = heard_after(samples, clock, moment)
        if start is None:
            raise BenchError("a key at %.3f was never heard" % moment)
        delays.append(1000.0 * (clock(start) - moment))
        sounds += 1
        # Inside the clip, short of its fading end.
        end = start + int((click_ms - 4) * RATE / 1000)
        run = 0
        for s in samples[start:end]:
            run = run + 1 if abs(s) <= SILENT else 0
            if run >= GAP:
                gaps += 1
                break
    return delays, gaps


def start(x, program, env, title, folder):
    """Starts `program` and points the keys at its window; the process and
    the keys."""
    proc = subprocess.Popen([*vh.network_namespace_prefix(), program], cwd=folder,
                            env=dict(x.env, **env), stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(folder, "stderr.txt"), "wb"))
    xtest = None
    try:
        window = vh.wait_until(
            "the window of " + title,
            lambda: x.xdotool("search", "--onlyvisible", "--name", "^%s$" % title).split(),
            timeout=30)[0]
        _, (w, h) = x.window_geometry(window)
        origin, _ = x.window_geometry(window)
        x.xdotool("mousemove", str(origin[0] + w // 2), str(origin[1] + h // 2))
        x.xdotool("windowfocus", window)
        xtest = XTest(x.display)
        return proc, xtest
    except BaseException:
        proc.kill()
        proc.wait()
        if xtest:
            xtest.close()
        raise


def play_keys(xtest, key, keys, rng):
    moments = []
    for _ in range(keys):
        moments.append(xtest.press(key))
        time.sleep(rng.uniform(0.15, 0.35))
    return moments


def close_program(x, proc, window_title):
    ids = x.xdotool("search", "--onlyvisible", "--name", "^%s$" % window_title).split()
    for window in ids:
        x.xdotool("windowclose", window)
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def left_alone(x, tools, game_exe, env, tmp, seconds):
    """An endless game left alone: its wake-ups a second, and the sounds it
    played (from its sound log)."""
    folder = tmp
    exe, program_env = vh.program_folder(folder, game_exe,
                                         {tools.tiles: tools.facts.tile_sheet_name}, {})
    sound_log = os.path.join(folder, "sounds.log")
    run_env = dict(env, HOME=program_env["HOME"], XDG_CONFIG_HOME=program_env["XDG_CONFIG_HOME"],
                   VELDRAN_SOUND_LOG=sound_log)
    proc, xtest = start(x, exe, run_env, tools.facts.title, os.path.dirname(exe))
    try:
        time.sleep(1.0)
        for key in ("j", "j"):  # the mode page, an endless game
            xtest.press(key)
            time.sleep(0.2)
        time.sleep(2.0)  # the start's sound played out, the device shut
        before, begun = vh.context_switches(proc.pid), time.monotonic()
        time.sleep(seconds)
        wakeups = (vh.context_switches(proc.pid) - before) / (time.monotonic() - begun)
    finally:
        xtest.close()
        close_program(x, proc, tools.facts.title)
    sounds = []
    if os.path.exists(sound_log):
        with open(sound_log) as f:
            sounds = [line.split()[1] for line in f if len(line.split()) >= 2][2:]
    return {"wakeups": wakeups, "sounds": sounds}


def summary(values):
    return statistics.median(values), max(values), min(values)


def main():
    parser = argparse.ArgumentParser(prog="bench/desktop --key-to-sound",
                                     description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=2,
                        help="rounds of each program, alternating (default 2)")
    parser.add_argument("--keys", type=int, default=40, help="keys a round (default 40)")
    parser.add_argument("--build-dir", default=os.path.join(SOURCE_DIR, "build-bench"))
    parser.add_argument("--no-build", action="store_true", help="use the build folder as it is")
    parser.add_argument("--game", help="the game's executable (default: the build folder's)")
    parser.add_argument("--idle-seconds", type=float, default=15.0,
                        help="the game left alone for its wake-ups in each round (default 15; "
                             "0: not)")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if args.rounds < 1 or args.keys < 2:
        parser.error("--rounds must be positive and --keys at least 2")
    for program in ("Xvfb", "xdotool", "pulseaudio", "pactl", "parec"):
        if shutil.which(program) is None:
            log("bench/desktop --key-to-sound: %s is not installed" % program)
            return 1
    try:
        if not args.no_build:
            subprocess.run(["cmake", "--preset", "bench", "-S", SOURCE_DIR, "-B", args.build_dir],
                           check=True, stdout=sys.stderr)
            subprocess.run(["cmake", "--build", args.build_dir, "-j2", "--target", "veldran",
                            "sdl_click", "x_close", "game_facts"], check=True, stdout=sys.stderr)
        build = args.build_dir
        game_exe = args.game or os.path.join(build, "app", "veldran")
        click_exe = os.path.join(build, "bench", "sdl_click")
        helper = [next(p for p in (os.path.join(build, "bench", n),
                                   os.path.join(build, "tests", "e2e", n)) if os.path.exists(p))
                  for n in ("x_close", "game_facts")]
        tools = vh.Tools(game_exe, os.path.join(SOURCE_DIR, "assets", "block.bmp"), *helper)
        rng = random.Random(args.seed)
        tmp = tempfile.mkdtemp(prefix="veldran-sound-bench-")
        x = vh.XServer(vh.DEFAULT_SCREEN, facts=tools.facts, prefix="veldran-bench-")
        server = vh.PulseServer(tmp).start()
        recorder = vh.MonitorRecorder(server)
        env = dict(server.env, SDL_AUDIODRIVER="pulseaudio")
        env.pop("SDL_VIDEODRIVER", None)
        results = {"game": [], "reference": []}
        idle = []
        gaps = {"game": 0, "reference": 0}
        try:
            recorder.wait_data(timeout=20)
            time.sleep(2.5)  # its first data come late, and in a burst
            for n in range(args.rounds):
                order = ["game", "reference"] if n % 2 == 0 else ["reference", "game"]
                for name in order:
                    folder = os.path.join(tmp, "%s-%d" % (name, n))
                    if name == "game":
                        exe, program_env = vh.program_folder(
                            folder, game_exe, {tools.tiles: tools.facts.tile_sheet_name}, {})
                        run_env = dict(env, HOME=program_env["HOME"],
                                       XDG_CONFIG_HOME=program_env["XDG_CONFIG_HOME"])
                        title, key, click = tools.facts.title, "s", GAME_CLICK_MS
                    else:
                        os.makedirs(folder)
                        exe, run_env, title, key, click = (click_exe, env, "sdl_click", "space",
                                                           REFERENCE_CLICK_MS)
                    log("round %d/%d: %s" % (n + 1, args.rounds, name))
                    proc, xtest = start(x, exe, run_env, title, os.path.dirname(exe))
                    try:
                        time.sleep(1.0)  # the title up, the keys taken
                        if name == "game":
                            xtest.press("j")  # the mode page; its sound opens the device
                            time.sleep(0.3)
                        moments = play_keys(xtest, key, args.keys, rng)
                        time.sleep(1.5)
                    finally:
                        xtest.close()
                        close_program(x, proc, title)
                    samples = recorder.samples()
                    delays, found_gaps = judge(samples, recorder.clock(), moments[1:], click)
                    results[name] += delays
                    gaps[name] += found_gaps
                if args.idle_seconds > 0:
                    log("round %d/%d: the game left alone for %g s"
                        % (n + 1, args.rounds, args.idle_seconds))
                    idle.append(left_alone(x, tools, game_exe, env,
                                           os.path.join(tmp, "alone-%d" % n), args.idle_seconds))
        finally:
            recorder.close()
            server.close()
            x.close()
            shutil.rmtree(tmp, ignore_errors=True)
    except (BenchError, vh.Failure, subprocess.CalledProcessError, OSError) as e:
        log("bench/desktop --key-to-sound: %s" % e)
        return 1

    game, ref = summary(results["game"]), summary(results["reference"])
    print("Key to sound while the device is open, on PulseAudio (null sink, recorded from its "
          "monitor): %d round(s) of %d keys of each program; ms from the XTest call to the "
          "first recorded sample" % (args.rounds, args.keys))
    print()
    print("| program | median | worst | best | sounds with a gap |")
    print("|---|---:|---:|---:|---:|")
    for label, figures, name in (("game (the mode cursor)", game, "game"),
                                 ("sdl_click (512-sample buffers)", ref, "reference")):
        print("| %s | %.1f | %.1f | %.1f | %d of %d |"
              % (label, figures[0], figures[1], figures[2], gaps[name], len(results[name])))
    if idle:
        rates = [run["wakeups"] for run in idle]
        played = [name for run in idle for name in run["sounds"]]
        print()
        print("The game left alone in an endless game, %d x %g s: %.2f wake-ups a second "
              "(%.2f-%.2f), %d sounds (%s)"
              % (len(idle), args.idle_seconds, statistics.median(rates), min(rates), max(rates),
                 len(played), ", ".join(sorted(set(played)))))
    above_median, above_worst = game[0] - ref[0], game[1] - ref[1]
    print()
    print("The game above the reference: median %+.1f ms (target <= %g), worst %+.1f ms "
          "(target <= %g): %s"
          % (above_median, TARGET_MEDIAN_MS, above_worst, TARGET_WORST_MS,
             "ok" if above_median <= TARGET_MEDIAN_MS and above_worst <= TARGET_WORST_MS
             else "MISSED"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
