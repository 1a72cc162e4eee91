"""A private X server and the test host's editor window, for the editor tests: Xvfb picks a
free display itself (-displayfd), mirelo_host opens the plug-in's editor on it and answers
commands, and xdotool plays the user."""

import ctypes
import json
import os
import queue
import signal
import subprocess
import threading
import time

from e2e_support import BUNDLE, HOST, tool_env

REPLY_PREFIX = "@@ "
PR_SET_PDEATHSIG = 1


def die_with_parent():
    """In the child: a test killed by its timeout takes its server and host with it."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


class Xvfb:
    def __init__(self, size="1280x800x24"):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size, "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=die_with_parent)
        os.close(write_end)
        number = b""
        deadline = time.time() + 20
        with os.fdopen(read_end, "rb", buffering=0) as pipe:
            while time.time() < deadline:
                c = pipe.read(1)
                if not c or c == b"\n":
                    break
                number += c
        if not number:
            self.close()
            raise AssertionError("Xvfb did not start (is the xvfb package installed?)")
        self.display = ":" + number.decode()

    def env(self):
        env = tool_env()
        env["DISPLAY"] = self.display
        return env

    def xdotool(self, *args):
        done = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env(),
                              capture_output=True, text=True, timeout=30)
        if done.returncode != 0:
            raise AssertionError("xdotool %s failed: %s" % (" ".join(map(str, args)), done.stderr))
        return done.stdout.strip()

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class EditorHost:
    """mirelo_host editor: one command per line in, one JSON reply per command out."""

    def __init__(self, xvfb, *options, bundle=BUNDLE):
        self.xvfb = xvfb
        self.process = subprocess.Popen(
            [HOST, "editor", bundle, "--seconds", "240"] + [str(o) for o in options],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
            env=xvfb.env(), preexec_fn=die_with_parent)
        self.replies = queue.Queue()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.ready = self._reply(60)

    def _read(self):
        for line in self.process.stdout:
            if line.startswith(REPLY_PREFIX):
                self.replies.put(json.loads(line[len(REPLY_PREFIX):]))
        self.replies.put(None)

    def _reply(self, timeout):
        try:
            answer = self.replies.get(timeout=timeout)
        except queue.Empty:
            answer = None
        if answer is None:
            if self.process.poll() is None:
                self.process.kill()
                self.process.wait()
            errors = self.process.stderr.read()[-2000:]
            self.close()
            raise AssertionError("mirelo_host editor gave no answer (exit %s): %s" % (self.process.returncode, errors))
        return answer

    def command(self, line, timeout=60):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        return self._reply(timeout)

    def state(self):
        return self.command("state")

    def params(self):
        return {int(p["id"]): p for p in self.command("params")["parameters"]}

    def changes(self, pid=None):
        log = self.command("changes")["changes"]
        return [c for c in log if pid is None or c["id"] == pid]

    def pump(self, milliseconds):
        self.command("pump %d" % milliseconds, timeout=60 + milliseconds / 1000)

    def screenshot(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if not self.command("screenshot %s" % path)["ok"]:
            raise AssertionError("the screenshot failed (is imagemagick installed?)")

    def close(self):
        if self.process.poll() is None:
            try:
                self.process.stdin.write("quit\n")
                self.process.stdin.close()
                self.process.wait(timeout=30)
            except (BrokenPipeError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()
        self.reader.join(timeout=10)
        for stream in (self.process.stdout, self.process.stderr):
            if stream and not stream.closed:
                stream.close()
        return self.process.returncode
