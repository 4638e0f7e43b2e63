#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The import from another tracker of 100,000 rows, each round a fresh process
# in an empty folder (tracker_import_bench: the file read, open to preview,
# click to imported and the longest stalls), interleaved with its peer: the
# plain CSV import of as many rows through the real window (import.sh, one
# round each time). ROUNDS rounds (default 3).
source "$(dirname "$0")/common.sh"
for round in $(seq "$rounds"); do
  folder="$work/tracker-$round"
  mkdir "$folder"
  (cd "$folder" && "$build/bench/tracker_import_bench" 2>/dev/null) |
    grep -o '[a-z_]*_ms=[0-9.]*' | tr '\n' ' ' | sed "s/^/round $round tracker import: /; s/\$/\n/"
  ROUNDS=1 "$root/bench/cold/import.sh" 100000 | sed "s/^/round $round peer, CSV import: /"
done
