#!/usr/bin/env python3
"""The game's sound, heard through SDL's disk driver in a virtual X server.

SDL_AUDIODRIVER=disk writes everything the device plays to SDL_DISKAUDIOFILE,
which the driver opens anew, and empties, at each opening of the device; here
it is a FIFO that the test reads all along, so every opening's samples arrive
in order, with the moment they came. While the device is open the driver
writes a buffer every 23 ms, silence included: nothing arriving means the
device is shut. Each scenario has an X server of its own, and each game its
own network namespace where that can be had.
  sound_e2e.py --list
  sound_e2e.py --game BIN --tiles BMP --x-close BIN --facts BIN NAME
"""

import array
import glob
import os
import select
import socket
import sys
import threading
import time

import veldran_harness as vh
from veldran_harness import (
    check, cursor_at, falling_piece, piece_cells, start_game_from_title, title_page0,
    wait_until)

RATE = 22050            # samples a second, one channel of 16 bits
KNEE = int(0.6 * 32767)  # no clip alone goes beyond the mixer's knee
HEARD = 300             # a sample this far from zero is sound, not silence
QUIET_S = 0.5           # the device closes this long after the last sound...
CLOSES_WITHIN_S = 3.0   # ...and surely within this
ENDS_IN = 20

scenario = vh.Scenarios(__doc__, own_network=True)


class AudioTap:
    """A FIFO for the disk driver, read on a thread of its own. A writer end
    held open here keeps the FIFO from ending between two openings of the
    device, so the reader sleeps instead of spinning on the end of file."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "sound.fifo")
        os.mkfifo(self.path)
        self.read_fd = os.open(self.path, os.O_RDONLY | os.O_NONBLOCK)
        self.keep_fd = os.open(self.path, os.O_WRONLY)
        self.arrivals = []  # (monotonic seconds, bytes)
        self.lock = threading.Lock()
        self.stopping = False
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while not self.stopping:
            if not select.select([self.read_fd], [], [], 0.05)[0]:
                continue
            try:
                data = os.read(self.read_fd, 1 << 16)
            except BlockingIOError:
                continue
            with self.lock:
                self.arrivals.append((time.monotonic(), data))

    def env(self, desktop, **more):
        return dict(desktop.env, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=self.path, **more)

    def bytes_since(self, moment=0.0):
        with self.lock:
            return b"".join(data for t, data in self.arrivals if t >= moment)

    def last_arrival(self):
        with self.lock:
            return self.arrivals[-1][0] if self.arrivals else None

    def samples_since(self, moment=0.0):
        raw = self.bytes_since(moment)
        samples = array.array("h")
        samples.frombytes(raw[:len(raw) // 2 * 2])
        if sys.byteorder != "little":
            samples.byteswap()
        return samples

    def heard_since(self, moment):
        return any(abs(s) >= HEARD for s in self.samples_since(moment))

    def wait_heard(self, what, moment, timeout=5):
        wait_until(what + " to be heard", lambda: self.heard_since(moment), timeout=timeout)

    def wait_shut(self, what, since=None, timeout=CLOSES_WITHIN_S + 2):
        """Waits until the device has written nothing for half a second: it is
        shut. How long after `since` (by default, now) it went on writing, in
        seconds."""
        since = time.monotonic() if since is None else since

        def shut():
            last = self.last_arrival()
            return last is None or time.monotonic() - last > 0.5
        wait_until("the device to close after " + what, shut, timeout=timeout)
        last = self.last_arrival()
        return (last - since) if last and last > since else 0.0

    def close(self):
        self.stopping = True
        self.thread.join(timeout=5)
        os.close(self.keep_fd)
        os.close(self.read_fd)


class SoundLog:
    """What the game queued, from the file VELDRAN_SOUND_LOG names: one line
    a sound the sound thread took, "MS NAME" on the monotonic clock, with
    " unheard" while it had no device. It says what the game did however a
    busy machine spaced the keys or the samples."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "sounds.log")

    def env(self):
        return {"VELDRAN_SOUND_LOG": self.path}

    def entries(self, moment=0.0):
        """(seconds, name, heard) of each sound taken from `moment` on."""
        if not os.path.exists(self.path):
            return []
        found = []
        with open(self.path) as f:
            for line in f:
                words = line.split()
                if len(words) >= 2 and line.endswith("\n"):
                    at = int(words[0]) / 1000.0
                    if at >= moment:
                        found.append((at, words[1], words[2:] != ["unheard"]))
        return found

    def names(self, moment=0.0):
        return [name for _, name, _ in self.entries(moment)]

    def wait_count(self, what, count, moment=0.0, timeout=10):
        """Waits until `count` sounds were taken since `moment`."""
        wait_until(what, lambda: len(self.entries(moment)) >= count, timeout=timeout)
        return self.entries(moment)


