#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The save of a change, each run a fresh process on its own copy of a
# realistic collection with its first holding deleted, interleaved over
# ROUNDS rounds (default 7) with python3's json.dump(indent=2) of the same
# list to a temporary file, flushed, fsynced and renamed into place, and with
# the floor under any save: the same bytes written to a temporary file,
# fsynced and renamed (cold_write_bytes, on the file our save left). Prints
# min and median of each and their ratios. Sizes as arguments (default 10000
# 100000). Each copy is synced first, so that neither pays for the copy's
# writeback.
source "$(dirname "$0")/common.sh"
sizes=("${@:-10000 100000}")

for n in ${sizes[@]}; do
  folder="$work/$n"
  /usr/bin/python3 "$root/bench/cold/make_collection.py" "$n" "$folder"
  ours=() python=() floor=()
  for _ in $(seq "$rounds"); do
    copy="$work/round"
    rm -rf "$copy" && cp -r "$folder" "$copy" && sync
    ours+=("$(cd "$copy" && "$build/bench/cold_save")")
    sync
    floor+=("$(cd "$copy" && "$build/bench/cold_write_bytes")")
    rm -rf "$copy" && cp -r "$folder" "$copy" && sync
    python+=("$(cd "$copy" && /usr/bin/python3 -c '
import json, os, time
with open("bullion_collection.json") as f:
    items = json.load(f)
del items[0]
start = time.perf_counter()
with open("bullion_collection.json.tmp", "w") as f:
    json.dump(items, f, indent=2)
    f.flush()
    os.fsync(f.fileno())
os.replace("bullion_collection.json.tmp", "bullion_collection.json")
print("%.1f" % ((time.perf_counter() - start) * 1000))')")
  done
  read -r our_min our_median < <(printf '%s\n' "${ours[@]}" | stats)
  read -r py_min py_median < <(printf '%s\n' "${python[@]}" | stats)
  read -r floor_min floor_median < <(printf '%s\n' "${floor[@]}" | stats)
  echo "$n items: save min $our_min ms, median $our_median ms;" \
       "the same bytes written, fsynced and renamed min $floor_min ms, median $floor_median ms" \
       "(ours $(ratio "$our_min" "$floor_min")× (min), $(ratio "$our_median" "$floor_median")× (median));" \
       "python3 json.dump(indent=2)+fsync min $py_min ms, median $py_median ms;" \
       "python/ours $(ratio "$py_min" "$our_min")× (min), $(ratio "$py_median" "$our_median")× (median)"
done
