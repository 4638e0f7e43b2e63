#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up to the window's first paint, each a fresh process in a fresh copy
# of its data folder, interleaved with an empty Qt Widgets + Charts window
# over ROUNDS rounds (default 7), on the offscreen platform, or with XVFB=1 on
# a real X server (one Xvfb for the whole run). Sizes as arguments (default 0
# 10000 100000). DATA=folder takes the collection from there instead of
# generating it (its size is then the argument's label only).
source "$(dirname "$0")/common.sh"
sizes=("${@:-0 10000 100000}")
export VELMORA_REPORT_FIRST_PAINT=1 VELMORA_QUOTES_URL=http://127.0.0.1:9 VELMORA_SPOT_URL=http://127.0.0.1:9 VELMORA_ECB_URL=http://127.0.0.1:9
use_xvfb_if_asked
# Milliseconds from the start of a command to the first paint it reports.
to_first_paint() {
  local start painted
  start="$(date +%s%N)"
  painted="$("$@" 2>/dev/null | awk '/first paint/ {print $3}')"
  echo $(((painted - start) / 1000000))
}

declare -A medians
for n in ${sizes[@]}; do
  template="$work/template-$n"
  mkdir -p "$template"
  if [ "$n" -gt 0 ] && [ -n "${DATA:-}" ]; then cp -r "$DATA/." "$template/";
  elif [ "$n" -gt 0 ]; then /usr/bin/python3 "$root/bench/cold/make_collection.py" "$n" "$template"; fi
  ours=() peer=()
  for r in $(seq "$rounds"); do
    folder="$work/run-$n-$r"
    cp -r "$template" "$folder"
    ours+=("$(cd "$folder" && to_first_paint "$build/velmora")")
    peer+=("$(to_first_paint "$build/bench/cold_empty_window")")
    rm -rf "$folder"
  done
  read -r our_min our_median < <(printf '%s\n' "${ours[@]}" | stats)
  read -r peer_min peer_median < <(printf '%s\n' "${peer[@]}" | stats)
  medians[$n]="$our_median"
  echo "$n items: first paint min $our_min ms, median $our_median ms; empty Qt window min $peer_min ms," \
       "median $peer_median ms"
done
if [ -n "${medians[0]:-}" ]; then
  for n in ${sizes[@]}; do
    if [ "$n" -gt 0 ]; then
      echo "start-up at $n items: $(ratio "${medians[$n]}" "${medians[0]}")× the start-up at 0 (medians)"
    fi
  done
fi
