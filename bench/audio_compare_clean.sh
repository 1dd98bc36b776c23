#!/usr/bin/env bash
# A tagged FLAC (SIZE_FLAC_MB, default 100) and a tagged WAV (SIZE_WAV_MB, default 1024) cleaned by
# blanqo (with verification) beside cp and mat2, RUNS rounds (default 3), medians reported, plus
# each tool's peak memory. Targets: blanqo within 2x of cp, under 64 MB of peak memory.
# Usage: bench/audio_compare_clean.sh BLANQO_BINARY [SIZE_FLAC_MB] [SIZE_WAV_MB] [RUNS]
# The files live in a folder under TMPDIR (default /tmp): it needs about 1.3 GB per GB of WAV.
set -euo pipefail

blanqo="$(realpath "${1:?usage: audio_compare_clean.sh BLANQO_BINARY [SIZE_FLAC_MB] [SIZE_WAV_MB] [RUNS]}")"
flac_mb="${2:-100}"
wav_mb="${3:-1024}"
runs="${4:-3}"
work="$(mktemp -d "${TMPDIR:-/tmp}/blanqo-audio-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/timing.sh"

tags=(-metadata artist="Alice Rabe" -metadata comment="recorded at home" -metadata date=2024-05-06
      -metadata location="Antananarivo")
# Stereo 16-bit at 44.1 kHz: 176,400 bytes a second raw; half-scale noise shrinks to about 126,000 in FLAC.
flac_s=$(( flac_mb * 1048576 / 126000 + 1 ))
wav_s=$(( wav_mb * 1048576 / 176400 + 1 ))
echo "making a ~${flac_mb} MiB FLAC and a ~${wav_mb} MiB WAV in $work"
ffmpeg -v error -f lavfi -i "anoisesrc=sample_rate=44100:amplitude=0.5:duration=$flac_s" -ac 2 "${tags[@]}" "$work/noise.flac"
ffmpeg -v error -f lavfi -i color=c=red:size=64x64 -frames:v 1 "$work/cover.jpg"
metaflac --import-picture-from="$work/cover.jpg" --set-tag=PERFORMER="Alice Rabe" "$work/noise.flac"
ffmpeg -v error -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$wav_s" -ac 2 -c:a pcm_s16le "${tags[@]}" \
  -write_bext 1 -metadata originator="Alice Rabe" "$work/tone.wav"
sync

for file in "$work/noise.flac" "$work/tone.wav"; do
  name="$(basename "$file")"
  echo "== $name: $(( $(stat -c %s "$file") / 1048576 )) MiB"
  cp_all="" bl_all="" mat_all=""
  for _ in $(seq "$runs"); do
    cp_all+="$(timed "$work/cp" cp "$file" "$work/cp/") "
    rm -rf "$work/cp"
    bl_all+="$(timed "$work/bl" "$blanqo" clean "$file" --out "$work/bl") "
    rm -rf "$work/bl"
    if command -v mat2 >/dev/null; then
      mat_all+="$(timed "$work/mat" mat2 "$file") "
      rm -f "$work"/*.cleaned.*
    fi
  done
  cp_t=$(echo "$cp_all" | median)
  bl_t=$(echo "$bl_all" | median)
  echo "medians of $runs runs (all runs: cp $cp_all| blanqo $bl_all| mat2 $mat_all)"
  printf '%-28s %8.3f s\n' "cp" "$cp_t" "blanqo clean (verified)" "$bl_t"
  [ -n "$mat_all" ] && printf '%-28s %8.3f s\n' "mat2" "$(echo "$mat_all" | median)"
  printf 'blanqo / cp = %.2f\n' "$(echo "$bl_t / $cp_t" | bc -l)"
  rss=$(/usr/bin/time -f '%M' "$blanqo" clean "$file" --out "$work/mem" 2>&1 >/dev/null | tail -1)
  printf 'peak RSS of one blanqo clean: %d KiB\n' "$rss"
  if command -v mat2 >/dev/null; then
    rss=$(/usr/bin/time -f '%M' mat2 "$file" 2>&1 >/dev/null | tail -1)
    printf 'peak RSS of one mat2 run: %d KiB\n' "$rss"
    rm -f "$work"/*.cleaned.*
  fi
  copy="$work/mem/${name%.*}_clean.${name##*.}"
  if [ "$(ffmpeg -v error -i "$file" -map 0:a -f md5 -)" = "$(ffmpeg -v error -i "$copy" -map 0:a -f md5 -)" ]; then
    echo "decoded audio identical"
  else
    echo "decoded audio DIFFERS"
  fi
  rm -rf "$work/mem"
done
