#!/usr/bin/env bash
# Side-by-side run for the chunk-structured images and AVI: for each format, N tagged files
# (default 20) of photo size, RUNS rounds (default 5) of cp, exiftool -all= (not for AVI, which
# exiftool cannot write) and blanqo clean (with verification) taken in turn; medians reported.
# Usage: bench/png_gif_webp_tiff_compare_clean.sh BLANQO_BINARY [N] [RUNS]
set -euo pipefail

blanqo="$(realpath "${1:?usage: png_gif_webp_tiff_compare_clean.sh BLANQO_BINARY [N] [RUNS]}")"
count="${2:-20}"
runs="${3:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/timing.sh"

tags=(-Make=Canon -Model=R5 -Software=Editor -Artist=Alice '-DateTimeOriginal=2023:01:02 03:04:05'
      -GPSLatitude=18.9 -GPSLatitudeRef=S -GPSLongitude=47.5 -GPSLongitudeRef=E -XMP-dc:Creator=Alice
      -XMP-dc:Description=Secret)

echo "making the inputs in $work"
convert -seed 1 -size 2016x1512 plasma:fractal -depth 8 "$work/base.ppm"
convert "$work/base.ppm" "$work/base.png"
exiftool -q -overwrite_original "${tags[@]}" '-PNG:Comment=shot at home' "$work/base.png"
convert "$work/base.ppm" -resize 50% -colors 256 \( +clone -roll +40+0 \) \( +clone -roll +40+0 \) -loop 0 -set comment 'made at home' "$work/base.gif"
exiftool -q -overwrite_original -XMP-dc:Creator=Alice "$work/base.gif"
convert -seed 1 -size 4032x3024 plasma:fractal -depth 8 "$work/big.png"
cwebp -quiet -q 85 "$work/big.png" -o "$work/base.webp"
webpmux -set xmp <(exiftool -q -o - -XMP-dc:Creator=Alice -xmp "$work/base.png" 2>/dev/null || echo '<x:xmpmeta/>') \
  "$work/base.webp" -o "$work/base.webp" >/dev/null 2>&1 || true
exiftool -q -overwrite_original "${tags[@]}" "$work/base.webp"
convert "$work/base.ppm" -compress none "$work/base.tif"
exiftool -q -overwrite_original "${tags[@]}" -IPTC:By-line=Alice "$work/base.tif"
ffmpeg -v error -f lavfi -i testsrc=size=640x480:rate=25 -t 4 -c:v mpeg4 -q:v 2 -metadata title=Secret \
  -metadata artist=Alice "$work/base.avi"

printf '%-5s %9s %10s %9s %9s %9s %9s %11s\n' format "MiB" "cp s" "exiftool s" "blanqo s" "/cp" "/exiftool" "peak KiB"
for ext in png gif webp tif avi; do
  mkdir -p "$work/src-$ext"
  for i in $(seq -w 1 "$count"); do cp "$work/base.$ext" "$work/src-$ext/f$i.$ext"; done
  bytes=$(du -cb "$work/src-$ext"/* | tail -1 | cut -f1)
  sync
  cp_all="" exif_all="" bl_all=""
  for _ in $(seq "$runs"); do
    cp_all+="$(timed "$work/cp" cp "$work/src-$ext"/* "$work/cp/") "
    if [ "$ext" != avi ]; then
      exif_all+="$(timed "$work/ex" exiftool -q -all= -o "$work/ex/" "$work/src-$ext"/*) "
    fi
    bl_all+="$(timed "$work/bl" "$blanqo" clean "$work/src-$ext"/* --out "$work/bl") "
  done
  cp_t=$(echo "$cp_all" | median)
  bl_t=$(echo "$bl_all" | median)
  if [ -n "$exif_all" ]; then
    ex_t=$(echo "$exif_all" | median)
    ex_ratio=$(printf '%.2f' "$(echo "$bl_t / $ex_t" | bc -l)")
  else
    ex_t=0; ex_ratio="-"
  fi
  rss=$(/usr/bin/time -f '%M' "$blanqo" clean "$work/base.$ext" --out "$work/mem-$ext" 2>&1 >/dev/null | tail -1)
  printf '%-5s %9.1f %10.3f %9.3f %9.3f %9.2f %9s %11d\n' "$ext" "$(echo "$bytes / 1048576" | bc -l)" "$cp_t" "$ex_t" "$bl_t" \
    "$(echo "$bl_t / $cp_t" | bc -l)" "$ex_ratio" "$rss"
  "$blanqo" clean "$work/base.$ext" --out "$work/check-$ext" | head -1
  rm -rf "$work/src-$ext" "$work/cp" "$work/ex" "$work/bl"
done