def sounds(samples, gap=int(0.02 * RATE)):
    """The stretches of sound in `samples`: (start, length, peak), a stretch
    ending where `gap` samples in a row are silence."""
    found = []
    start = last = None
    peak = 0
    for i, s in enumerate(samples):
        if abs(s) >= HEARD:
            if start is None or i - last > gap:
                if start is not None:
                    found.append((start, last + 1 - start, peak))
                start, peak = i, 0
            last = i
            peak = max(peak, abs(s))
    if start is not None:
        found.append((start, last + 1 - start, peak))
    return found


def ms(samples):
    return 1000.0 * samples / RATE


def started(desktop, tap, args=(), log=None, **env):
    if log:
        env.update(log.env())
    game = desktop.start_game(env=tap.env(desktop, **env), args=args).wait_window()
    desktop.wait_screen("title page 0", title_page0)
    return game


def closed(game):
    check(game.close_window() == 0, "the close failed: " + game.stderr_text())


def own_lines(game):
    """The game's own lines on standard error (SDL's disk driver says it is
    in use, which is no line of ours)."""
    return [line for line in game.stderr_text().splitlines()
            if line and not line.startswith("CRITICAL:")]


def section(text, name):
    entries, current = {}, None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("["):
            current = line.strip("[]").lower()
        elif current == name.lower() and "=" in line:
            key, value = line.split("=", 1)
            entries[key.strip()] = value.strip()
    return entries


# --- scenarios --------------------------------------------------------------

@scenario()
def keys_are_heard(desktop):
    """The idle title writes nothing; each key that does something is heard,
    levels below the mixer's knee; half a second after the last sound the
    device closes."""
    tap = AudioTap(desktop.tmp)
    log = SoundLog(desktop.tmp)
    try:
        game = started(desktop, tap, log=log)
        time.sleep(1.5)
        check(tap.bytes_since() == b"", "the idle title wrote %d bytes" % len(tap.bytes_since()))
        moment = time.monotonic()
        game.key("j")
        desktop.wait_screen("the mode page", cursor_at(140))
        tap.wait_heard("the title's confirm", moment)
        # Timed from the moment the game took the sound, not from the key,
        # which a busy machine may deliver late. Its last buffer may be
        # written up to one buffer (23 ms) before it closes.
        took = log.wait_count("the confirm in the log", 1, moment)[0][0]
        lasted = tap.wait_shut("the confirm", since=took)
        check(QUIET_S - 0.1 <= lasted < CLOSES_WITHIN_S,
              "the device wrote on for %.2f s after the sound" % lasted)
        confirm = sounds(tap.samples_since(moment))
        check(len(confirm) == 1 and 100 < ms(confirm[0][1]) < 160,
              "the confirm sounded as %s" % confirm)

        # Each key's sound is in the log before the next key goes: what the
        # game queued for it is its own, however the machine runs.
        moment = time.monotonic()
        game.key("j")
        game.wait_picture("a falling piece", falling_piece)
        keys = ("a", "d", "d", "j", "w")
        expected = ["confirm", "move", "move", "move", "rotate", "hard-landing"]
        log.wait_count("the start's sound", 1, moment)
        for count, key in enumerate(keys, start=2):
            game.key(key)
            names = [name for _, name, _ in log.wait_count("the sound of key " + key, count,
                                                           moment)]
            # Which window had the keys, for whoever reads the failure.
            check(names[count - 1] == expected[count - 1],
                  "key %s: the game queued %s; the focus on %s, the game's window %s"
                  % (key, names, desktop.xdotool("getwindowfocus"), game.window))
        tap.wait_shut("the game's keys")
        taken = log.entries(moment)
        # The drop's landing may make a set (the digits are the dice's), and
        # chime after its thud.
        check([name for _, name, _ in taken[:6]] == expected
              and all(name.startswith(("erase", "sevens", "speed-up")) for _, name, _ in taken[6:]),
              "the game queued %s for six keys" % [name for _, name, _ in taken])
        check(all(heard for _, _, heard in taken), "sounds unheard: %s" % taken)
        heard = sounds(tap.samples_since(moment))
        check(heard, "nothing was heard of six keys")
        # Alone, a sound stays below the mixer's knee; the drop's thud may meet
        # the chime of a set its landing makes, and mixed they only bend
        # towards full scale, never reach it.
        check(all(peak <= KNEE + 1 for _, _, peak in heard[:-1]),
              "a sound beyond the knee: %s" % heard)
        check(heard[-1][2] < 32767, "the drop's sound clipped: %s" % heard)
        thud = max(heard, key=lambda h: h[1])
        check(ms(thud[1]) >= 150, "no hard drop's thud among %s" % heard)
        closed(game)
        check(own_lines(game) == [], "the game said: %s" % own_lines(game))
    finally:
        tap.close()


