#!/usr/bin/env python3
"""Lists an archive's entries as Python's zipfile reads them and extracts them.

Usage: inspect_archive.py ARCHIVE [OUT_DIR]
Prints one line per entry, in archive order: name, method, date and time, extra field length;
then the archive comment's length. With OUT_DIR, every member is inflated there.
"""
import sys
import zipfile
from pathlib import Path

with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    if bad:
        print("corrupt", bad)
    for info in z.infolist():
        t = "%04d-%02d-%02d %02d:%02d:%02d" % info.date_time
        print(f"entry {info.filename} method={info.compress_type} time={t} extra={len(info.extra)}")
    print(f"comment={len(z.comment)}")
    if len(sys.argv) > 2:
        out = Path(sys.argv[2])
        for info in z.infolist():
            if info.is_dir():
                continue
            target = out / info.filename
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(z.read(info))
