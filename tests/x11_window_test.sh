#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program under a real X server (Xvfb) in a fresh folder
# against the fake quotes service, checks that its window maps with its
# title at 1400 by 950, and keeps a screenshot in the build's artifacts.
set -euo pipefail
build="$1"
source_dir="$2"
source "$source_dir/tests/support/under_xvfb.sh"
# A new folder's first quotes wait for a second opinion: the spot stand-in
# agrees, so the first cycle records (and the check does not race the second).
curl -s -X POST -d '{"on": true}' "http://127.0.0.1:$port/_mirror" >/dev/null
export VELMORA_SPOT_URL="http://127.0.0.1:$port"
start_velmora
geometry=""
for _ in $(seq 1 100); do
  geometry="$(xwininfo -root -tree 2>/dev/null | grep 'Velmora - Developed by the Velmora developers' | grep -o '[0-9]*x[0-9]*+' | head -1 || true)"
  [ -n "$geometry" ] && [ -s price_history.json ] && break
  sleep 0.1
done
[ "$geometry" = "1400x950+" ] || { echo "window not mapped at 1400x950: '$geometry'"; cat "$work/out.txt"; exit 1; }
[ -s price_history.json ] || { echo "no price recorded"; cat "$work/out.txt"; exit 1; }
sleep 0.5
mkdir -p "$build/artifacts"
import -window root "$build/artifacts/velmora_window.png"
kill -TERM "$app"
wait "$app"
app=""
echo "window ok, screenshot in $build/artifacts/velmora_window.png"
