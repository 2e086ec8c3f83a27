#!/usr/bin/env python3
"""Reads a GNU ld link map (-Wl,-Map): which input file put how many bytes
into the sections the executable carries.

    linkmap.py MAP [N]     the N (default 5) largest contributors
"""
import os
import re
import sys

# Output sections that take no room in the file, or that -s strips.
_NOT_IN_FILE = re.compile(r"^(\.bss|\.z?debug|\.stab|/DISCARD/|\.endjunk)")
# " .text  0x00401000  0x4e0 file" or a long name on its own line, followed
# by "  0x00401000  0x4e0 file".
_INPUT = re.compile(r"^ (\S+)?\s+0x[0-9a-fA-F]+\s+0x([0-9a-fA-F]+)\s+(\S.*)$")
_NAME_ONLY = re.compile(r"^ (\S+)$")
_OUTPUT = re.compile(r"^(\S+)")


def contributor(path):
    """libstdc++.a(string-inst.o) for an archive member, Form.cpp.obj for an
    object of ours: the name without the build machine's folders."""
    path = path.strip()
    member = re.match(r"^(.*\.a)\((.*)\)$", path)
    if member:
        return "%s(%s)" % (os.path.basename(member.group(1)), member.group(2))
    return os.path.basename(path)


def contributions(text):
    """{contributor: bytes} over every section the executable carries."""
    sizes = {}
    lines = text.splitlines()
    try:
        start = lines.index("Linker script and memory map")
    except ValueError:
        raise ValueError("not a GNU ld link map")
    output = None
    pending = None
    for line in lines[start + 1:]:
        if not line:
            continue
        if not line.startswith(" "):
            output = _OUTPUT.match(line).group(1)
            pending = None
            continue
        if output is None or _NOT_IN_FILE.match(output):
            continue
        name_only = _NAME_ONLY.match(line)
        if name_only and not line.strip().startswith(("*", "0x")):
            pending = name_only.group(1)
            continue
        m = _INPUT.match(line)
        if not m:
            pending = None
            continue
        section = m.group(1) or pending
        pending = None
        if not section or section.startswith("*"):
            continue  # *fill* and the script's own patterns
        size = int(m.group(2), 16)
        if size:
            who = contributor(m.group(3))
            sizes[who] = sizes.get(who, 0) + size
    return sizes


def largest(path, count=5):
    """[(contributor, bytes)], the largest first."""
    with open(path, encoding="utf-8", errors="replace") as f:
        sizes = contributions(f.read())
    return sorted(sizes.items(), key=lambda kv: (-kv[1], kv[0]))[:count]


if __name__ == "__main__":
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    for who, size in largest(sys.argv[1], count):
        print("%8d  %s" % (size, who))
