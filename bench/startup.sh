#!/usr/bin/env bash
# Start-up of the real host: from launch to the first frame that shows the home screen's content
# (the workspace's library listed), under Xvfb, with a throw-away home whose workspace holds a
# few notes and folders. The first run warms the caches and is not counted.
#   bench/startup.sh [BUILD_DIR (build/release)] [RUNS (10)]
# DISPLAY_NUMBER picks the Xvfb display (8).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=timing.sh
source "$here/timing.sh"
build=${1:-build/release}
runs=${2:-10}
display=":${DISPLAY_NUMBER:-8}"
host="$build/bin/tolvane"
[ -x "$host" ] || { echo "no host at $host" >&2; exit 1; }

scratch=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

support="$scratch/home/.local/share/com.tolvane/Tolvane"
workspace="$scratch/workspace"
mkdir -p "$support" "$workspace/Recipes" "$workspace/Photos"
for i in $(seq 1 12); do printf 'Note %s\n\nSome text.\n' "$i" >"$workspace/note $i.md"; done
printf '{"rootPath":"%s"}' "$workspace" >"$support/clipboard_config.json"
printf '%s' '{"themeMode":"light","viewMode":"grid","languageCode":"en","reseller":false,"appMode":"clipboard"}' \
  >"$support/clipboard_settings.json"

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

times=""
cpus=""
for run in $(seq 0 "$runs"); do
  start=$(date +%s%3N)
  out=$(env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$scratch/home" DISPLAY="$display" QSG_RENDER_LOOP=basic \
        TOLVANE_REPORT_FIRST_FRAME=1 TOLVANE_QUIT_AFTER_FIRST_FRAME=1 timeout 30 "$host" 2>/dev/null || true)
  at=$(sed -n 's/.* at \([0-9]*\) ms since the epoch.*/\1/p' <<<"$out")
  [ -n "$at" ] || { echo "run $run: no frame with content reported" >&2; exit 1; }
  ms=$((at - start))
  if [ "$run" -eq 0 ]; then echo "warm-up: $ms ms"; continue; fi
  cpu=$(sed -n 's/.*, \([0-9]*\) ms of processor time.*/\1/p' <<<"$out")
  echo "run $run: $ms ms ($(sed -n 's/.*: \([0-9]*\) ms since main.*/\1/p' <<<"$out") ms since main, $cpu ms of processor time)"
  times="$times $ms"
  cpus="$cpus $cpu"
done
largest() { tr ' ' '\n' | grep . | sort -n | tail -1; }
echo "wall: median $(median <<<"$times") ms, max $(largest <<<"$times") ms over $runs runs"
# On a machine shared with other work the processor time of the process is the steadier figure.
echo "processor time: median $(median <<<"$cpus") ms, max $(largest <<<"$cpus") ms"
