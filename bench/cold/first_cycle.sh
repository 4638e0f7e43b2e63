#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up to the first recorded price cycle (the snapshot on disk), each a
# fresh process in a fresh copy of its data folder, quotes from the loopback
# fake server, interleaved across the sizes given (default 0 100000) over
# ROUNDS rounds (default 7). Prints min and median of each and each size's
# medians against the empty folder's. PEER=<another velmora> runs it too, in
# the same rounds, right after ours. With XVFB=1 on a real X server.
source "$(dirname "$0")/common.sh"
sizes=("${@:-0 100000}")
use_xvfb_if_asked
server_out="$work/server.out"
# Prices in their plausible ranges, the spot source agreeing: a new folder's first quotes are recorded at once.
modes='{"GC=F": "ok:2650", "SI=F": "ok:31", "PL=F": "ok:980", "PA=F": "ok:1010", "HG=F": "ok:4.4",
        "NZD=X": "ok:1.7", "AUD=X": "ok:1.5", "EUR=X": "ok:0.9", "GBP=X": "ok:0.8", "*": "ok:100"}'
/usr/bin/python3 "$root/tests/support/fake_quotes_server.py" "$modes" >"$server_out" 2>/dev/null &
server=$!
trap 'kill $server ${xvfb:-} 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do grep -q PORT "$server_out" && break; sleep 0.1; done
port="$(awk '/PORT/ {print $2}' "$server_out")"
curl -s -X POST -d '{"on": true}' "http://127.0.0.1:$port/_mirror" >/dev/null
export VELMORA_QUOTES_URL="http://127.0.0.1:$port" VELMORA_SPOT_URL="http://127.0.0.1:$port" VELMORA_ECB_URL="http://127.0.0.1:$port/ecb"

# Rates fetched once before, as in every start but the very first: the cycle
# then fetches the prices alone. (RATES=0: a brand-new folder, rates first.)
mkdir -p "$work/rates"
if [ "${RATES:-1}" = 1 ]; then
  /usr/bin/python3 "$root/bench/cold/first_cycle_once.py" "$build/velmora" "$work/rates" >/dev/null
fi
declare -A times
programs=(ours ${PEER:+peer})
program_of() { if [ "$1" = peer ]; then echo "$PEER"; else echo "$build/velmora"; fi; }
for n in ${sizes[@]}; do
  mkdir -p "$work/template-$n"
  if [ -f "$work/rates/settings.json" ]; then cp "$work/rates/settings.json" "$work/template-$n/"; fi
  if [ "$n" -gt 0 ]; then /usr/bin/python3 "$root/bench/cold/make_collection.py" "$n" "$work/template-$n"; fi
done
for r in $(seq "$rounds"); do
  for n in ${sizes[@]}; do
    for who in ${programs[@]}; do
      folder="$work/run-$n-$r-$who"
      cp -r "$work/template-$n" "$folder"
      times[$who $n]+="$(/usr/bin/python3 "$root/bench/cold/first_cycle_once.py" "$(program_of "$who")" "$folder") "
      rm -rf "$folder"
    done
  done
done
for who in ${programs[@]}; do
  declare -A medians=()
  for n in ${sizes[@]}; do
    read -r low median < <(printf '%s\n' ${times[$who $n]} | stats)
    medians[$n]="$median"
    echo "$who: $n items: first recorded cycle min $low ms, median $median ms"
  done
  for n in ${sizes[@]}; do
    if [ "$n" -gt 0 ] && [ -n "${medians[0]:-}" ]; then
      echo "$who: first recorded cycle at $n items: $(ratio "${medians[$n]}" "${medians[0]}")× the empty folder's (medians)"
    fi
  done
done
