#!/usr/bin/env python3
"""Checks the shipped Komorebi.exe: what a user downloads must be a 32-bit
GUI program that sees a 2 GiB address space, needs nothing but Windows'
own DLLs, takes them from the system folder only, is laid out at a random
address with no code run from data, carries its manifest and the project's
version, and fits its size budget.

    check_pe.py EXE VERSION [MAP BUDGET]   exit 0 if every check holds, else 1
    check_pe.py --loading EXE              the loading checks only, any CPU

MAP is the link map that names the largest contributors when the program
is above BUDGET bytes.
"""
import os
import re
import sys

import pefile

import linkmap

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


# IMAGE_LOAD_CONFIG_DIRECTORY32 and 64 up to SEHandlerCount, as
# src/LoadConfig.c writes them: (size, offset of DependentLoadFlags).
LOAD_CONFIG_LAYOUT = {pefile.OPTIONAL_HEADER_MAGIC_PE: (0x48, 0x36),
                      pefile.OPTIONAL_HEADER_MAGIC_PE_PLUS: (0x70, 0x4E)}
LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x800
DYNAMIC_BASE = 0x40
NX_COMPAT = 0x100


def loading_faults(pe):
    """How the program is loaded: its imports' libraries from the system
    folder only (the load configuration), at a random address (with the
    relocations that takes), no code run from data."""
    faults = []
    layout = LOAD_CONFIG_LAYOUT.get(pe.OPTIONAL_HEADER.Magic)
    directory = pe.OPTIONAL_HEADER.DATA_DIRECTORY[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG"]]
    if not directory.VirtualAddress or not directory.Size:
        faults.append("no load configuration: imported libraries are searched beside the program")
    elif layout:
        want_size, flags_at = layout
        size = pe.get_dword_at_rva(directory.VirtualAddress)
        if size != want_size or directory.Size != want_size:
            faults.append("load configuration of %#x bytes (directory %#x), not %#x"
                          % (size, directory.Size, want_size))
        else:
            flags = pe.get_word_at_rva(directory.VirtualAddress + flags_at)
            if flags != LOAD_LIBRARY_SEARCH_SYSTEM32:
                faults.append("DependentLoadFlags %#x, not LOAD_LIBRARY_SEARCH_SYSTEM32" % flags)
    characteristics = pe.OPTIONAL_HEADER.DllCharacteristics
    if not characteristics & DYNAMIC_BASE:
        faults.append("no DYNAMIC_BASE: always loaded at the same address")
    if not characteristics & NX_COMPAT:
        faults.append("no NX_COMPAT: data could run as code")
    relocations = pe.OPTIONAL_HEADER.DATA_DIRECTORY[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]]
    if pe.FILE_HEADER.IMAGE_FILE_RELOCS_STRIPPED or not relocations.Size:
        faults.append("no relocations: it cannot move to a random address")
    return faults


def size_faults(path, link_map, budget):
    """Above the budget, the fault names the five largest contributors."""
    size = os.path.getsize(path)
    if size <= budget:
        return []
    largest = ", ".join("%s %d" % (who, n) for who, n in linkmap.largest(link_map, 5))
    return ["%d bytes, above the budget of %d; largest in the link map: %s"
            % (size, budget, largest)]


def check(path, version, link_map=None, budget=None):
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
    faults += loading_faults(pe)
    if budget is not None:
        faults += size_faults(path, link_map, budget)
    return faults


def report(exe, faults, passed):
    for f in faults:
        print("check_pe: %s: %s" % (exe, f))
    if not faults:
        print("check_pe: %s: %s" % (exe, passed))
    return 1 if faults else 0


if __name__ == "__main__":
    if sys.argv[1] == "--loading":
        exe = sys.argv[2]
        sys.exit(report(exe, loading_faults(pefile.PE(exe)),
                        "load configuration with LOAD_LIBRARY_SEARCH_SYSTEM32, "
                        "DYNAMIC_BASE, NX_COMPAT, relocations"))
    exe, version = sys.argv[1:3]
    link_map, budget = (sys.argv[3], int(sys.argv[4])) if len(sys.argv) > 4 else (None, None)
    if not re.fullmatch(r"\d+\.\d+\.\d+", version):
        sys.exit("check_pe: version %r is not x.y.z" % version)
    sys.exit(report(exe, check(exe, version, link_map, budget),
                    "PE32 i386 GUI, not large-address-aware, imports %s, system folder only, "
                    "DYNAMIC_BASE, NX_COMPAT, manifest and version %s%s"
                    % (", ".join(imports(pefile.PE(exe))), version,
                       ", %d bytes of %d" % (os.path.getsize(exe), budget) if budget else "")))
