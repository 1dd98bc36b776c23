#!/usr/bin/env bash
# A 1 GB MKV with a title, track names, tags and an attachment, cleaned by blanqo (with
# verification) beside cp, RUNS rounds (default 5), medians reported, plus blanqo's peak memory.
# Neither exiftool nor mat2 cleans Matroska, so cp is the only reference.
# Usage: bench/matroska_compare_clean.sh BLANQO_BINARY [SIZE_MB] [RUNS]   (the file lives in /tmp)
set -euo pipefail

blanqo="$(realpath "${1:?usage: matroska_compare_clean.sh BLANQO_BINARY [SIZE_MB] [RUNS]}")"
size_mb="${2:-1024}"
runs="${3:-5}"
work="$(mktemp -d /tmp/blanqo-mkv-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/timing.sh"

# Raw 640x480 RGB frames are 900 KiB each: enough frames for the size, made fast.
frames=$(( size_mb * 1048576 / 921600 + 1 ))
echo "making a ${size_mb} MiB MKV in $work ($frames frames)"
ffmpeg -v error -f lavfi -i "testsrc=size=640x480:rate=25" -frames:v "$frames" -c:v rawvideo -pix_fmt rgb24 -allow_raw_vfw 1 "$work/raw.mkv"
echo font > "$work/font.ttf"
mkvmerge -q -o "$work/movie.mkv" --title "Secret title" --track-name "0:My camera" \
  --attachment-mime-type font/ttf --attach-file "$work/font.ttf" "$work/raw.mkv"
rm "$work/raw.mkv"
printf '<?xml version="1.0"?><Tags><Tag><Simple><Name>ARTIST</Name><String>Alice</String></Simple></Tag></Tags>' > "$work/tags.xml"
mkvpropedit -q "$work/movie.mkv" --tags "global:$work/tags.xml"
echo "input: $(( $(stat -c %s "$work/movie.mkv") / 1048576 )) MiB"
sync

cp_all="" bl_all=""
for _ in $(seq "$runs"); do
  rm -rf "$work/cp" "$work/bl"; mkdir -p "$work/cp"; sync
  t0=$(now); cp "$work/movie.mkv" "$work/cp/"; t1=$(now)
  cp_all+="$(echo "$t1 - $t0" | bc -l) "
  rm -rf "$work/cp"; sync
  t0=$(now); "$blanqo" clean "$work/movie.mkv" --out "$work/bl" >/dev/null; t1=$(now)
  bl_all+="$(echo "$t1 - $t0" | bc -l) "
  rm -rf "$work/bl"; sync
done
cp_t=$(echo "$cp_all" | median)
bl_t=$(echo "$bl_all" | median)
echo "medians of $runs runs (all runs: cp $cp_all| blanqo $bl_all)"
printf '%-28s %8.3f s\n' "cp" "$cp_t" "blanqo clean (verified)" "$bl_t"
printf 'blanqo / cp = %.2f\n' "$(echo "$bl_t / $cp_t" | bc -l)"
rss=$(/usr/bin/time -f '%M' "$blanqo" clean "$work/movie.mkv" --out "$work/mem" 2>&1 >/dev/null | tail -1)
printf 'peak RSS of one clean: %d KiB\n' "$rss"
"$blanqo" clean "$work/movie.mkv" --out "$work/check" | head -1
if cmp -s <(ffmpeg -v error -i "$work/movie.mkv" -map 0 -c copy -f streamhash -) \
          <(ffmpeg -v error -i "$work/check/movie_clean.mkv" -map 0 -c copy -f streamhash -); then
  echo "streams identical"
else
  echo "streams DIFFER"
fi
