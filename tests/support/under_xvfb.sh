# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests that start the real program under a real X server:
# runs the test again inside xvfb-run, then makes a work folder and starts
# the fake quotes service, leaving $work, $server and $port set. The caller
# sets its own EXIT trap.
if [ -z "${DISPLAY:-}" ] || [ "${VELMORA_INSIDE_XVFB:-}" != 1 ]; then
  export VELMORA_INSIDE_XVFB=1
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM
work="$(mktemp -d)"
/usr/bin/python3 "$source_dir/tests/support/fake_quotes_server.py" > "$work/port.txt" &
server=$!
for _ in $(seq 1 50); do [ -s "$work/port.txt" ] && break; sleep 0.1; done
port="$(awk '{print $2}' "$work/port.txt")"
