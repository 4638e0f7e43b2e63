#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The History tab's contents as the first switch to the tab builds them, in a
# fresh process each round that has loaded the folder first: 10,000 holdings over five years of daily closes with
# 1,000 sales (or the sizes given: holdings sales). Prints the min and median
# over ROUNDS rounds (default 7) of the first build, beside the second build
# of the same process (warm).
source "$(dirname "$0")/common.sh"
items="${1:-10000}"
sales="${2:-1000}"
folder="$work/history"
mkdir -p "$folder"
(cd "$folder" && "$build/bench/cold_history" --prepare "$items" "$sales")
first=() second=()
for _ in $(seq "$rounds"); do
  read -r a b < <(cd "$folder" && "$build/bench/cold_history")
  first+=("$a") second+=("$b")
done
read -r min median < <(printf '%s\n' "${first[@]}" | stats)
read -r warm_min warm_median < <(printf '%s\n' "${second[@]}" | stats)
echo "$items holdings, $sales sales: History tab contents, first build min $min ms, median $median ms;" \
     "second build in the same process min $warm_min ms, median $warm_median ms"
