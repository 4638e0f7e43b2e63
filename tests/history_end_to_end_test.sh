#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program under Xvfb in an empty folder against the fake quotes
# service: its worker fills daily_prices.json, and the History tab, chosen
# with the mouse and keyboard as a user would, draws the gold series.
set -euo pipefail
build="$1"
source_dir="$2"
# 400 days of closes up to today for every symbol.
first_day="$(/usr/bin/python3 -c 'import datetime; print(datetime.date.today() - datetime.timedelta(399))')"
last_day="$(/usr/bin/python3 -c 'import datetime; print(datetime.date.today())')"
fake_modes="{\"*\": \"days:$first_day:$(/usr/bin/python3 -c 'print(",".join(str(2000 + i) for i in range(400)))')\"}"
source "$source_dir/tests/support/under_xvfb.sh"
start_velmora
window=""
for _ in $(seq 1 150); do
  window="$(xdotool search --name 'Velmora - Developed by' 2>/dev/null | head -1 || true)"
  [ -n "$window" ] && [ -s daily_prices.json ] && break
  sleep 0.1
done
[ -s daily_prices.json ] || { echo "daily_prices.json not written"; cat "$work/out.txt"; exit 1; }
FIRST_DAY="$first_day" LAST_DAY="$last_day" /usr/bin/python3 - <<'PY'
import json, os
archive = json.load(open("daily_prices.json"))
symbols = [r["symbol"] for r in archive]
assert symbols == ["GC=F", "SI=F", "PL=F", "PA=F", "HG=F", "NZD=X", "AUD=X", "EUR=X", "GBP=X"], symbols
for record in archive:
    assert len(record["days"]) == 400, (record["symbol"], len(record["days"]))
    assert record["days"][0] == [os.environ["FIRST_DAY"], 2000.0], record["days"][0]
    assert record["days"][-1] == [os.environ["LAST_DAY"], 2399.0], record["days"][-1]
PY

# The gold line, darkened from #FFD700 until it stands out from the white plot.
gold_pixels() {
  import -window root "$1"
  convert "$1" -fuzz 3% -fill black +opaque "#A28900" -fill white -opaque "#A28900" -format "%[fx:round(mean*w*h)]" info:
}
sleep 0.5
xdotool mousemove --window "$window" 209 47 click 1      # the History tab
sleep 0.5
xdotool mousemove --window "$window" 160 116 click 1     # Show: ...
sleep 0.3
xdotool key Down Return                                   # Gold Price
sleep 0.3
xdotool mousemove --window "$window" 378 116 click 1     # Period: ...
sleep 0.3
xdotool key End Return                                    # All
mkdir -p "$build/artifacts"
shot="$build/artifacts/velmora_history.png"
drawn=0
for _ in $(seq 1 20); do
  sleep 0.5
  drawn="$(gold_pixels "$shot")"
  [ "$drawn" -gt 500 ] && break
done
[ "$drawn" -gt 500 ] || { echo "no gold series on the History tab ($drawn gold pixels), see $shot"; exit 1; }
kill -TERM "$app"
wait "$app"
app=""
echo "daily_prices.json filled, gold series drawn ($drawn pixels), screenshot in $shot"
