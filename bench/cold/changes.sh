#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every kind of change as the user meets it (ACTIONS, default: delete undo
# redo sale edit duplicate move): the real window in a fresh process per round
# over a realistic collection (sizes as arguments, default 10000 100000) with
# 1,000 sales, each change made once after the start. Prints the min and
# median over ROUNDS rounds (default 7) of the longest turn of the event loop
# from the change until its save is on disk and told, and of the time until
# the file was replaced; with XVFB=1 also of the longest round trip of a
# window manager's ping over the same time. With PEER set to another
# build of cold_change, its rounds run interleaved on fresh copies and the
# first number it prints (the longest stall, or the time its change held the
# loop) is printed beside.
source "$(dirname "$0")/common.sh"
use_xvfb_if_asked  # XVFB=1: on a real X server
sizes=("${@:-10000 100000}")
for n in ${sizes[@]}; do
  folder="$work/$n"
  /usr/bin/python3 "$root/bench/cold/make_collection.py" "$n" "$folder"
  (cd "$folder" && "$build/bench/cold_sale" --prepare 1000)
  for action in ${ACTIONS:-delete undo redo sale edit duplicate move}; do
    stalls=() replaced=() peer=() pings=()
    for _ in $(seq "$rounds"); do
      copy="$work/round"
      rm -rf "$copy" && cp -r "$folder" "$copy" && sync
      out="$(cd "$copy" && "$build/bench/cold_change" "$action" 2>/dev/null)"
      read -r stall _ file < <(awk '/^change:/ {print $2, $3, $4}' <<<"$out")
      stalls+=("$stall") replaced+=("$file")
      ping="$(awk '/^ping:/ {print $2}' <<<"$out")"
      [ -n "$ping" ] && pings+=("$ping")
      if [ -n "${PEER:-}" ]; then
        rm -rf "$copy" && cp -r "$folder" "$copy" && sync
        peer+=("$(cd "$copy" && "$PEER" "$action" 2>/dev/null | awk '/^change:/ {print $2}')")
      fi
    done
    read -r min median < <(printf '%s\n' "${stalls[@]}" | stats)
    read -r fmin fmedian < <(printf '%s\n' "${replaced[@]}" | stats)
    echo "$n items: $action: longest stall min $min ms, median $median ms; file replaced after min $fmin ms, median $fmedian ms"
    if [ ${#pings[@]} -gt 0 ]; then
      read -r pgmin pgmedian < <(printf '%s\n' "${pings[@]}" | stats)
      echo "  window manager's ping: longest round trip min $pgmin ms, median $pgmedian ms"
    fi
    if [ -n "${PEER:-}" ]; then
      read -r pmin pmedian < <(printf '%s\n' "${peer[@]}" | stats)
      echo "  peer $PEER: min $pmin ms, median $pmedian ms"
    fi
  done
done