@scenario()
def m_silences_and_brings_the_sound_back(desktop):
    tap = AudioTap(desktop.tmp)
    log = SoundLog(desktop.tmp)
    try:
        game = started(desktop, tap, log=log)
        game.key("m", "j", "s")
        desktop.wait_screen("the cursor at ten minutes", cursor_at(200))
        time.sleep(1.0)
        check(tap.bytes_since() == b"", "muted keys opened the device")
        moment = time.monotonic()
        game.key("m")
        tap.wait_heard("the click of the unmute", moment)
        moment = time.monotonic()
        game.key("s")
        desktop.wait_screen("the cursor at endless", cursor_at(140))
        tap.wait_heard("the cursor", moment)
        # Muted in the middle of a sound: it stops, and the device closes at
        # once, timed from the moment the sound thread took the silence.
        game.key("j")
        game.wait_picture("a falling piece", falling_piece)
        moment = time.monotonic()
        game.key("w")
        log.wait_count("the drop's sound", 1, moment)
        game.key("m")
        wait_until("the silence", lambda: "silence" in log.names(moment))
        silenced = next(at for at, name, _ in log.entries(moment) if name == "silence")
        check(tap.wait_shut("the mute", since=silenced, timeout=10) < 0.5,
              "the device stayed open after M")
        moment = time.monotonic()
        game.key("a", "d", "j")
        time.sleep(1.0)
        check(not tap.heard_since(moment), "keys were heard while muted")
        closed(game)
        check(section(desktop.read_settings(), "Sound").get("Mute") == "1",
              "Mute=1 not written: %s" % desktop.read_settings())
    finally:
        tap.close()


@scenario()
def mute_is_kept(desktop):
    """Mute=1 stays from one run to the next; --mute mutes one run and
    changes nothing kept."""
    tap = AudioTap(desktop.tmp)
    try:
        desktop.write_settings("[Sound]\nMute=1\n")
        game = started(desktop, tap)
        game.key("j", "s", "s", "j")
        game.wait_picture("a falling piece", falling_piece)
        game.key("a", "w")
        time.sleep(1.0)
        check(tap.bytes_since() == b"", "the muted game opened the device")
        closed(game)
        check(section(desktop.read_settings(), "Sound").get("Mute") == "1", "Mute=1 lost")

        desktop.write_settings("[Sound]\nMute=0\n")
        game = started(desktop, tap, args=["--mute"])
        game.key("j", "s")
        time.sleep(1.0)
        check(tap.bytes_since() == b"", "the game started with --mute opened the device")
        closed(game)
        check(desktop.read_settings().startswith("[Sound]\nMute=0\n"),
              "--mute changed the settings: %s" % desktop.read_settings())
    finally:
        tap.close()


