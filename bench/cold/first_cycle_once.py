#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts the program in FOLDER and prints the milliseconds until its first
price cycle is recorded: price_history.json on disk holds one snapshot more
than at start. The program is stopped then.

    first_cycle_once.py PROGRAM FOLDER
"""
import json, os, signal, subprocess, sys, time


def snapshots(path):
    try:
        with open(path) as f:
            return len(json.load(f))
    except (OSError, ValueError):
        return -1


def main():
    program, folder = sys.argv[1], sys.argv[2]
    history = os.path.join(folder, "price_history.json")
    before = max(snapshots(history), 0)
    seen = os.stat(history).st_mtime_ns if os.path.exists(history) else 0
    start = time.monotonic()
    child = subprocess.Popen([program], cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while time.monotonic() - start < 60:
            try:
                stamp = os.stat(history).st_mtime_ns
            except OSError:
                stamp = 0
            if stamp != seen:
                seen = stamp
                if snapshots(history) > before:
                    print("%.1f" % ((time.monotonic() - start) * 1000))
                    return 0
            time.sleep(0.001)
        print("no cycle recorded", file=sys.stderr)
        return 1
    finally:
        child.send_signal(signal.SIGTERM)
        child.wait()


if __name__ == "__main__":
    sys.exit(main())
