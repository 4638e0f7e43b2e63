#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""python3's json.load and json.dump(indent=2) on the files storage_bench
writes, for comparison. Run storage_bench first."""
import json, os, statistics, sys, tempfile, time

def timings_ms(action, repeats=10):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        action()
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times), min(times)

for n in (1000, 10000, 100000):
    folder = os.path.join(tempfile.gettempdir(), f"velmora-bench-{n}")
    names = ["bullion_collection.json", "custom_items.json", "price_history.json"]
    if not os.path.isdir(folder):
        sys.exit(f"{folder} missing: run build/bench/storage_bench first")
    os.chdir(folder)
    def load():
        return [json.load(open(name)) for name in names]
    data = load()
    def dump():
        for name, content in zip(names, data):
            with open(name + ".py", "w") as f:
                json.dump(content, f, indent=2)
    load_median, load_min = timings_ms(load)
    dump_median, dump_min = timings_ms(dump)
    print(f"{n:>6} items: json.load median {load_median:8.2f} ms, min {load_min:8.2f} ms;"
          f" json.dump median {dump_median:8.2f} ms, min {dump_min:8.2f} ms")
