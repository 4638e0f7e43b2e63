# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the cold-run scripts: where things are, a scratch folder, and
# the statistics every script prints.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BUILD:-$root/build}"
rounds="${ROUNDS:-7}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The minimum and the median of the numbers on standard input, one decimal.
stats() {
  sort -n | awk '{v[NR]=$1} END {m=(NR%2)?v[(NR+1)/2]:(v[NR/2]+v[NR/2+1])/2; printf "%.1f %.1f\n", v[1], m}'
}

# a/b with two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a/b}'; }

# With XVFB=1, one Xvfb for the whole run and the programs on it (xcb);
# otherwise the offscreen platform.
use_xvfb_if_asked() {
  if [ "${XVFB:-0}" = 1 ]; then
    local display=":$((90 + RANDOM % 100))"
    Xvfb "$display" -screen 0 1400x1000x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
    sleep 1
    # As on a desktop, where a session bus is known: without one, Qt's first
    # D-Bus call forks dbus-launch from the loaded process, and every page of
    # the collection then faults on its next write (about 230 ms for the
    # first change of 100,000 items on this machine).
    export DISPLAY="$display" QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-disabled:}"
  else
    export QT_QPA_PLATFORM=offscreen
  fi
}
