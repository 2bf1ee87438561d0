#!/usr/bin/env bash
# Builds both deliverables (64-bit and 32-bit) and runs every test of the 64-bit build
# under Wine, in a private Xvfb display when none is given. Installs what is missing first.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/setup.sh"
lectara_setup

jobs=$(nproc)
for cfg in win64 win32; do
  bits=${cfg#win}
  cmake -S "$root" -B "$root/build/$cfg" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw$bits.cmake" >/dev/null
  cmake --build "$root/build/$cfg" -j "$jobs"
done

source "$root/scripts/wine-env.sh"
trap lectara_wine_stop EXIT
lectara_wine_start
ctest --test-dir "$root/build/win64" --output-on-failure -j "$jobs" "$@"
