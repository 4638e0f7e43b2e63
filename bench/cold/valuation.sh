#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The valuation report beside the PDF export of the same 10,000 generated
# holdings, each one report in a fresh process, interleaved over ROUNDS
# rounds (default 5): the PDF export; the report without pictures; with
# 2,000 photo-like pictures (1600×1200, about 750 kB each); with a page per
# holding and 100 of them. PEER=<an older valuation_report_bench> runs it
# too, in the same rounds. Prints min / median seconds and the PDF's size.
# The pictures are made once in PICTURES (default /tmp/velmora-valuation-photos).
# LOCATIONS=N (default 0) keeps the holdings at N locations, a schedule each,
# and gives the holdings with a picture both faces too (not for PEER).
source "$(dirname "$0")/common.sh"
folder="${PICTURES:-/tmp/velmora-valuation-photos}"
export QT_QPA_PLATFORM=offscreen
runs=("pdf 0" "valuation 0" "valuation 2000" "pages 100")
declare -A seconds sizes
for _ in $(seq "$rounds"); do
  for run in "${runs[@]}"; do
    for who in ours ${PEER:+peer}; do
      program="$build/bench/valuation_report_bench"
      [ "$who" = peer ] && program="$PEER"
      [ "$who" = peer ] && [ "${run%% *}" = pdf ] && continue
      # shellcheck disable=SC2086
      places="${LOCATIONS:-0}"
      [ "$who" = peer ] && places=""
      line="$("$program" "$folder" ${run%% *} 10000 ${run##* } $places 2>/dev/null)"
      seconds["$who $run"]+="$(echo "$line" | sed -E 's/.*: ([0-9.]+) s, ([0-9.]+) MB$/\1/') "
      sizes["$who $run"]="$(echo "$line" | sed -E 's/.*: ([0-9.]+) s, ([0-9.]+) MB$/\2/')"
    done
  done
done
for run in "${runs[@]}"; do
  for who in ours ${PEER:+peer}; do
    [ -z "${seconds["$who $run"]:-}" ] && continue
    read -r low median < <(printf '%s\n' ${seconds["$who $run"]} | awk '{print $1 * 1000}' | stats)
    echo "$who: ${run%% *} with ${run##* } pictures: min $low ms, median $median ms, ${sizes["$who $run"]} MB"
  done
done
