#!/usr/bin/env bash
# Side-by-side run on N photos of 4032 x 3024 with full metadata (default 100), RUNS rounds
# (default 5) of cp, exiftool -all= and blanqo clean (with verification) taken in turn, medians
# reported; then for one photo with orientation 6
#   jpegtran -rotate 90 -perfect -optimize -copy none against blanqo's lossless rotation,
#   plus the peak memory of one blanqo clean.
# Usage: bench/compare_clean.sh BLANQO_BINARY [N] [RUNS]
set -euo pipefail

blanqo="$(realpath "${1:?usage: compare_clean.sh BLANQO_BINARY [N]}")"
count="${2:-100}"
runs="${3:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/timing.sh"
elapsed() { echo "$2 - $1" | bc -l; }

echo "making $count photos in $work"
mkdir -p "$work/src" "$work/cp" "$work/exiftool" "$work/blanqo"
convert -seed 1 -size 4032x3024 plasma:fractal -depth 8 ppm:- | cjpeg -quality 90 -sample 2x2 -outfile "$work/base.jpg"
convert -seed 2 -size 160x120 plasma:fractal "$work/thumb.jpg"
exiftool -q -overwrite_original -Make=Canon -Model=R5 -Software=Editor -Artist=Alice \
  '-DateTimeOriginal=2023:01:02 03:04:05' -GPSLatitude=18.9 -GPSLatitudeRef=S -GPSLongitude=47.5 \
  -GPSLongitudeRef=E -GPSAltitude=1280 -XMP-dc:Creator=Alice -XMP-dc:Description=Secret \
  -IPTC:By-line=Alice -IPTC:Caption-Abstract=Secret -Comment=hello "-ThumbnailImage<=$work/thumb.jpg" \
  "$work/base.jpg"
for i in $(seq -w 1 "$count"); do cp "$work/base.jpg" "$work/src/IMG_$i.jpg"; done
bytes=$(du -cb "$work"/src/*.jpg | tail -1 | cut -f1)
echo "input: $count files, $((bytes / 1048576)) MiB"
sync

# Each tool writes into an empty folder; emptying it is not timed.
timed() {
  local out="$1"; shift
  rm -rf "$out"; mkdir -p "$out"; sync
  local t0 t1
  t0=$(now); "$@" >/dev/null; t1=$(now)
  elapsed "$t0" "$t1"
}
cp_all="" exif_all="" blanqo_all=""
for _ in $(seq "$runs"); do
  cp_all+="$(timed "$work/cp" cp "$work"/src/*.jpg "$work/cp/") "
  exif_all+="$(timed "$work/exiftool" exiftool -q -all= -o "$work/exiftool/" "$work"/src/*.jpg) "
  blanqo_all+="$(timed "$work/blanqo" "$blanqo" clean "$work"/src/*.jpg --out "$work/blanqo") "
done
cp_time=$(echo "$cp_all" | median)
exif_time=$(echo "$exif_all" | median)
blanqo_time=$(echo "$blanqo_all" | median)

echo "medians of $runs runs (all runs: cp $cp_all| exiftool $exif_all| blanqo $blanqo_all)"
printf '%-28s %8.3f s\n' "cp" "$cp_time" "exiftool -all=" "$exif_time" "blanqo clean (verified)" "$blanqo_time"
printf 'blanqo / cp        = %.2f\n' "$(echo "$blanqo_time / $cp_time" | bc -l)"
printf 'blanqo / exiftool  = %.2f\n' "$(echo "$blanqo_time / $exif_time" | bc -l)"

# Peak memory of one clean, against the file's size.
size=$(stat -c %s "$work/base.jpg")
rss_kb=$(/usr/bin/time -f '%M' "$blanqo" clean "$work/base.jpg" --out "$work/mem" 2>&1 >/dev/null | tail -1)
printf 'peak RSS of one clean: %d KiB for a %d KiB file (%.2fx)\n' "$rss_kb" "$((size / 1024))" \
  "$(echo "$rss_kb * 1024 / $size" | bc -l)"

# Lossless rotation: the same photo with orientation 6.
cp "$work/base.jpg" "$work/rot.jpg"
exiftool -q -overwrite_original -Orientation#=6 "$work/rot.jpg"
t0=$(now)
for _ in $(seq $runs); do jpegtran -rotate 90 -perfect -optimize -copy none -outfile "$work/jt.jpg" "$work/rot.jpg"; done
t1=$(now)
jt_time=$(echo "($t1 - $t0) / $runs" | bc -l)
t0=$(now)
for _ in $(seq $runs); do rm -rf "$work/rotout"; "$blanqo" clean "$work/rot.jpg" --out "$work/rotout" >/dev/null; done
t1=$(now)
bl_time=$(echo "($t1 - $t0) / $runs" | bc -l)
printf 'jpegtran -rotate 90 -perfect -optimize: %.3f s per photo\n' "$jt_time"
printf 'blanqo clean with rotation (verified):  %.3f s per photo (%.2fx jpegtran)\n' "$bl_time" \
  "$(echo "$bl_time / $jt_time" | bc -l)"
rss_kb=$(/usr/bin/time -f '%M' "$blanqo" clean "$work/rot.jpg" --out "$work/rotmem" 2>&1 >/dev/null | tail -1)
printf 'peak RSS of one rotating clean: %d KiB (%.2fx the file)\n' "$rss_kb" "$(echo "$rss_kb * 1024 / $size" | bc -l)"
if cmp -s <(djpeg -pnm "$work/jt.jpg") <(djpeg -pnm "$work/rotout/rot_clean.jpg"); then
  echo "rotated pixels identical to jpegtran's"
else
  echo "rotated pixels DIFFER from jpegtran's"
fi
