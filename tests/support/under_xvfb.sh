# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests that start the real program under a real X server,
# with $build and $source_dir set: runs the test again inside xvfb-run, then
# makes a work folder and starts the fake quotes service (with the modes in
# $fake_modes, when set), leaving $work and $port set. $xvfb_screen, when
# set, is the screen's size ("1400x950x24"). start_velmora starts
# the program in the work folder as $app; both end with the test.
app=""
server=""
trap 'kill $server $app 2>/dev/null || true; [ -n "${work:-}" ] && rm -rf "$work"' EXIT
if [ -z "${DISPLAY:-}" ] || [ "${VELMORA_INSIDE_XVFB:-}" != 1 ]; then
  export VELMORA_INSIDE_XVFB=1
  exec xvfb-run -a -s "-screen 0 ${xvfb_screen:-1600x1000x24}" "$0" "$@"
fi
unset QT_QPA_PLATFORM
work="$(mktemp -d)"
/usr/bin/python3 "$source_dir/tests/support/fake_quotes_server.py" ${fake_modes:+"$fake_modes"} > "$work/port.txt" &
server=$!
for _ in $(seq 1 50); do [ -s "$work/port.txt" ] && break; sleep 0.1; done
port="$(awk '{print $2}' "$work/port.txt")"

start_velmora() {
  cd "$work"
  VELMORA_QUOTES_URL="http://127.0.0.1:$port" "$build/velmora" > "$work/out.txt" 2>&1 &
  app=$!
}
