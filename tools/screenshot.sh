#!/usr/bin/env bash
# Renders the meter window (and the settings dialog, once the program has one)
# under Xvfb in a Wine virtual desktop with the Japanese locale, and saves
# docs/meter.png (docs/setup.png). For people to look at, not a test.
#
#   tools/screenshot.sh [BUILD_DIR]     default: build/screenshot (configured if needed)
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/screenshot}
prefix=$top/build/screenshot-prefix
run=$top/build/screenshot-run
docs=$top/docs

# The same Wine as tools/wine-run, which the tests prove on both kinds of
# machine. Where 32-bit code executes, Debian's own wine and wineserver
# commands, which pick the loader for each program: forcing the 32-bit loader
# on every process (WINELOADER) made the helper's start fail there with
# STATUS_DLL_NOT_FOUND (exit 53). Elsewhere Debian's wine script would still
# prefer the 32-bit loader, so the 64-bit one is named, and only a 64-bit
# build can be shown.
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
  wine=wine wineserver=wineserver toolchain=mingw-i686
  unset WINELOADER WINESERVER
else
  wine=/usr/lib/wine/wine64 wineserver=/usr/lib/wine/wineserver64 toolchain=mingw-x86_64
  export WINELOADER=$wine WINESERVER=$wineserver
fi
export WINEPREFIX=$prefix WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
# Title bars in the virtual desktop take their font from the locale.
export LC_ALL=ja_JP.UTF-8

if [[ ! -f $build/build.ninja && ! -f $build/Makefile ]]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/$toolchain.cmake"
fi
cmake --build "$build" --target Komorebi komorebi_shot
exe=$(find "$build" -name Komorebi.exe -not -path '*/screenshot-run/*' | head -n1)
shot=$(find "$build" -name komorebi_shot.exe | head -n1)
[[ -n $exe && -n $shot ]] || { echo "screenshot: Komorebi.exe or komorebi_shot.exe not built" >&2; exit 1; }

shots=(meter)
[[ -f $top/src/USetup.cpp ]] && shots+=(setup)

xvfb_pid= server_pid=
cleanup() {
  if [[ -n $server_pid ]]; then
    "$wineserver" -k 2>/dev/null || true   # only this script's own prefix
    kill "$server_pid" 2>/dev/null || true
  fi
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

display=
for n in $(seq 97 130); do
  if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then display=:$n; break; fi
done
[[ -n $display ]] || { echo "screenshot: no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 640x480x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 100); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.1; done

if [[ ! -f $prefix/.screenshot-ready ]]; then
  rm -rf "$prefix"
  mkdir -p "$prefix"
  setsid "$wine" wineboot -i </dev/null >/dev/null 2>&1 || true
  "$wineserver" -w
  [[ -e $prefix/dosdevices/z: ]] || { echo "screenshot: wineboot made no prefix in $prefix" >&2; exit 1; }
  # A real X driver, every program in one 320x200 virtual desktop, and the
  # program's Shift_JIS face names on the IPA fonts.
  cat >"$prefix/setup.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Graphics"="x11"

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="320x200"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"ＭＳ Ｐゴシック"="IPAPGothic"
"ＭＳ ゴシック"="IPAGothic"
REG
  iconv -f UTF-8 -t UTF-16 "$prefix/setup.reg" >"$prefix/setup16.reg"
  setsid "$wine" regedit /S "$prefix/setup16.reg" </dev/null >/dev/null 2>&1 || true
  "$wineserver" -w
  touch "$prefix/.screenshot-ready"
fi

# Wine run through its loader directly may not find its own fonts folder;
# the title bar's buttons are drawn with Marlett.
fonts=$prefix/drive_c/windows/Fonts
[[ -f $fonts/marlett.ttf || ! -f /usr/share/wine/fonts/marlett.ttf ]] ||
  { mkdir -p "$fonts" && cp /usr/share/wine/fonts/marlett.ttf "$fonts/"; }

setsid "$wineserver" -f -p </dev/null >/dev/null 2>&1 &
server_pid=$!

# A copy of the program of its own, its meter placed near the desktop's corner.
rm -rf "$run"
mkdir -p "$run" "$docs"
cp "$exe" "$run/Komorebi.exe"
printf '[%s]\r\nX=8\r\nY=8\r\n' "$(printf 'フォーム位置' | iconv -f UTF-8 -t CP932)" >"$run/Komorebi.INI"
(cd "$run" && setsid "$wine" Komorebi.exe </dev/null >/dev/null 2>&1 &)

for what in "${shots[@]}"; do
  code=0
  rect=$("$wine" "$shot" "$what" </dev/null 2>"$run/shot.err") || code=$?
  read -r x y w h <<<"${rect//$'\r'/}" || true
  if [[ -z ${h:-} ]]; then
    echo "screenshot: the $what window did not show (komorebi_shot exit $code)" >&2
    cat "$run/shot.err" >&2
    exit 1
  fi
  sleep 0.5   # let the last paint reach the X server
  desktop=$(xwininfo -root -tree | awk '/Wine desktop/ {print $1; exit}')
  [[ -n $desktop ]] || { echo "screenshot: no Wine desktop window" >&2; exit 1; }
  import -window "$desktop" "$run/desktop.png"
  convert "$run/desktop.png" -crop "${w}x${h}+${x}+${y}" +repage "$docs/$what.png"
  echo "screenshot: $docs/$what.png (${w}x${h} at $x,$y)"
done
