#!/usr/bin/env python3
"""Rewrites a zip so that its bytes depend only on the files' contents:
entries in name order, every time set to one moment (UTC), fixed permission
bits, no extra fields (which carry each build's access and change times).

    normalize-zip.py ZIP EPOCH
"""
import sys
import time
import zipfile


def main(path, epoch):
    stamp = time.gmtime(int(epoch))[:6]
    with zipfile.ZipFile(path) as z:
        entries = [(i, z.read(i)) for i in z.infolist()]
    entries.sort(key=lambda e: e[0].filename)
    with zipfile.ZipFile(path, "w") as out:
        for old, data in entries:
            info = zipfile.ZipInfo(old.filename, stamp)
            info.create_system = 3  # Unix, so the permission bits below are read
            directory = old.filename.endswith("/")
            executable = old.filename.lower().endswith(".exe")
            mode = 0o40755 if directory else 0o100755 if executable else 0o100644
            info.external_attr = mode << 16 | (0x10 if directory else 0)
            info.compress_type = zipfile.ZIP_DEFLATED
            out.writestr(info, data, compresslevel=9)


if __name__ == "__main__":
    main(*sys.argv[1:])
