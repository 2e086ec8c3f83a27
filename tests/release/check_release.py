#!/usr/bin/env python3
"""Checks the release zip as a user gets it: one folder named for the version
holding the built program, the readme and the license, texts that Notepad
reads right on any Windows (UTF-8 with a byte-order mark, CRLF), and a
SHA256SUMS line that matches.

    check_release.py ZIP SHA256SUMS EXE VERSION
"""
import hashlib
import os
import sys
import zipfile

BOM = b"\xef\xbb\xbf"


def text_faults(name, data):
    faults = []
    if not data.startswith(BOM):
        faults.append("%s has no UTF-8 byte-order mark" % name)
    if data.replace(b"\r\n", b"").count(b"\n") or data.replace(b"\r\n", b"").count(b"\r"):
        faults.append("%s has line ends other than CRLF" % name)
    try:
        data.decode("utf-8")
    except UnicodeDecodeError as e:
        faults.append("%s is not UTF-8: %s" % (name, e))
    return faults


def check(zip_path, sums_path, exe_path, version):
    faults = []
    top = os.path.basename(zip_path)[:-len(".zip")] + "/"
    if not top.startswith("Komorebi-%s-" % version):
        faults.append("the zip's name %s does not carry version %s" % (zip_path, version))
    with zipfile.ZipFile(zip_path) as z:
        names = sorted(i.filename for i in z.infolist() if not i.filename.endswith("/"))
        want = sorted(top + n for n in ("Komorebi.exe", "README.txt", "LICENSE.txt"))
        if names != want:
            return ["the zip holds %s, not %s" % (names, want)]
        if z.read(top + "Komorebi.exe") != open(exe_path, "rb").read():
            faults.append("the zip's Komorebi.exe is not the built one")
        readme = z.read(top + "README.txt")
        license_ = z.read(top + "LICENSE.txt")
    faults += text_faults("README.txt", readme) + text_faults("LICENSE.txt", license_)
    readme_text = readme.decode("utf-8", "replace").lstrip("\ufeff")
    first = readme_text.splitlines()[0] if readme_text else ""
    if first != "こもれび %s" % version:
        faults.append("README.txt opens with %r, not the Japanese title and the version" % first)
    english = readme_text.find("Komorebi (こもれび)")
    if english < 0 or english < readme_text.find("Komorebi.INI"):
        faults.append("README.txt: Japanese first (with Komorebi.INI), then English")
    for needed in ("Komorebi.INI", "Windows 10", "Windows 11"):
        if readme_text.count(needed) < 2:
            faults.append("README.txt names %s in only one language" % needed)
    license_text = license_.decode("utf-8", "replace")
    if "MIT License" not in license_text or "こもれび developers" not in license_text:
        faults.append("LICENSE.txt is not the MIT license of こもれび developers")

    digest = hashlib.sha256(open(zip_path, "rb").read()).hexdigest()
    line = "%s  %s" % (digest, os.path.basename(zip_path))
    if line not in open(sums_path, encoding="ascii").read().splitlines():
        faults.append("SHA256SUMS has no line %r" % line)
    return faults


if __name__ == "__main__":
    faults = check(*sys.argv[1:5])
    for f in faults:
        print("check_release:", f)
    if not faults:
        print("check_release: %s: one folder, program, readme and license; SHA256SUMS matches"
              % sys.argv[1])
    sys.exit(1 if faults else 0)
