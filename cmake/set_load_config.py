#!/usr/bin/env python3
"""Points an executable's load configuration data directory at its
_load_config_used, found in the link map.

    set_load_config.py EXE MAP

Microsoft's linkers do this from the symbol; GNU ld 2.40 (Debian 12's
mingw-w64) does not, and leaves the directory empty, so Windows would never
read the structure. Run after every link; the result depends only on the
two files, so builds stay reproducible.
"""
import re
import struct
import sys

LOAD_CONFIG = 10  # IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG


def symbol_address(map_text):
    """The virtual address the map gives _load_config_used (ld prints the
    i686 name without its leading underscore, as it does every C name)."""
    found = re.findall(r"^\s+0x([0-9a-fA-F]+)\s+_load_config_used\s*$", map_text, re.M)
    if len(found) != 1:
        raise SystemExit("set_load_config: _load_config_used is %s in the link map"
                         % ("not" if not found else "more than once"))
    return int(found[0], 16)


def main(exe, map_path):
    data = bytearray(open(exe, "rb").read())
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise SystemExit("set_load_config: %s is no PE file" % exe)
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    if magic == 0x10B:
        image_base = struct.unpack_from("<I", data, optional + 28)[0]
        directories = optional + 96
    elif magic == 0x20B:
        image_base = struct.unpack_from("<Q", data, optional + 24)[0]
        directories = optional + 112
    else:
        raise SystemExit("set_load_config: optional header %#x" % magic)

    rva = symbol_address(open(map_path, encoding="utf-8", errors="replace").read()) - image_base
    # The structure's own first field is its size.
    table = optional + optional_size
    for i in range(sections):
        virtual_size, address, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
        if address <= rva < address + max(virtual_size, raw_size):
            size = struct.unpack_from("<I", data, raw + rva - address)[0]
            break
    else:
        raise SystemExit("set_load_config: %#x lies in no section" % rva)
    struct.pack_into("<II", data, directories + 8 * LOAD_CONFIG, rva, size)
    open(exe, "wb").write(data)


if __name__ == "__main__":
    main(*sys.argv[1:3])
