#!/usr/bin/env bash
# Two builds of blanqo cleaning the same files, taken in turn for RUNS rounds (default 7) so that
# the load of a shared machine falls on both alike; the median seconds of each are reported.
# Usage: bench/ab_clean.sh BLANQO_A BLANQO_B RUNS FILE...
set -euo pipefail

a="$(realpath "${1:?usage: ab_clean.sh BLANQO_A BLANQO_B RUNS FILE...}")"
b="$(realpath "${2:?}")"
runs="${3:-7}"
shift 3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/timing.sh"

times_a=""
times_b=""
for _ in $(seq "$runs"); do
  times_a+=" $(timed "$work/out" "$a" clean "$@" --out "$work/out")"
  times_b+=" $(timed "$work/out" "$b" clean "$@" --out "$work/out")"
done
printf 'A %s: median %.3f s\nB %s: median %.3f s\n' "$a" "$(echo "$times_a" | median)" "$b" "$(echo "$times_b" | median)"
