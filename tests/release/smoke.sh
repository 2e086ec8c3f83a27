#!/usr/bin/env bash
# Unpacks the release zip into a folder whose name holds Japanese and a
# space, then has release_smoke start the program from there under Wine.
#
#   smoke.sh ZIP WINE_RUN WINE_ROOT RELEASE_SMOKE_EXE
set -euo pipefail
zip=$1 wine_run=$2 root=$3 smoke=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dest="$work/ツール/こもれび 1.0"
mkdir -p "$dest"
python3 -m zipfile -e "$zip" "$dest"

exe=$(find "$dest" -name Komorebi.exe)
[[ $(wc -l <<<"$exe") == 1 && -n $exe ]] || { echo "smoke: not one Komorebi.exe in $zip" >&2; exit 1; }
echo "smoke: $exe"
# Under Wine a Linux path /x/y is Z:\x\y.
"$wine_run" --root "$root" "$smoke" "Z:${exe//\//\\}"
# Beside the program: what was shipped and the settings file, nothing else.
left=$(cd "$(dirname "$exe")" && ls -A | sort | tr '\n' ' ')
[[ $left == "Komorebi.INI Komorebi.exe LICENSE.txt README.txt " ]] ||
  { echo "smoke: the folder holds: $left" >&2; exit 1; }
echo "smoke: the folder holds: $left"
