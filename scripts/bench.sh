#!/usr/bin/env bash
# Builds and runs the benchmark of opening large documents (bench/open) under Wine: it
# generates about 1 MB and 10 MB documents into build/bench, times load, format and first
# paint through the plug-in's open path and the DLL's ListLoadW, measures peak memory and
# compares with the rich-edit control. Installs what is missing first.
#   bash scripts/bench.sh [--runs N]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/setup.sh"
lectara_setup

build="$root/build/win64"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" >/dev/null
cmake --build "$build" -j 4 --target lectara_deliverable bench_open

source "$root/scripts/wine-env.sh"
trap lectara_wine_stop EXIT
lectara_wine_start
cd "$root"
wine "$build/bench/bench_open.exe" --dll "Z:$build/deliverable/Lectara.wlx64" "$@"
