#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into OUT_DIR/<target>/.

usage: make_corpus.py OUT_DIR PROBE BUNDLE

The state seeds start from the plug-in's own fresh state (read through vst3probe), then
cut short, lengthened and with a few values replaced; the conversion seeds pair each
parameter choice with ordinary and hostile values and texts.
"""
import json
import math
import os
import struct
import subprocess
import sys


def write(directory, name, data):
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, name), "wb") as f:
        f.write(data)


def state_seeds(fresh):
    values = len(fresh) // 8 - 1
    seeds = {"fresh": fresh, "header": fresh[:8], "short": fresh[: len(fresh) // 2], "long": fresh + b"\x01" * 16}
    for name, value in [("nan", math.nan), ("inf", math.inf), ("minus1", -1.0), ("two", 2.0),
                        ("huge", 1e300), ("fraction", 0.25)]:
        damaged = bytearray(fresh)
        for index in range(1, values + 1, 3):
            damaged[8 * index : 8 * index + 8] = struct.pack("<d", value)
        seeds[name] = bytes(damaged)
    return seeds


def conversion_seeds():
    seeds = {}
    texts = ["0", "1", "-1", "+12", "50", "On", "Off", "nan", "inf", "1e999", "99999999999", ""]
    values = [0.0, 0.5, 1.0, -1.0, 2.0, 1e300, math.nan, math.inf]
    for choice in range(0, 52, 5):
        for i, text in enumerate(texts):
            value = values[(choice + i) % len(values)]
            data = bytes([choice]) + struct.pack("<d", value) + text.encode("utf-16-le")
            seeds["p%d_%d" % (choice, i)] = data
    return seeds


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    out_dir, probe, bundle = sys.argv[1:]
    report = json.loads(subprocess.run([probe, bundle, "--gentle", "--rates", "48000"], check=True,
                                       capture_output=True, text=True).stdout)
    fresh = bytes.fromhex(report["state"]["bytes"])
    for target in ("processor_state", "controller_state"):
        for name, data in state_seeds(fresh).items():
            write(os.path.join(out_dir, target), name, data)
    for name, data in conversion_seeds().items():
        write(os.path.join(out_dir, "conversions"), name, data)


if __name__ == "__main__":
    main()