@scenario()
def volume(desktop):
    """Volume=0 is silent, without a device; Volume=50 plays a quarter as loud
    as full volume, the same clip."""
    tap = AudioTap(desktop.tmp)
    try:
        desktop.write_settings("[Sound]\nVolume=0\n")
        game = started(desktop, tap)
        game.key("j", "s", "s")
        time.sleep(1.0)
        check(tap.bytes_since() == b"", "Volume=0 opened the device")
        closed(game)
        peaks = {}
        for level in ("100", "50"):
            desktop.write_settings("[Sound]\nVolume=%s\n" % level)
            game = started(desktop, tap)
            moment = time.monotonic()
            game.key("j")
            tap.wait_heard("the confirm at volume " + level, moment)
            tap.wait_shut("the confirm")
            peaks[level] = max(abs(s) for s in tap.samples_since(moment))
            closed(game)
        check(abs(peaks["50"] * 4 - peaks["100"]) <= 8,
              "peaks %d at 100 and %d at 50" % (peaks["100"], peaks["50"]))
        desktop.write_settings("[Sound]\nVolume=loud\n")
        game = started(desktop, tap)
        closed(game)
        said = own_lines(game)
        check(len(said) == 1 and "Volume" in said[0] and "full volume" in said[0],
              "a bad Volume said: %s" % said)
        check("Volume=loud" in desktop.read_settings(), "the bad entry was not left as it was")
    finally:
        tap.close()


@scenario()
def no_audio_driver(desktop):
    """No device at all: one line says so, and the game plays on silently and
    ends with status 0."""
    game = desktop.start_game(env=dict(desktop.env, SDL_AUDIODRIVER="nosuchdriver"))
    game.wait_window()
    start_game_from_title(game)
    before = game.wait_picture("a falling piece", falling_piece)
    game.key("a")
    wait_until("the piece to move", lambda: piece_cells(game.picture()) != piece_cells(before))
    game.key("d", "j", "w")
    time.sleep(0.5)
    closed(game)
    said = [line for line in game.stderr_text().splitlines() if line]
    check(len(said) == 1 and "no sound" in said[0], "without a driver the game said: %s" % said)


@scenario()
def sound_server_that_never_answers(desktop):
    """A PulseAudio server that takes the connection and never answers (the
    library waits half a minute for it): the window never waits with it,
    and the game ends at once when closed."""
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    path = os.path.join(desktop.tmp, "pulse.socket")
    server.bind(path)
    server.listen(8)
    accepted = []
    stop = threading.Event()

    def accept():
        server.settimeout(0.1)
        while not stop.is_set():
            try:
                accepted.append(server.accept()[0])
            except socket.timeout:
                pass
    thread = threading.Thread(target=accept, daemon=True)
    thread.start()
    try:
        env = dict(desktop.env, SDL_AUDIODRIVER="pulseaudio", PULSE_SERVER="unix:" + path)
        game = desktop.start_game(env=env).wait_window()
        desktop.wait_screen("title page 0", title_page0)
        game.key("j")  # the first sound starts the audio
        desktop.wait_screen("the mode page", cursor_at(140))
        game.key("s")
        desktop.wait_screen("the cursor at ten minutes", cursor_at(200))
        game.key("j")
        # Well within the half minute the library would hold a window that
        # waited with it, however busy the machine.
        before = game.wait_picture("a falling piece", falling_piece, timeout=10)
        game.key("a")
        wait_until("the piece to move", lambda: piece_cells(game.picture()) != piece_cells(before),
                   timeout=10)
        check(accepted, "the game never asked the sound server: the check proves nothing")
        begun = time.monotonic()
        closed(game)
        check(time.monotonic() - begun < 5, "the close took %.1f s" % (time.monotonic() - begun))
    finally:
        stop.set()
        thread.join(timeout=5)
        for connection in accepted:
            connection.close()
        server.close()


