"""Shared helpers of the end-to-end tests: the tools, the bundle under test and what
both deliverables must show. The tests run against one built bundle, given in the
environment by CTest (see tests.cmake)."""

import json
import os
import shlex
import struct
import subprocess
import tempfile
import unittest

import numpy as np

BUNDLE = os.environ.get("MIRELO_E2E_BUNDLE", "")
FLAVOR = os.environ.get("MIRELO_E2E_FLAVOR", "avx")
HOST = os.environ.get("MIRELO_E2E_HOST", "")
PROBE = os.environ.get("MIRELO_E2E_PROBE", "")
# Command prefix that runs the probe of a cross build (qemu-aarch64-static -L ...), or empty.
EMULATOR = shlex.split(os.environ.get("MIRELO_E2E_EMULATOR", ""))

K_RESULT_OK = 0
K_RESULT_FALSE = 1

PARAM_ID_PRESET = 0x70727374  # 'prst'

# Class names and identifiers per deliverable (identifier words, most significant byte first).
IDENTITY = {
    "avx": {
        "name": "Mirelo",
        "controller": "MireloController",
        "processor_cid": "CA1743BCC4354FA49AD18A5EC8B5B11F",
        "controller_cid": "48E394707F5D4B2FBC10614974DDC66C",
    },
    # The arm64 code of the universal bundle: the identity of "Mirelo".
    "arm64": {
        "name": "Mirelo",
        "controller": "MireloController",
        "processor_cid": "CA1743BCC4354FA49AD18A5EC8B5B11F",
        "controller_cid": "48E394707F5D4B2FBC10614974DDC66C",
    },
    "sse": {
        "name": "Mirelo (SSE)",
        "controller": "Mirelo (SSE)Controller",
        "processor_cid": "F088CEBA880047E1A06EC97EBD015112",
        "controller_cid": "8C18344D99D54EFAB8EA40B341171495",
    },
}

# Plain defaults of parameters 1..49 as the processor starts (language 0 under a C locale).
DEFAULT_PLAIN = ([0, 0, 0, 0, 0, 2, 1, 50, 1, 0, 0, 25, 13, 0, 0, 0, 0, 50, 100]
                 + [8, 8, 8, 9, 9, 9, 8, 8, 9, 9, 9, 8, 8] + [0] * 10 + [0, 1, 0, 0, 0, 0, 0])

# Factory preset rows 1..7: the columns that differ between rows (Type, Control Start,
# Control End, Control, Harmony Scale, Mix, Custom Tonic..Custom 7th); all others as default.
PRESET_ROWS = {
    1: (0, 25, 13, 0, 0, 100, [8, 8, 8, 9, 9, 9, 8, 8, 9, 9, 9, 8]),
    2: (0, 26, 38, 0, 0, 100, [8, 8, 8, 9, 9, 9, 8, 8, 9, 9, 9, 8]),
    3: (0, 0, 52, 50, 0, 100, [8, 8, 8, 9, 9, 9, 8, 8, 9, 9, 9, 8]),
    4: (1, 26, 38, 0, 0, 100, [8, 8, 8, 9, 9, 9, 8, 8, 9, 9, 9, 8]),
    5: (1, 26, 38, 0, 5, 50, [15, 15, 15, 16, 15, 15, 15, 15, 16, 16, 16, 15]),
    6: (1, 26, 38, 0, 10, 100, [8, 8, 8, 9, 8, 8, 8, 9, 9, 9, 9, 8]),
    7: (1, 14, 38, 50, 10, 100, [12, 11, 10, 9, 8, 7, 6, 17, 16, 15, 14, 13]),
}

PROGRAM_NAMES = (["No Preset", "Half Down", "Bend Up 1oct", "Up & Down 4oct", "Harmony -3rd",
                  "Harmony +3rd Mix", "Arabic Scale -3rd", "Flat Pitch"] + ["Empty"] * 16)


def preset_plain(row):
    """Plain values 1..49 after loading factory preset `row` on a fresh processor."""
    values = list(DEFAULT_PLAIN)
    kind, start, end, control, scale, mix, custom = PRESET_ROWS[row]
    for index, value in ((10, kind), (12, start), (13, end), (14, control), (16, scale), (19, mix)):
        values[index - 1] = value
    for offset, value in enumerate(custom):
        values[20 + offset - 1] = value
    return values


