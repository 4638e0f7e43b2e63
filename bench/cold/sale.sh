#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A sale as the user meets it: a fresh process loads a realistic collection
# with 1,000 sales, records one sale and writes the holdings and the sales as
# one commit. Prints the min and median over ROUNDS rounds (default 7) of the
# time from the sale to both files on disk, interleaved with its peer: python3
# writing the same two lists with json.dump(indent=2), each flushed to disk
# and renamed into place. Sizes as arguments (default 100000).
source "$(dirname "$0")/common.sh"
sizes=("${@:-100000}")

for n in ${sizes[@]}; do
  folder="$work/$n"
  /usr/bin/python3 "$root/bench/cold/make_collection.py" "$n" "$folder"
  (cd "$folder" && "$build/bench/cold_sale" --prepare 1000)
  times=() python=()
  for _ in $(seq "$rounds"); do
    times+=("$(cd "$folder" && "$build/bench/cold_sale")")
    python+=("$(cd "$folder" && /usr/bin/python3 -c '
import json, os, time
lists = {name: json.load(open(name)) for name in ("bullion_collection.json", "sales.json")}
start = time.perf_counter()
for name, records in lists.items():
    with open("." + name + ".py", "w") as f:
        json.dump(records, f, indent=2)
        f.flush()
        os.fsync(f.fileno())
    os.rename("." + name + ".py", "." + name + ".py-done")
print("%.1f" % ((time.perf_counter() - start) * 1000))')")
  done
  rm -f "$folder"/.*.py-done
  read -r min median < <(printf '%s\n' "${times[@]}" | stats)
  read -r py_min py_median < <(printf '%s\n' "${python[@]}" | stats)
  echo "$n items, $(du -m "$folder/bullion_collection.json" | cut -f1) MB: sale on disk (both files) min $min ms," \
       "median $median ms; python3 json.dump of both + fsync min $py_min ms, median $py_median ms"
done
