#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The PDF export against the XLSX export of the same generated items, each
# a single export in a fresh process, interleaved over ROUNDS rounds
# (default 7). Prints min and median of each and their ratio. Sizes as
# arguments (default 10000 100000).
source "$(dirname "$0")/common.sh"
sizes=("${@:-10000 100000}")
# Milliseconds of one export of kind at n items.
one_export() {
  "$build/bench/export_bench" --benchmark_filter="$1_export/$2/" --benchmark_min_time=0 2>/dev/null |
    awk '/^BM_/ {print $2}'
}
for n in ${sizes[@]}; do
  pdf=() xlsx=()
  for _ in $(seq "$rounds"); do
    pdf+=("$(one_export pdf "$n")")
    xlsx+=("$(one_export xlsx "$n")")
  done
  read -r pdf_min pdf_median < <(printf '%s\n' "${pdf[@]}" | stats)
  read -r xlsx_min xlsx_median < <(printf '%s\n' "${xlsx[@]}" | stats)
  echo "$n items: PDF min $pdf_min ms, median $pdf_median ms; XLSX min $xlsx_min ms, median $xlsx_median ms;" \
       "PDF/XLSX $(ratio "$pdf_min" "$xlsx_min")× (min), $(ratio "$pdf_median" "$xlsx_median")× (median)"
done
