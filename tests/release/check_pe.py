#!/usr/bin/env python3
"""Checks the shipped Komorebi.exe: what a user downloads must be a 32-bit
GUI program that sees a 2 GiB address space, needs nothing but Windows'
own DLLs, and carries its manifest and the project's version.

    check_pe.py EXE VERSION        exit 0 if every check holds, else 1
"""
import re
import struct
import sys

# Windows' own DLLs (msvcrt.dll is the system's C runtime, on every Windows).
ALLOWED_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll",
                "advapi32.dll", "shell32.dll", "msvcrt.dll"}
IMAGE_FILE_MACHINE_I386 = 0x14C
IMAGE_FILE_LARGE_ADDRESS_AWARE = 0x20
PE32_MAGIC = 0x10B
IMAGE_SUBSYSTEM_WINDOWS_GUI = 2
RT_VERSION, RT_MANIFEST = 16, 24


class Image:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("no MZ header")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        (self.machine, nsections, _, _, _, optsize,
         self.characteristics) = struct.unpack_from("<HHIIIHH", data, pe + 4)
        opt = pe + 24
        self.magic = struct.unpack_from("<H", data, opt)[0]
        self.subsystem = struct.unpack_from("<H", data, opt + 68)[0]
        ndirs = struct.unpack_from("<I", data, opt + 92)[0]
        self.dirs = [struct.unpack_from("<II", data, opt + 96 + 8 * i) for i in range(ndirs)]
        self.sections = []
        for i in range(nsections):
            s = opt + optsize + 40 * i
            vsize, va, rawsize, raw = struct.unpack_from("<IIII", data, s + 8)
            self.sections.append((va, max(vsize, rawsize), raw))

    def offset(self, rva):
        for va, size, raw in self.sections:
            if va <= rva < va + size:
                return raw + rva - va
        raise ValueError("RVA %#x is in no section" % rva)

    def cstring(self, rva):
        o = self.offset(rva)
        return self.data[o:self.data.index(b"\0", o)].decode("ascii")

    def imports(self):
        names = []
        for index in (1, 13):  # imports and delay-load imports
            if index >= len(self.dirs) or not self.dirs[index][0]:
                continue
            o = self.offset(self.dirs[index][0])
            step, name_at = (20, 12) if index == 1 else (32, 4)
            while any(self.data[o:o + step]):
                names.append(self.cstring(struct.unpack_from("<I", self.data, o + name_at)[0]))
                o += step
        return names

    def resources(self):
        """{type id: [(name id, bytes)]} of the resource tree's first level."""
        root_rva = self.dirs[2][0]
        if not root_rva:
            return {}
        root = self.offset(root_rva)

        def entries(o):
            named, ids = struct.unpack_from("<HH", self.data, o + 12)
            for i in range(named + ids):
                yield struct.unpack_from("<II", self.data, o + 16 + 8 * i)

        def leaves(o):
            for _, target in entries(o):
                if target & 0x80000000:
                    yield from leaves(root + (target & 0x7FFFFFFF))
                else:
                    rva, size = struct.unpack_from("<II", self.data, root + target)
                    yield self.data[self.offset(rva):self.offset(rva) + size]

        found = {}
        for kind, target in entries(root):
            for name, sub in entries(root + (target & 0x7FFFFFFF)):
                for blob in leaves(root + (sub & 0x7FFFFFFF)):
                    found.setdefault(kind, []).append((name, blob))
        return found


def version_strings(blob):
    """The StringFileInfo values of a version resource, and its fixed versions."""
    values = {}

    def block(o, end, depth):
        while o + 6 <= end:
            length, value_length, text = struct.unpack_from("<HHH", blob, o)
            if length == 0:
                break
            k = o + 6
            key_end = k
            while blob[key_end:key_end + 2] != b"\0\0":
                key_end += 2
            key = blob[k:key_end].decode("utf-16-le")
            v = (key_end + 2 + 3) & ~3
            if text and value_length and depth == 3:
                values[key] = blob[v:v + 2 * value_length].decode("utf-16-le").rstrip("\0")
            child = (v + (2 * value_length if text else value_length) + 3) & ~3
            block(child, o + length, depth + 1)
            o = (o + length + 3) & ~3

    block(0, len(blob), 0)
    fixed = blob.find(struct.pack("<I", 0xFEEF04BD))
    if fixed < 0:
        return values, None, None
    fms, fls, pms, pls = struct.unpack_from("<IIII", blob, fixed + 8)
    split = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    return values, split(fms, fls), split(pms, pls)


def check(path, version):
    """The list of faults found; empty if the file is what we ship."""
    faults = []
    image = Image(open(path, "rb").read())
    if image.machine != IMAGE_FILE_MACHINE_I386:
        faults.append("machine %#x, not i386" % image.machine)
    if image.magic != PE32_MAGIC:
        faults.append("optional header %#x, not PE32" % image.magic)
    if image.subsystem != IMAGE_SUBSYSTEM_WINDOWS_GUI:
        faults.append("subsystem %d, not the Windows GUI" % image.subsystem)
    if image.characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE:
        faults.append("large-address-aware: the virtual figure would pass 2 GiB")
    for dll in image.imports():
        if dll.lower() not in ALLOWED_DLLS:
            faults.append("imports %s, not one of Windows' own DLLs" % dll)

    resources = image.resources()
    manifests = [blob for name, blob in resources.get(RT_MANIFEST, []) if name == 1]
    if not manifests:
        faults.append("no manifest (RT_MANIFEST 1)")
    else:
        text = manifests[0].decode("utf-8", "replace")
        # The program's own identity is the first one; later ones name
        # the assemblies it depends on (common controls 6).
        own = re.search(r"<assemblyIdentity([^>]*)>", text)
        own = own.group(1) if own else ""
        if 'processorArchitecture="x86"' not in own:
            faults.append("the manifest does not name x86, so Windows would ignore it")
        if 'version="%s.0"' % version not in own:
            faults.append("the manifest's version is not %s.0" % version)
        if "PerMonitorV2" not in text:
            faults.append("the manifest does not declare per-monitor v2 DPI awareness")
        if "Microsoft.Windows.Common-Controls" not in text:
            faults.append("the manifest does not ask for common controls 6")
    versions = resources.get(RT_VERSION, [])
    if not versions:
        faults.append("no version resource")
    else:
        values, fixed_file, fixed_product = version_strings(versions[0][1])
        want = tuple(int(p) for p in version.split(".")) + (0,)
        for what, got in (("file", fixed_file), ("product", fixed_product)):
            if got != want:
                faults.append("fixed %s version %s, not %s" % (what, got, want))
        for key in ("FileVersion", "ProductVersion"):
            if values.get(key) != version:
                faults.append("%s is %r, not %r" % (key, values.get(key), version))
    return faults


if __name__ == "__main__":
    exe, version = sys.argv[1:3]
    if not re.fullmatch(r"\d+\.\d+\.\d+", version):
        sys.exit("check_pe: version %r is not x.y.z" % version)
    faults = check(exe, version)
    for f in faults:
        print("check_pe: %s: %s" % (exe, f))
    if not faults:
        print("check_pe: %s: PE32 i386 GUI, not large-address-aware, imports %s, "
              "manifest and version %s" % (exe, ", ".join(Image(open(exe, "rb").read()).imports()), version))
    sys.exit(1 if faults else 0)
