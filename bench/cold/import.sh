#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# File > Import of a CSV file of a realistic collection's holdings (sizes as
# arguments, default 100000), each round a fresh process over an empty data
# folder, ROUNDS rounds (default 7). Prints min and median of the time until
# the "Import Complete" box and of the longest event-loop turn after it
# while the save runs.
source "$(dirname "$0")/common.sh"
sizes=("${@:-100000}")
for n in ${sizes[@]}; do
  folder="$work/$n"
  /usr/bin/python3 "$root/bench/cold/make_collection.py" "$n" "$folder"
  /usr/bin/python3 - "$folder/bullion_collection.json" "$work/$n.csv" <<'PY'
import csv, json, sys
items = json.load(open(sys.argv[1]))
with open(sys.argv[2], "w", newline="") as f:
    out = csv.writer(f)
    out.writerow(["Name", "Type", "Quantity", "Weight", "Purity", "Purchase Price", "Currency", "Purchase Date"])
    for i in items:
        out.writerow([i["name"], i["metal_type"], i["quantity"], i["weight"], i["purity"], i["purchase_price"],
                      i["purchase_currency"], i["purchase_date"]])
PY
  imports=() stalls=()
  for _ in $(seq "$rounds"); do
    empty="$work/empty"
    rm -rf "$empty" && mkdir "$empty"
    read -r ms stall < <(cd "$empty" && "$build/bench/cold_import" "$work/$n.csv" 2>/dev/null | awk '/^import:/ {print $2, $3}')
    imports+=("$ms") stalls+=("$stall")
  done
  read -r min median < <(printf '%s\n' "${imports[@]}" | stats)
  read -r smin smedian < <(printf '%s\n' "${stalls[@]}" | stats)
  echo "$n rows: import until its box min $min ms, median $median ms;" \
       "longest stall while it saves min $smin ms, median $smedian ms"
done
