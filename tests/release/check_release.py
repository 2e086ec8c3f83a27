#!/usr/bin/env python3
"""Checks the release zip as a user gets it: one folder named for the version
holding the built program, the readme and the license, texts that Notepad
reads right on any Windows (UTF-8 with a byte-order mark, CRLF), and a
SHA256SUMS line that matches.

    check_release.py ZIP SHA256SUMS EXE VERSION
"""
import hashlib
import os
import re
import sys
import zipfile

BOM = b"\xef\xbb\xbf"

# What the readme must tell a user, in each language: the Windows versions,
# how to get past SmartScreen or unblock the zip before unpacking (the
# program is not signed), and how to start the meter with Windows.
TOLD = {
    "Japanese": ("Windows 10（32 ビット版・64 ビット版）、Windows 11",
                 "「Windows によって PC が保護されました」", "「詳細情報」", "「実行」",
                 "「プロパティ」", "「許可する」", "shell:startup", "Komorebi.exe へのショートカット"),
    "English": ("Windows 10 (32-bit or 64-bit) and Windows 11",
                '"Windows protected your PC"', '"More info"', '"Run anyway"',
                "Properties", '"Unblock"', "shell:startup", "shortcut to Komorebi.exe"),
}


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
    if readme_text.count("Komorebi.INI") < 2:
        faults.append("README.txt names Komorebi.INI in only one language")
    parts = {"Japanese": readme_text[:max(english, 0)], "English": readme_text[max(english, 0):]}
    for language, phrases in TOLD.items():
        for phrase in phrases:
            if phrase not in parts[language]:
                faults.append("README.txt does not say %r in its %s part" % (phrase, language))
    # Windows 11 comes in 64-bit editions only.
    if re.search(r"Windows 11\W{0,3}32", readme_text):
        faults.append("README.txt offers a 32-bit Windows 11, which does not exist")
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
