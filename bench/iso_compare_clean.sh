#!/usr/bin/env bash
# Side-by-side run on one large MP4 (default 1024 MiB, H.264 with encoder SEI, AAC, GPS and
# device tags): RUNS rounds (default 3) of cp, exiftool -all= and blanqo clean (with
# verification) taken in turn, medians reported, then the peak memory of one blanqo clean.
# Usage: bench/iso_compare_clean.sh BLANQO_BINARY [MIB] [RUNS]
set -euo pipefail

blanqo="$(realpath "${1:?usage: iso_compare_clean.sh BLANQO_BINARY [MIB] [RUNS]}")"
mib="${2:-1024}"
runs="${3:-3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/timing.sh"

# A 20-second clip at a high bit rate, then repeated without re-encoding up to the size asked for.
echo "making a ${mib} MiB movie in $work"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=1280x720:rate=30 \
  -f lavfi -i sine=frequency=440:sample_rate=48000 -t 20 \
  -c:v libx264 -preset ultrafast -qp 4 -pix_fmt yuv420p -c:a aac \
  -metadata location=+18.9100+047.5200/ -metadata make=Canon -metadata model=EOS \
  -metadata creation_time=2021-02-03T04:05:06Z "$work/clip.mp4"
clip=$(stat -c %s "$work/clip.mp4")
loops=$(( (mib * 1048576 + clip - 1) / clip - 1 ))
ffmpeg -hide_banner -loglevel error -y -stream_loop "$loops" -i "$work/clip.mp4" -map 0 -c copy \
  -metadata location=+18.9100+047.5200/ -metadata make=Canon -metadata model=EOS \
  -metadata creation_time=2021-02-03T04:05:06Z -movflags +faststart "$work/movie.mp4"
rm "$work/clip.mp4"
size=$(stat -c %s "$work/movie.mp4")
echo "input: $((size / 1048576)) MiB"
sync

timed() {
  local out="$1"; shift
  rm -rf "$out"; mkdir -p "$out"; sync
  local t0 t1
  t0=$(now); "$@" >/dev/null; t1=$(now)
  echo "$t1 - $t0" | bc -l
}
cp_all="" exif_all="" blanqo_all=""
for _ in $(seq "$runs"); do
  cp_all+="$(timed "$work/cp" cp "$work/movie.mp4" "$work/cp/") "
  exif_all+="$(timed "$work/exiftool" exiftool -q -all= -o "$work/exiftool/movie.mp4" "$work/movie.mp4") "
  blanqo_all+="$(timed "$work/blanqo" "$blanqo" clean "$work/movie.mp4" --out "$work/blanqo") "
done
cp_time=$(echo "$cp_all" | median)
exif_time=$(echo "$exif_all" | median)
blanqo_time=$(echo "$blanqo_all" | median)
echo "medians of $runs runs (all runs: cp $cp_all| exiftool $exif_all| blanqo $blanqo_all)"
printf '%-28s %8.3f s\n' "cp" "$cp_time" "exiftool -all=" "$exif_time" "blanqo clean (verified)" "$blanqo_time"
printf 'exiftool / cp = %.2f\n' "$(echo "$exif_time / $cp_time" | bc -l)"
printf 'blanqo / cp   = %.2f\n' "$(echo "$blanqo_time / $cp_time" | bc -l)"

rm -rf "$work/mem"
rss_kb=$(/usr/bin/time -f '%M' "$blanqo" clean "$work/movie.mp4" --out "$work/mem" 2>&1 >/dev/null | tail -1)
printf 'peak RSS of one clean: %d KiB for a %d MiB file\n' "$rss_kb" "$((size / 1048576))"