@scenario()
def sound_comes_back_after_its_server_restarts(desktop):
    """A real PulseAudio server killed while a sound plays, and started again
    on the same socket: the keys meanwhile are unheard, a key after the
    restart is heard, and the game says once that the sound went and once
    that it is back."""
    server = vh.PulseServer(desktop.tmp).start()
    log = SoundLog(desktop.tmp)
    try:
        env = dict(desktop.env, SDL_AUDIODRIVER="pulseaudio", **server.env, **log.env())
        game = desktop.start_game(env=env).wait_window()
        desktop.wait_screen("title page 0", title_page0)
        game.key("j")
        desktop.wait_screen("the mode page", cursor_at(140))
        wait_until("the game's stream on the server", server.streams)
        game.key("s")
        log.wait_count("the cursor's sound", 2)
        server.kill()
        # Keys while the server is away: the first finds the device broken.
        for at in (140, 200):
            game.key("s")
            desktop.wait_screen("the cursor to move", cursor_at(at))
        taken = log.wait_count("the sounds while the server is away", 4)
        check(not any(heard for _, _, heard in taken[2:]),
              "sounds heard with no server: %s" % taken)
        server.start()
        # The game tries again a second after its last try at most.
        last_try = taken[-1][0]
        wait_until("a second since the last try", lambda: time.monotonic() > last_try + 1.05,
                   timeout=5)
        game.key("s")
        desktop.wait_screen("the cursor to move", cursor_at(140))
        taken = log.wait_count("the sound after the restart", 5)
        check(taken[4][2], "the key after the restart is unheard: %s" % taken)
        wait_until("the game's stream on the restarted server", server.streams, timeout=5)
        closed(game)
        said = own_lines(game)
        check(len(said) == 2 and "no sound: " in said[0]
              and said[1].endswith(": the sound is back"),
              "the game said: %s" % said)
    finally:
        server.close()


@scenario()
def replays_sound_and_checks_are_silent(desktop):
    """--replay sounds like the game it shows; --verify-replay never opens a
    device."""
    tap = AudioTap(desktop.tmp)
    try:
        game = started(desktop, tap, args=["--mute"])
        start_game_from_title(game)
        game.wait_picture("a falling piece", falling_piece)
        game.key("a", "j", "w", delay_ms=200)
        time.sleep(0.3)
        closed(game)  # kept as an unfinished replay
        replays = glob.glob(os.path.join(desktop.game_dir, "replays", "*.vreplay"))
        check(len(replays) == 1, "replays kept: %s" % replays)

        checker = desktop.start_game(env=tap.env(desktop), args=["--verify-replay", replays[0]])
        check(checker.exit_status("the check") == 0, "the check failed: " + checker.stderr_text())
        time.sleep(0.5)
        check(tap.bytes_since() == b"", "--verify-replay opened the device")

        moment = time.monotonic()
        log = SoundLog(desktop.tmp)
        viewer = desktop.start_game(env=tap.env(desktop, **log.env()),
                                    args=["--replay", replays[0]])
        viewer.wait_window()
        # The start's confirm, the move, the turn and the drop's thud, as the
        # game queued them: a busy machine may run them together in the air.
        log.wait_count("the replay's sounds", 4, moment, timeout=20)
        tap.wait_shut("the replay's sounds")
        names = log.names(moment)
        check(names[:4] == ["confirm", "move", "rotate", "hard-landing"]
              and all(name.startswith(("erase", "sevens", "speed-up")) for name in names[4:]),
              "the replay queued %s" % names)
        heard = sounds(tap.samples_since(moment))
        check(heard and max(ms(length) for _, length, _ in heard) >= 150,
              "the replay sounded as %s" % heard)
        check(viewer.exit_status("the end of the replay", timeout=30) == 0,
              "the replay ended badly: " + viewer.stderr_text())
    finally:
        tap.close()


if __name__ == "__main__":
    sys.exit(scenario.main())
