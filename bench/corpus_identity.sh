#!/usr/bin/env bash
# Cleans every file below INPUTS with one build of blanqo and writes a manifest: a line a file
# with blanqo's exit status, the sha256 of the cleaned copy (or "-") and the sha256 of the JSON
# report. Two manifests made by two builds over the same INPUTS are equal when the builds clean
# alike, byte for byte.
#   bench/corpus_identity.sh collect DEST [TEST_BUILD]
#       copies fuzz/corpus/* into DEST/corpus; with TEST_BUILD (an engine build), runs its engine
#       tests with BLANQO_KEEP_TEST_FILES so the files they made land in DEST/tests.
#   bench/corpus_identity.sh manifest BLANQO INPUTS OUT
#   then: diff OUT_before OUT_after
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

case "${1:-}" in
collect)
  dest="$(realpath -m "${2:?DEST}")"
  mkdir -p "$dest/corpus" "$dest/tests"
  cp -r "$root"/fuzz/corpus/* "$dest/corpus/"
  if [ -n "${3:-}" ]; then
    BLANQO_KEEP_TEST_FILES="$dest/tests" ctest --test-dir "$3" -j1 --output-on-failure >/dev/null
  fi
  find "$dest" -type f | wc -l
  ;;
manifest)
  blanqo="$(realpath "${2:?BLANQO}")"
  inputs="$(realpath "${3:?INPUTS}")"
  out="$(realpath -m "${4:?OUT}")"
  # One fixed scratch folder, so that the paths in the reports are the same whichever build runs.
  work="${TMPDIR:-/tmp}/blanqo-corpus-identity"
  rm -rf "$work"
  mkdir -p "$work"
  trap 'rm -rf "$work"' EXIT
  : >"$out"
  # Each file is cleaned from its own name in the scratch folder into an empty folder.
  find "$inputs" -type f -print0 | sort -z | while IFS= read -r -d '' f; do
    rel="${f#"$inputs"/}"
    rm -rf "$work/in" "$work/out"; mkdir -p "$work/in" "$work/out"
    name="$(basename "$f")"
    cp "$f" "$work/in/$name"
    set +e
    "$blanqo" clean "$work/in/$name" --out "$work/out" --json >"$work/report.json" 2>"$work/stderr"
    status=$?
    set -e
    copy="-"
    for c in "$work/out"/*; do
      [ -f "$c" ] && copy="$(sha256sum <"$c" | cut -c1-64)"
    done
    report="$(cat "$work/report.json" "$work/stderr" | sha256sum | cut -c1-64)"
    printf '%s %s %s %s\n' "$status" "$copy" "$report" "$rel" >>"$out"
  done
  wc -l <"$out"
  ;;
*)
  echo "usage: corpus_identity.sh collect DEST [TEST_BUILD] | manifest BLANQO INPUTS OUT" >&2
  exit 2
  ;;
esac
