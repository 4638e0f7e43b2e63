#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the user waits for, each run a fresh process, interleaved with its
# peers over ROUNDS rounds (default 7): the load of a realistic collection
# against simdjson's DOM parse and walk of the same file (libsimdjson-dev is
# installed for this benchmark alone when missing) and python3's json.load.
# Prints min and median of each and their ratios. Sizes as arguments
# (default 10000 100000).
source "$(dirname "$0")/common.sh"
sizes=("${@:-10000 100000}")

if ! dpkg-query -W -f='${Status}' libsimdjson-dev 2>/dev/null | grep -q 'install ok installed'; then
  sudo_cmd=(); [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends libsimdjson-dev
fi
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target cold_load cold_load_simdjson >/dev/null

for n in ${sizes[@]}; do
  folder="$work/$n"
  /usr/bin/python3 "$root/bench/cold/make_collection.py" "$n" "$folder"
  ours=() python=() peaks=() simd=()
  for _ in $(seq "$rounds"); do
    read -r ms peak _ per_item < <(cd "$folder" && "$build/bench/cold_load")
    ours+=("$ms"); peaks+=("$peak")
    read -r ms _ < <(cd "$folder" && "$build/bench/cold_load_simdjson")
    simd+=("$ms")
    python+=("$(cd "$folder" && /usr/bin/python3 -c '
import json, time
start = time.perf_counter()
with open("bullion_collection.json") as f:
    json.load(f)
print("%.1f" % ((time.perf_counter() - start) * 1000))')")
  done
  read -r our_min our_median < <(printf '%s\n' "${ours[@]}" | stats)
  read -r py_min py_median < <(printf '%s\n' "${python[@]}" | stats)
  read -r simd_min simd_median < <(printf '%s\n' "${simd[@]}" | stats)
  read -r _ peak < <(printf '%s\n' "${peaks[@]}" | stats)
  size_mb="$(du -m "$folder/bullion_collection.json" | cut -f1)"
  echo "$n items ($size_mb MB): load min $our_min ms, median $our_median ms (peak $peak MiB," \
       "$per_item bytes held per record);" \
       "simdjson DOM + walk min $simd_min ms, median $simd_median ms;" \
       "ours/simdjson $(ratio "$our_min" "$simd_min")× (min), $(ratio "$our_median" "$simd_median")× (median);" \
       "python3 json.load min $py_min ms, median $py_median ms;" \
       "python/ours $(ratio "$py_min" "$our_min")× (min), $(ratio "$py_median" "$our_median")× (median)"
done
