# Shared by the side-by-side scripts: source it, then time commands with `timed OUT_DIR CMD...`
# (OUT_DIR emptied first, caches synced) and take medians with `median`.
now() { date +%s.%N; }
median() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR]=$1} END {print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2)}'; }
timed() {
  local out="$1"; shift
  rm -rf "$out"; mkdir -p "$out"; sync
  local t0 t1
  t0=$(now); "$@" >/dev/null 2>&1; t1=$(now)
  echo "$t1 - $t0" | bc -l
}
