#!/usr/bin/env bash
# Side-by-side run for office documents: a DOCX of about 20 MB made by pandoc holding 30 photos
# with full EXIF and GPS (ImageMagick, exiftool), RUNS rounds (default 5) of cp, blanqo clean
# of the document (with verification), blanqo clean of the 30 photos on their own, and mat2
# when it is installed (a timing peer only); medians reported. The target: cleaning the
# document takes under 3 times cp plus cleaning its photos alone.
# Usage: bench/document_compare_clean.sh BLANQO_BINARY [RUNS]
set -euo pipefail

blanqo="$(realpath "${1:?usage: document_compare_clean.sh BLANQO_BINARY [RUNS]}")"
runs="${2:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/timing.sh"

echo "making the inputs in $work"
photos=30
mkdir -p "$work/photos"
: >"$work/doc.md"
for p in $(seq -w 1 "$photos"); do
  convert -seed "$p" -size 1000x750 plasma:fractal -quality 97 "$work/photos/p$p.jpg"
  exiftool -q -overwrite_original -Make=Canon -Model=R5 -SerialNumber=0123456 -Artist=Alice \
    '-DateTimeOriginal=2024:03:01 10:00:00' -GPSLatitude=18.9 -GPSLatitudeRef=S -GPSLongitude=47.5 \
    -GPSLongitudeRef=E "$work/photos/p$p.jpg"
  printf '## Produit %s\n\nPrix et description du produit %s.\n\n![Produit %s](photos/p%s.jpg)\n\n' "$p" "$p" "$p" "$p" >>"$work/doc.md"
done
(cd "$work" && pandoc doc.md --metadata author='Alice Martin' --metadata title=Catalogue -o doc.docx)
bytes=$(stat -c %s "$work/doc.docx")

cp_all="" doc_all="" pho_all="" mat_all=""
for _ in $(seq "$runs"); do
  cp_all+="$(timed "$work/cp" cp "$work/doc.docx" "$work/cp/") "
  doc_all+="$(timed "$work/bl" "$blanqo" clean "$work/doc.docx" --out "$work/bl") "
  pho_all+="$(timed "$work/ph" "$blanqo" clean "$work/photos"/* --out "$work/ph") "
  if command -v mat2 >/dev/null; then
    mat_all+="$(timed "$work/m2" sh -c "cp '$work/doc.docx' '$work/m2/' && mat2 '$work/m2/doc.docx'") "
  fi
done
cp_t=$(echo "$cp_all" | median)
doc_t=$(echo "$doc_all" | median)
pho_t=$(echo "$pho_all" | median)
base=$(echo "$cp_t + $pho_t" | bc -l)

printf '%9s %9s %10s %9s %10s %9s\n' "MiB" "cp s" "photos s" "docx s" "/(cp+ph)" "mat2 s"
printf '%9.1f %9.3f %10.3f %9.3f %10.2f %9s\n' "$(echo "$bytes / 1048576" | bc -l)" "$cp_t" "$pho_t" "$doc_t" \
  "$(echo "$doc_t / $base" | bc -l)" "$( [ -n "$mat_all" ] && printf '%.3f' "$(echo "$mat_all" | median)" || echo '-')"
"$blanqo" clean "$work/doc.docx" --out "$work/check" | head -1
