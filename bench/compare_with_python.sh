#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Load and save of our data files against python3's json module on the same
# files, measured back to back (this machine's speed drifts over minutes).
set -euo pipefail
build="${1:-build}"
"$build/bench/storage_bench" --benchmark_filter='(load|save)_all_data' --benchmark_repetitions=10 \
  --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '_median|_min|Benchmark'
/usr/bin/python3 "$(dirname "$0")/python_json.py"