def tool_env(locale="C"):
    env = dict(os.environ)
    for name in ("LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"):
        env.pop(name, None)
    env["LC_ALL"] = locale
    return env


def require_tools(test, need_host=False):
    if not BUNDLE or not os.path.isdir(BUNDLE):
        test.fail("bundle not built: %r (build the mirelo_vst3_%s target)" % (BUNDLE, FLAVOR))
    if not PROBE or not os.path.exists(PROBE):
        test.fail("vst3probe not built: %r" % PROBE)
    if need_host and (not HOST or not os.path.exists(HOST)):
        test.fail("mirelo_host not built: %r" % HOST)


def run_probe(rates=None, locale="C"):
    args = EMULATOR + [PROBE, BUNDLE]
    if rates is not None:
        args += ["--rates", ",".join(str(r) for r in rates)]
    done = subprocess.run(args, capture_output=True, text=True, env=tool_env(locale), timeout=600)
    if done.returncode != 0:
        raise AssertionError("vst3probe failed (%d): %s" % (done.returncode, done.stderr[-2000:]))
    return json.loads(done.stdout)


def probe_render(x, *args, probe=None, bundle=None, emulator=None):
    """Plays the mono float64 signal x through the probe's render mode (--rate, --block,
    --precision, --set ID=NORM as args); returns (output channel 0, reported latency)."""
    probe = probe or PROBE
    bundle = bundle or BUNDLE
    emulator = EMULATOR if emulator is None else emulator
    with tempfile.TemporaryDirectory(prefix="mirelo_e2e_") as tmp:
        src, dst = os.path.join(tmp, "in.f64"), os.path.join(tmp, "out.f64")
        np.asarray(x, dtype=np.float64).tofile(src)
        full = emulator + [probe, bundle, "--render", src, dst] + [str(a) for a in args]
        done = subprocess.run(full, capture_output=True, text=True, env=tool_env(), timeout=600)
        if done.returncode != 0:
            raise AssertionError("vst3probe --render failed (%d): %s" % (done.returncode, done.stderr[-2000:]))
        return np.fromfile(dst), json.loads(done.stdout)["latencySamples"]


def run_host(command, *args, locale="C"):
    """Runs mirelo_host and returns its JSON report."""
    with tempfile.TemporaryDirectory(prefix="mirelo_e2e_") as tmp:
        report = os.path.join(tmp, "report.json")
        full = [HOST, command, BUNDLE] + [str(a) for a in args] + ["--report", report]
        done = subprocess.run(full, capture_output=True, text=True, env=tool_env(locale), timeout=120)
        if done.returncode != 0:
            raise AssertionError("mirelo_host %s failed (%d): %s" % (command, done.returncode, done.stderr[-2000:]))
        with open(report) as f:
            return json.load(f)


def render(*args, locale="C"):
    """Renders through mirelo_host; returns (report, input, output) with planar float64 arrays."""
    with tempfile.TemporaryDirectory(prefix="mirelo_e2e_") as tmp:
        prefix = os.path.join(tmp, "dump")
        report_path = os.path.join(tmp, "report.json")
        full = [HOST, "render", BUNDLE] + [str(a) for a in args] + ["--dump", prefix, "--report", report_path]
        done = subprocess.run(full, capture_output=True, text=True, env=tool_env(locale), timeout=120)
        if done.returncode != 0:
            raise AssertionError("mirelo_host render failed (%d): %s" % (done.returncode, done.stderr[-2000:]))
        with open(report_path) as f:
            report = json.load(f)
        n = report["numSamples"]
        x = np.fromfile(prefix + ".in.f64").reshape(report["inputChannels"], n)
        y = np.fromfile(prefix + ".out.f64").reshape(report["outputChannels"], n)
        return report, x, y


def decode_state(hex_text):
    """Plain values 1..49 of a component state (8-byte header, then 49 little-endian doubles)."""
    raw = bytes.fromhex(hex_text)
    if len(raw) != 400:
        raise AssertionError("component state has %d bytes, expected 400" % len(raw))
    return list(struct.unpack("<49d", raw[8:]))


def params_by_id(parameters):
    return {int(p["id"]): p for p in parameters}


class E2ETestCase(unittest.TestCase):
    need_host = False

    def setUp(self):
        require_tools(self, self.need_host)
        self.identity = IDENTITY[FLAVOR]
