#!/usr/bin/env bash
# The batch command line on N rotated photos of 4032 x 3024 with full metadata (default 100):
# blanqo clean of the folder with -j 2, the same with -j 1 (one file at a time), and jpegtran
# rotating and stripping each file in turn (-rotate 90 -perfect -copy none), RUNS rounds (default
# 3) taken in turn, medians reported.
# Usage: bench/batch_clean.sh BLANQO_BINARY [N] [RUNS]
set -euo pipefail

blanqo="$(realpath "${1:?usage: batch_clean.sh BLANQO_BINARY [N] [RUNS]}")"
count="${2:-100}"
runs="${3:-3}"
[[ -x "$blanqo" && -f "$blanqo" ]] || { echo "not an executable: $blanqo" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/timing.sh"

echo "making $count rotated photos in $work"
mkdir -p "$work/src"
convert -seed 1 -size 4032x3024 plasma:fractal -depth 8 ppm:- | cjpeg -quality 90 -sample 2x2 -outfile "$work/base.jpg"
exiftool -q -overwrite_original -Orientation#=6 -Make=Canon -Model=R5 -Artist=Alice \
  '-DateTimeOriginal=2023:01:02 03:04:05' -GPSLatitude=18.9 -GPSLatitudeRef=S -GPSLongitude=47.5 \
  -GPSLongitudeRef=E -XMP-dc:Creator=Alice -IPTC:By-line=Alice -Comment=hello "$work/base.jpg"
for i in $(seq -w 1 "$count"); do cp "$work/base.jpg" "$work/src/IMG_$i.jpg"; done
sync

jpegtran_each() {
  for f in "$work"/src/*.jpg; do
    jpegtran -rotate 90 -perfect -copy none -outfile "$work/jpegtran/$(basename "$f")" "$f"
  done
}
parallel_all="" single_all="" jpegtran_all=""
for _ in $(seq "$runs"); do
  parallel_all+="$(timed "$work/parallel" "$blanqo" clean "$work/src" -j 2 --out "$work/parallel") "
  single_all+="$(timed "$work/single" "$blanqo" clean "$work/src" -j 1 --out "$work/single") "
  jpegtran_all+="$(timed "$work/jpegtran" jpegtran_each) "
done
parallel_time=$(echo "$parallel_all" | median)
single_time=$(echo "$single_all" | median)
jpegtran_time=$(echo "$jpegtran_all" | median)

echo "medians of $runs runs (all runs: -j 2 $parallel_all| -j 1 $single_all| jpegtran $jpegtran_all)"
printf '%-34s %8.3f s\n' "blanqo clean -j 2" "$parallel_time" "blanqo clean -j 1" "$single_time" \
  "jpegtran one file at a time" "$jpegtran_time"
printf 'blanqo -j 2 / -j 1        = %.2f\n' "$(echo "$parallel_time / $single_time" | bc -l)"
printf 'blanqo -j 2 / jpegtran    = %.2f\n' "$(echo "$parallel_time / $jpegtran_time" | bc -l)"
made=$(find "$work/parallel" -type f | wc -l)
[[ "$made" -eq "$count" ]] || { echo "expected $count copies, found $made" >&2; exit 1; }
if diff -r -q "$work/parallel" "$work/single" >/dev/null; then
  echo "-j 2 and -j 1 copies are identical ($made files)"
else
  echo "-j 2 and -j 1 copies differ" >&2; exit 1
fi
