#!/usr/bin/env bash
# Opens an LMF file (samples/sample.lmf by default) in our lister host with the 64-bit plug-in
# DLL under Wine. Installs what is missing and builds the DLL, the host and make-sample first.
# With a display (DISPLAY set) the host window stays open until closed; without one the host
# runs in a private X display, takes a screenshot and prints where it is.
#   bash scripts/run.sh [FILE.lmf]
# LECTARA_JOBS sets the build's parallel jobs (default: the number of cores).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
file=$(realpath "${1:-$root/samples/sample.lmf}")
source "$root/scripts/setup.sh"
lectara_setup

build="$root/build/win64"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" >/dev/null
cmake --build "$build" -j "$lectara_jobs" --target lectara_deliverable lister-host make-sample editor-host

source "$root/scripts/wine-env.sh"
dll="Z:$build/deliverable/Lectara.wlx64"
host="$build/lister-host.exe"
if [ -n "${DISPLAY:-}" ]; then
  lectara_wine_start
  wine "$host" "$dll" "Z:$file" --wrap
  wineserver -w 2>/dev/null || true
else
  trap lectara_wine_stop EXIT
  lectara_wine_start
  shot="$root/build/sample-screenshot.bmp"
  rm -f "$shot"
  wine "$host" "$dll" "Z:$file" --wrap --size 800x600 --screenshot "Z:$shot" >/dev/null
  [ -s "$shot" ] || { echo "no screenshot was written" >&2; exit 1; }
  echo "Screenshot: $shot"
fi
