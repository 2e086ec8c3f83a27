#!/usr/bin/env python3
"""The PE check must reject what we must not ship: each case is a copy of the
real program with one fault put in, and the fault the check must name.

    test_check_pe.py EXE VERSION
"""
import os
import struct
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_pe  # noqa: E402


def header(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    return pe + 4, pe + 24  # file header, optional header


def set_flag(data, bits):
    fh, _ = header(data)
    struct.pack_into("<H", data, fh + 18, struct.unpack_from("<H", data, fh + 18)[0] | bits)


def set_word(data, at, value):
    struct.pack_into("<H", data, at(data), value)


def replace_once(data, old, new):
    i = data.find(old)
    assert i >= 0 and len(old) == len(new), old
    data[i:i + len(old)] = new


CASES = [
    ("large-address-aware", lambda d: set_flag(d, 0x20), "large-address-aware"),
    ("console subsystem", lambda d: set_word(d, lambda d: header(d)[1] + 68, 3), "subsystem 3"),
    ("machine x86_64", lambda d: set_word(d, lambda d: header(d)[0], 0x8664), "machine 0x8664"),
    ("foreign DLL", lambda d: replace_once(d, b"msvcrt.dll", b"msvcrx.dll"), "imports msvcrx.dll"),
    ("manifest for another CPU",
     lambda d: replace_once(d, b'processorArchitecture="x86"', b'processorArchitecture="arm"'),
     "does not name x86"),
    ("other version text",
     lambda d: replace_once(d, "FileVersion\0".encode("utf-16-le"), "FileVersiom\0".encode("utf-16-le")),
     "FileVersion is None"),
]


def main(exe, version):
    original = open(exe, "rb").read()
    failures = 0
    if check_pe.check(exe, version):
        print("FAIL: the product itself does not pass:", check_pe.check(exe, version))
        failures += 1
    with tempfile.TemporaryDirectory() as tmp:
        for name, mutate, expected in CASES:
            data = bytearray(original)
            mutate(data)
            path = os.path.join(tmp, "Komorebi.exe")
            open(path, "wb").write(data)
            faults = check_pe.check(path, version)
            ok = any(expected in f for f in faults)
            print("%s: %s -> %s" % ("ok  " if ok else "FAIL", name, faults))
            failures += not ok
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
