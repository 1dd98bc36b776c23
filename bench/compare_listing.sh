#!/usr/bin/env bash
# Side-by-side run on a generated workspace of 100,000 files in 2,000 folders:
# `find -printf` with lstat of every entry against LibraryRepository::listAllEntries, first
# with an empty kind cache, then a second listing whose ".json" files are unchanged (it must
# read none of them). Prints the ratio listAllEntries / find.
# Usage: bench/compare_listing.sh LIBRARY_LISTING_BENCH_BINARY [REPETITIONS]
set -euo pipefail

bench="$(realpath "${1:?usage: compare_listing.sh LIBRARY_LISTING_BENCH_BINARY [REPETITIONS]}")"
reps="${2:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

export LIBRARY_BENCH_WORKSPACE="$work/ws"
export QT_QPA_PLATFORM=offscreen
echo "generating the workspace in $LIBRARY_BENCH_WORKSPACE"
"$bench" --benchmark_filter=NONE >/dev/null 2>&1
echo "files: $(find "$LIBRARY_BENCH_WORKSPACE" -type f -not -path '*/.*' | wc -l)," \
  "folders: $(find "$LIBRARY_BENCH_WORKSPACE" -mindepth 1 -type d -not -path '*/.*' | wc -l)"

"$bench" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/result.json" --benchmark_out_format=json

python3 - "$work/result.json" <<'PY'
import json, sys
rows = {b["run_name"].split("/")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
find = rows["BM_FindPrintf"]["real_time"]
cold = rows["BM_ListAllEntriesCold"]
warm = rows["BM_ListAllEntriesWarm"]
print(f"find -printf (lstat)           {find:9.1f} ms")
print(f"listAllEntries, empty cache    {cold['real_time']:9.1f} ms  ratio {cold['real_time'] / find:.2f}  json reads {cold['json_reads']:.0f}")
print(f"listAllEntries, second listing {warm['real_time']:9.1f} ms  ratio {warm['real_time'] / find:.2f}  json reads {warm['json_reads']:.0f}")
PY
