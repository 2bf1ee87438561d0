#!/usr/bin/env bash
# Builds and runs the benchmark of opening large documents (bench/open) under Wine: it
# generates about 1 MB and 10 MB documents into build/bench, times load, format and first
# paint through the plug-in's open path and the DLL's ListLoadW, measures peak memory and
# compares with the rich-edit control; the same for about 1 MB and 10 MB of real text from
# this machine's documentation (gathered once into build/bench/real-text.txt by
# bench/open/real-text.sh). Then the pagination of printable copies of the same generated
# documents (bench/paginate). Installs what is missing first.
#   bash scripts/bench.sh [--runs N]
# With --profile it builds a profiling copy of the tree (build/profile, the engine's counters
# and phase timers compiled in) and prints the profile of one 10 MB open instead.
#   bash scripts/bench.sh --profile
# LECTARA_JOBS sets the build's parallel jobs (default: the number of cores).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/setup.sh"
lectara_setup "${lectara_bench_packages[@]}"
mkdir -p "$root/build/bench"
[ -s "$root/build/bench/real-text.txt" ] ||
  bash "$root/bench/open/real-text.sh" "$root/build/bench/real-text.txt"

profile=0
for a in "$@"; do [[ "$a" == --profile ]] && profile=1; done

if ((profile)); then
  build="$root/build/profile"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
    -DLECTARA_BUILD_TESTS=OFF -DLECTARA_PROFILE=ON >/dev/null
  cmake --build "$build" -j "$lectara_jobs" --target bench_open
  mkdir -p "$root/build/bench"
  x86_64-w64-mingw32-nm -C --defined-only "$build/bench/bench_open.exe" >"$root/build/bench/bench_open.syms"
  set -- "$@" --symbols "Z:$root/build/bench/bench_open.syms"
else
  build="$root/build/win64"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" >/dev/null
  cmake --build "$build" -j "$lectara_jobs" --target lectara_deliverable bench_open bench_paginate
  set -- --dll "Z:$build/deliverable/Lectara.wlx64" "$@"
fi

source "$root/scripts/wine-env.sh"
trap lectara_wine_stop EXIT
lectara_wine_start
cd "$root"
wine "$build/bench/bench_open.exe" "$@"
if ((!profile)); then
  runs=()
  args=("$@")
  for ((i = 0; i + 1 < ${#args[@]}; ++i)); do
    if [[ "${args[i]}" == --runs ]]; then runs=(--runs "${args[i + 1]}"); fi
  done
  wine "$build/bench/bench_paginate.exe" "${runs[@]}"
fi
