#!/usr/bin/env bash
# Side-by-side run for PDF: N tagged documents of about 5 MB (default 20: eight pages, each with
# a tagged photo, a comment and text, object streams, two exiftool updates), RUNS rounds
# (default 5) of cp, exiftool -all= and blanqo clean (with verification) taken in turn; medians
# reported, then the peak memory of cleaning one document against its size.
# Usage: bench/pdf_compare_clean.sh BLANQO_BINARY [N] [RUNS]
set -euo pipefail

blanqo="$(realpath "${1:?usage: pdf_compare_clean.sh BLANQO_BINARY [N] [RUNS]}")"
count="${2:-20}"
runs="${3:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/timing.sh"

echo "making the inputs in $work"
pages=8
for p in $(seq 1 "$pages"); do
  convert -seed "$p" -size 1400x1050 plasma:fractal -quality 93 "$work/p$p.jpg"
  exiftool -q -overwrite_original -Make=Canon -Model=R5 -GPSLatitude=18.9 -GPSLatitudeRef=S -Artist=Alice "$work/p$p.jpg"
done
python3 - "$work" "$pages" <<'EOF'
import sys
work, pages = sys.argv[1], int(sys.argv[2])
objs = {1: b"<< /Type /Catalog /Pages 2 0 R >>"}
kids = []
n = 3
for p in range(1, pages + 1):
    jpg = open(f"{work}/p{p}.jpg", "rb").read()
    page, content, image, note = n, n + 1, n + 2, n + 3
    n += 4
    kids.append(f"{page} 0 R")
    text = b"q 420 0 0 315 20 20 cm /Im Do Q BT /F1 18 Tf 30 340 Td (Page %d) Tj ET" % p
    objs[page] = (f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 460 380] /Contents {content} 0 R /Annots [{note} 0 R]"
                  f" /Resources << /XObject << /Im {image} 0 R >> /Font << /F1 << /Type /Font /Subtype /Type1"
                  f" /BaseFont /Helvetica >> >> >> >>").encode()
    objs[content] = b"<< /Length %d >>\nstream\n%s\nendstream" % (len(text), text)
    objs[image] = (b"<< /Type /XObject /Subtype /Image /Width 1400 /Height 1050 /ColorSpace /DeviceRGB"
                   b" /BitsPerComponent 8 /Filter /DCTDecode /Length %d >>\nstream\n" % len(jpg)) + jpg + b"\nendstream"
    objs[note] = (f"<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /T (Alice Martin) /M (D:20230102)"
                  f" /Contents (Note {p}) >>").encode()
objs[2] = f"<< /Type /Pages /Kids [{' '.join(kids)}] /Count {pages} >>".encode()
out = b"%PDF-1.6\n"
for k in sorted(objs):
    out += b"%d 0 obj\n" % k + objs[k] + b"\nendobj\n"
out += b"trailer\n<< /Root 1 0 R /Size %d >>\n%%%%EOF\n" % n
open(f"{work}/raw.pdf", "wb").write(out)
EOF
qpdf --object-streams=generate "$work/raw.pdf" "$work/base.pdf" 2>/dev/null || [ $? -eq 3 ]
exiftool -q -overwrite_original -Author=Alice -Title=Secret -Creator=Editor -XMP-dc:Creator=Alice "$work/base.pdf"
exiftool -q -overwrite_original -Author=Bob -Keywords=private "$work/base.pdf"

mkdir -p "$work/src"
for i in $(seq -w 1 "$count"); do cp "$work/base.pdf" "$work/src/f$i.pdf"; done
bytes=$(du -cb "$work/src"/* | tail -1 | cut -f1)
sync
cp_all="" exif_all="" bl_all=""
for _ in $(seq "$runs"); do
  cp_all+="$(timed "$work/cp" cp "$work/src"/* "$work/cp/") "
  exif_all+="$(timed "$work/ex" exiftool -q -all= -o "$work/ex/" "$work/src"/*) "
  bl_all+="$(timed "$work/bl" "$blanqo" clean "$work/src"/* --out "$work/bl") "
done
cp_t=$(echo "$cp_all" | median)
ex_t=$(echo "$exif_all" | median)
bl_t=$(echo "$bl_all" | median)
one=$(stat -c %s "$work/base.pdf")
rss=$(/usr/bin/time -f '%M' "$blanqo" clean "$work/base.pdf" --out "$work/mem" 2>&1 >/dev/null | tail -1)

printf '%5s %9s %10s %11s %9s %9s %10s %11s %11s %7s\n' files "MiB" "cp s" "exiftool s" "blanqo s" "/cp" "/exiftool" "file KiB" "peak KiB" "/file"
printf '%5d %9.1f %10.3f %11.3f %9.3f %9.2f %10.2f %11d %11d %7.2f\n' "$count" "$(echo "$bytes / 1048576" | bc -l)" \
  "$cp_t" "$ex_t" "$bl_t" "$(echo "$bl_t / $cp_t" | bc -l)" "$(echo "$bl_t / $ex_t" | bc -l)" \
  "$((one / 1024))" "$rss" "$(echo "$rss * 1024 / $one" | bc -l)"
"$blanqo" clean "$work/base.pdf" --out "$work/check" | head -1
qpdf --check "$work/check"/*.pdf | tail -1
