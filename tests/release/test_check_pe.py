#!/usr/bin/env python3
"""The PE check must reject what we must not ship: each case is a copy of the
real program with one fault put in, and the fault the check must name.

    test_check_pe.py EXE VERSION MAP BUDGET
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


def optional_header_field(offset):
    """Where a field of the optional header is, at the same place in PE32
    and PE32+ (the data directories are not: they follow ImageBase)."""
    return lambda d: header(d)[1] + offset


def directory(data, index):
    _, opt = header(data)
    magic = struct.unpack_from("<H", data, opt)[0]
    return opt + (96 if magic == 0x10B else 112) + 8 * index


def clear_bits(data, at, bits):
    struct.pack_into("<H", data, at(data), struct.unpack_from("<H", data, at(data))[0] & ~bits)


def no_load_config(data):
    struct.pack_into("<II", data, directory(data, 10), 0, 0)


def load_config_directory_size(size):
    return lambda d: struct.pack_into("<I", d, directory(d, 10) + 4, size)


def load_flags(value):
    """DependentLoadFlags set to value, found through the data directory."""
    def mutate(data):
        pe = check_pe.pefile.PE(data=bytes(data))
        rva = pe.OPTIONAL_HEADER.DATA_DIRECTORY[10].VirtualAddress
        _, flags_at = check_pe.LOAD_CONFIG_LAYOUT[pe.OPTIONAL_HEADER.Magic]
        struct.pack_into("<H", data, pe.get_offset_from_rva(rva + flags_at), value)
    return mutate


def grown_past(budget):
    return lambda d: d.extend(bytes(budget + 1 - len(d)))


def replace_once(data, old, new):
    i = data.find(old)
    assert i >= 0 and len(old) == len(new), old
    data[i:i + len(old)] = new


DLL_CHARACTERISTICS = optional_header_field(70)

CASES = [
    ("no load configuration", no_load_config, "no load configuration"),
    ("a load configuration of another size", load_config_directory_size(0x40),
     "(directory 0x40), not 0x48"),
    ("libraries searched beside the program", load_flags(0), "DependentLoadFlags 0x0,"),
    ("no DYNAMIC_BASE", lambda d: clear_bits(d, DLL_CHARACTERISTICS, 0x40), "no DYNAMIC_BASE"),
    ("no NX_COMPAT", lambda d: clear_bits(d, DLL_CHARACTERISTICS, 0x100), "no NX_COMPAT"),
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


def main(exe, version, link_map, budget):
    budget = int(budget)
    original = open(exe, "rb").read()
    failures = 0
    if check_pe.check(exe, version, link_map, budget):
        print("FAIL: the product itself does not pass:", check_pe.check(exe, version, link_map, budget))
        failures += 1
    # Above the budget the check names the largest contributors.
    cases = CASES + [("above the budget", grown_past(budget), "largest in the link map: ")]
    with tempfile.TemporaryDirectory() as tmp:
        for name, mutate, expected in cases:
            data = bytearray(original)
            mutate(data)
            path = os.path.join(tmp, "Komorebi.exe")
            open(path, "wb").write(data)
            faults = check_pe.check(path, version, link_map, budget)
            ok = any(expected in f for f in faults)
            print("%s: %s -> %s" % ("ok  " if ok else "FAIL", name, faults))
            failures += not ok
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
