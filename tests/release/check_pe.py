#!/usr/bin/env python3
"""Checks the shipped Komorebi.exe: what a user downloads must be a 32-bit
GUI program that sees a 2 GiB address space, needs nothing but Windows'
own DLLs, and carries its manifest and the project's version.

    check_pe.py EXE VERSION        exit 0 if every check holds, else 1
"""
import re
import sys

import pefile

# Windows' own DLLs (msvcrt.dll is the system's C runtime, on every Windows).
ALLOWED_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll",
                "advapi32.dll", "shell32.dll", "msvcrt.dll"}
RT_VERSION = pefile.RESOURCE_TYPE["RT_VERSION"]
RT_MANIFEST = pefile.RESOURCE_TYPE["RT_MANIFEST"]


def imports(pe):
    """The DLLs named by the import and the delay-load import tables."""
    entries = (getattr(pe, "DIRECTORY_ENTRY_IMPORT", []) +
               getattr(pe, "DIRECTORY_ENTRY_DELAY_IMPORT", []))
    return [entry.dll.decode("ascii") for entry in entries]


def resources(pe, kind):
    """[(name id, bytes)] of one resource type, every language."""
    found = []
    root = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for type_entry in root.entries if root else []:
        if type_entry.id != kind:
            continue
        for name_entry in type_entry.directory.entries:
            for lang in name_entry.directory.entries:
                data = lang.data.struct
                found.append((name_entry.id, pe.get_data(data.OffsetToData, data.Size)))
    return found


def version_strings(pe):
    """The StringFileInfo values of the version resource."""
    values = {}
    for info in getattr(pe, "FileInfo", []):
        for block in info:
            for table in getattr(block, "StringTable", []):
                for key, value in table.entries.items():
                    values[key.decode("utf-8", "replace")] = value.decode("utf-8", "replace")
    return values


def fixed_versions(pe):
    """The fixed file and product versions, as four numbers each."""
    fixed = getattr(pe, "VS_FIXEDFILEINFO", None)
    if not fixed:
        return None, None
    f = fixed[0]
    split = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    return split(f.FileVersionMS, f.FileVersionLS), split(f.ProductVersionMS, f.ProductVersionLS)


def check(path, version):
    """The list of faults found; empty if the file is what we ship."""
    faults = []
    pe = pefile.PE(path)
    machine = pe.FILE_HEADER.Machine
    if machine != pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"]:
        faults.append("machine %#x, not i386" % machine)
    if pe.OPTIONAL_HEADER.Magic != pefile.OPTIONAL_HEADER_MAGIC_PE:
        faults.append("optional header %#x, not PE32" % pe.OPTIONAL_HEADER.Magic)
    subsystem = pe.OPTIONAL_HEADER.Subsystem
    if subsystem != pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"]:
        faults.append("subsystem %d, not the Windows GUI" % subsystem)
    if pe.FILE_HEADER.IMAGE_FILE_LARGE_ADDRESS_AWARE:
        faults.append("large-address-aware: the virtual figure would pass 2 GiB")
    for dll in imports(pe):
        if dll.lower() not in ALLOWED_DLLS:
            faults.append("imports %s, not one of Windows' own DLLs" % dll)

    manifests = [blob for name, blob in resources(pe, RT_MANIFEST) if name == 1]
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
    if not resources(pe, RT_VERSION):
        faults.append("no version resource")
    else:
        values = version_strings(pe)
        want = tuple(int(p) for p in version.split(".")) + (0,)
        for what, got in zip(("file", "product"), fixed_versions(pe)):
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
              "manifest and version %s" % (exe, ", ".join(imports(pefile.PE(exe))), version))
    sys.exit(1 if faults else 0)
