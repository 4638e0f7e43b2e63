#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Opening the History tab as the user meets it: the real window in a fresh
# process each round (offscreen) over 10,000 holdings bought over five years
# of daily closes with 1,000 sales (or the sizes given: holdings sales),
# switched to the History tab once the start is over. Prints the min and
# median over ROUNDS rounds (default 7) of the longest time the event loop
# was held from the switch until the figures were in and painted, and of the
# time until then. With PEER set to another build of cold_history_tab, its
# rounds run interleaved and are printed beside.
source "$(dirname "$0")/common.sh"
use_xvfb_if_asked  # XVFB=1: on a real X server
items="${1:-10000}"
sales="${2:-1000}"
folder="$work/history"
mkdir -p "$folder"
(cd "$folder" && "$build/bench/cold_history" --prepare "$items" "$sales")
ours=() made=() peer=() peer_made=()
for _ in $(seq "$rounds"); do
  read -r _ _ a b < <(cd "$folder" && "$build/bench/cold_history_tab" 2>/dev/null | grep '^history tab:')
  ours+=("$a") made+=("$b")
  if [ -n "${PEER:-}" ]; then
    read -r _ _ a b < <(cd "$folder" && "$PEER" 2>/dev/null | grep '^history tab:')
    peer+=("$a") peer_made+=("$b")
  fi
done
read -r min median < <(printf '%s\n' "${ours[@]}" | stats)
read -r made_min made_median < <(printf '%s\n' "${made[@]}" | stats)
echo "$items holdings, $sales sales: History tab, longest stall min $min ms, median $median ms;" \
     "figures in and painted after min $made_min ms, median $made_median ms"
if [ -n "${PEER:-}" ]; then
  read -r min median < <(printf '%s\n' "${peer[@]}" | stats)
  read -r made_min made_median < <(printf '%s\n' "${peer_made[@]}" | stats)
  echo "  peer $PEER: longest stall min $min ms, median $median ms; second figure min $made_min ms," \
       "median $made_median ms"
fi
