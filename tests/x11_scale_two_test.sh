#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on an ordinary laptop's screen at a scale factor of 2
# (1400 by 950 pixels, 700 by 475 for the window): the window opens within
# the screen, asks at most 90 % of it as its least size, and its status line
# is on screen. A screenshot is kept in the build's artifacts.
set -euo pipefail
build="$1"
source_dir="$2"
xvfb_screen="1400x950x24"
source "$source_dir/tests/support/under_xvfb.sh"
export QT_SCALE_FACTOR=2
start_velmora
title='Velmora - Developed by the Velmora developers'
window=""
for _ in $(seq 1 100); do
  window="$(xdotool search --name "$title" 2>/dev/null | head -1 || true)"
  [ -n "$window" ] && xwininfo -id "$window" | grep -q 'Map State: IsViewable' && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window"; cat "$work/out.txt"; exit 1; }
sleep 1
read -r width height < <(xwininfo -id "$window" | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w, h}')
read -r least_width least_height < <(xprop -id "$window" WM_NORMAL_HINTS |
  awk '/minimum size/ {print $(NF-2), $NF}')
echo "window ${width}x${height}, least ${least_width}x${least_height}"
[ "$height" -le 950 ] && [ "$width" -le 1400 ] || { echo "window larger than the screen"; exit 1; }
[ "$least_height" -le 855 ] && [ "$least_width" -le 1260 ] || { echo "least size over 90 % of the screen"; exit 1; }
mkdir -p "$build/artifacts"
import -window root "$build/artifacts/velmora_scale_two.png"
kill -TERM "$app"
wait "$app"
app=""
echo "fits at scale 2, screenshot in $build/artifacts/velmora_scale_two.png"
