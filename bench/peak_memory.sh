#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak memory (maximum resident set) of the application itself over start-up
# and a few price cycles, for generated collections of each size given
# (default 10000 and 100000 items). Quotes come from the loopback fake server.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$root/build}"
seconds="${SECONDS_RUNNING:-25}"
sizes=("${@:-10000 100000}")
work="$(mktemp -d)"
server_out="$work/server.out"
/usr/bin/python3 "$root/tests/support/fake_quotes_server.py" >"$server_out" &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do grep -q PORT "$server_out" && break; sleep 0.1; done
port="$(awk '/PORT/ {print $2}' "$server_out")"
for n in ${sizes[@]}; do
  # The storage benchmark writes a fresh folder of n generated items.
  "$build/bench/storage_bench" --benchmark_filter="load_all_data/$n\$" --benchmark_min_time=0.01 >/dev/null 2>&1
  folder="$work/data-$n"
  cp -r "/tmp/velmora-bench-$n" "$folder"
  peak="$(cd "$folder" && QT_QPA_PLATFORM=offscreen VELMORA_QUOTES_URL="http://127.0.0.1:$port" VELMORA_SPOT_URL=http://127.0.0.1:9 VELMORA_ECB_URL=http://127.0.0.1:9 \
    /usr/bin/time -f '%M' timeout -s TERM "$seconds" "$build/velmora" 2>&1 >/dev/null | tail -1 || true)"
  echo "$n items: peak resident memory $((peak / 1024)) MiB over ${seconds} s (start-up and price cycles)"
done
