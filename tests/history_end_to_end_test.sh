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
# Each symbol climbs from its own first close by its own step a day, within
# what its market has ever been.
series='{"GC=F": [2000, 1], "SI=F": [20, 0.01], "PL=F": [900, 1], "PA=F": [1000, 1], "HG=F": [4, 0.001],
         "NZD=X": [1.6, 0.0001], "AUD=X": [1.5, 0.0001], "EUR=X": [0.9, 0.0001], "GBP=X": [0.8, 0.0001]}'
fake_modes="$(SERIES="$series" FIRST_DAY="$first_day" /usr/bin/python3 -c '
import json, os
series = json.loads(os.environ["SERIES"])
print(json.dumps({s: "days:%s:%s" % (os.environ["FIRST_DAY"], ",".join(str(round(a + b * i, 6)) for i in range(400)))
                  for s, (a, b) in series.items()}))')"
source "$source_dir/tests/support/under_xvfb.sh"
start_velmora
window=""
for _ in $(seq 1 150); do
  window="$(xdotool search --name 'Velmora - Developed by' 2>/dev/null | head -1 || true)"
  [ -n "$window" ] && [ -s daily_prices.json ] && break
  sleep 0.1
done
[ -s daily_prices.json ] || { echo "daily_prices.json not written"; cat "$work/out.txt"; exit 1; }
SERIES="$series" FIRST_DAY="$first_day" LAST_DAY="$last_day" /usr/bin/python3 - <<'PY'
import json, os
series = json.loads(os.environ["SERIES"])
archive = json.load(open("daily_prices.json"))
symbols = [r["symbol"] for r in archive]
assert symbols == ["GC=F", "SI=F", "PL=F", "PA=F", "HG=F", "NZD=X", "AUD=X", "EUR=X", "GBP=X"], symbols
for record in archive:
    first, step = series[record["symbol"]]
    assert len(record["days"]) == 400, (record["symbol"], len(record["days"]))
    assert record["days"][0] == [os.environ["FIRST_DAY"], round(first, 6)], record["days"][0]
    assert record["days"][-1] == [os.environ["LAST_DAY"], round(first + step * 399, 6)], record["days"][-1]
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
