"""A real sound server for the game: PulseAudio with one null sink, on a
socket of its own in a scenario's folder (a path, so a game in a network
namespace of its own reaches it), started, killed and started again on the
same socket as a player's desktop may. Its sink's monitor can be recorded,
each chunk stamped as it arrives."""

import array
import os
import shutil
import subprocess
import sys
import threading
import time

from .checks import Failure, check, wait_until

RECORD_RATE = 48000  # the null sink's rate; recorded as one channel


class PulseServer:
    def __init__(self, folder):
        check(shutil.which("pulseaudio") and shutil.which("pactl"),
              "pulseaudio and pactl are needed (scripts/install-deps.sh installs them)")
        self.folder = os.path.join(folder, "pulse")
        self.run_dir = os.path.join(self.folder, "run")
        self.home = os.path.join(self.folder, "home")
        os.makedirs(self.run_dir, mode=0o700, exist_ok=True)
        os.makedirs(self.home, exist_ok=True)
        self.socket = os.path.join(self.folder, "native")
        self.client_conf = os.path.join(self.folder, "client.conf")
        with open(self.client_conf, "w") as f:
            f.write("autospawn = no\n")
        self.proc = None
        self.starts = 0

    @property
    def env(self):
        """What a client needs to find this server, and no other."""
        return {"PULSE_SERVER": "unix:" + self.socket, "PULSE_CLIENTCONFIG": self.client_conf}

    def start(self):
        self.starts += 1
        server_env = dict(os.environ, HOME=self.home, XDG_RUNTIME_DIR=self.run_dir,
                          PULSE_RUNTIME_PATH=self.run_dir)
        log = open(os.path.join(self.folder, "log-%d" % self.starts), "wb")
        self.proc = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--system=false", "--exit-idle-time=-1",
             "--use-pid-file=no", "--log-target=stderr",
             "-L", "module-native-protocol-unix socket=%s auth-anonymous=1" % self.socket,
             "-L", "module-null-sink sink_name=nul rate=%d channels=2" % RECORD_RATE,
             "-L", "module-always-sink"],
            env=server_env, stdout=log, stderr=log, start_new_session=True)
        log.close()
        wait_until("the sound server to answer", self.answers, timeout=20)
        return self

    def answers(self):
        if self.proc is None or self.proc.poll() is not None:
            raise Failure("the sound server ended: " + self.log_text())
        return self.pactl("info") is not None

    def pactl(self, *words):
        """pactl's output, None when it failed."""
        done = subprocess.run(["pactl", *words], env=dict(os.environ, **self.env),
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=20)
        return done.stdout.decode() if done.returncode == 0 else None

    def streams(self):
        """The playing streams (the sink's inputs), one line each."""
        return [line for line in (self.pactl("list", "short", "sink-inputs") or "").splitlines()
                if line.strip()]

    def kill(self):
        """A crash: SIGKILL, and the socket left behind as a crash leaves it."""
        if self.proc is not None and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(timeout=10)
        self.proc = None

    def log_text(self):
        path = os.path.join(self.folder, "log-%d" % self.starts)
        with open(path, "rb") as f:
            return f.read().decode("utf-8", "replace")[-2000:]

    def close(self):
        self.kill()


class MonitorRecorder:
    """Records the null sink's monitor, one channel at RECORD_RATE, stamping
    each chunk with time.monotonic() as it arrives. The first data comes a
    while after the start."""

    def __init__(self, server):
        check(shutil.which("parec"), "parec is needed (scripts/install-deps.sh installs it)")
        self.proc = subprocess.Popen(
            ["parec", "-d", "nul.monitor", "--raw", "--format=s16le", "--rate=%d" % RECORD_RATE,
             "--channels=1", "--latency-msec=5"],
            env=dict(os.environ, **server.env), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.chunks = []  # (monotonic seconds at arrival, samples so far after it)
        self.data = bytearray()
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        fd = self.proc.stdout.fileno()
        while True:
            data = os.read(fd, 4096)
            if not data:
                return
            now = time.monotonic()
            with self.lock:
                self.data += data
                self.chunks.append((now, len(self.data) // 2))

    def samples(self):
        with self.lock:
            raw = bytes(self.data[:len(self.data) // 2 * 2])
        samples = array.array("h")
        samples.frombytes(raw)
        if sys.byteorder != "little":
            samples.byteswap()
        return samples

    def clock(self):
        """A function from a sample's index to the moment it was played, on
        time.monotonic(): each chunk's arrival bounds its samples' moments
        from above, and the lowest bound of all (the recorder's fixed delay
        aside) is taken for every chunk, so late arrivals on a busy machine
        do not count."""
        with self.lock:
            chunks = list(self.chunks)
        check(chunks, "nothing was recorded from the sound server")
        offset = min(t - n / RECORD_RATE for t, n in chunks)
        return lambda index: offset + index / RECORD_RATE

    def wait_data(self, timeout=10):
        wait_until("the recorder's first data", lambda: self.chunks, timeout=timeout)

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait(timeout=10)
        self.thread.join(timeout=5)
