#!/usr/bin/env bash
# Builds both plug-in DLLs as they ship (no tests, no overflow trap) and writes the archive a
# user installs by opening it in the file manager: build/Lectara-<version>.zip with
# Lectara.wlx, Lectara.wlx64, pluginst.inf and readme.txt. Installs what is missing first.
# LECTARA_JOBS sets the build's parallel jobs (default: the number of cores).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/setup.sh"
lectara_setup

other_win64="$root/build/package/win32/Lectara.wlx"
other_win32="$root/build/package/win64/Lectara.wlx64"
for cfg in win64 win32; do
  bits=${cfg#win}
  other="other_$cfg"
  cmake -S "$root" -B "$root/build/package/$cfg" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw$bits.cmake" \
    -DLECTARA_BUILD_TESTS=OFF -DLECTARA_TRAP_SIGNED_OVERFLOW=OFF \
    -DLECTARA_OTHER_DLL_FILE="${!other}" \
    -DLECTARA_PACKAGE_DIR="$root/build" >/dev/null
  cmake --build "$root/build/package/$cfg" -j "$lectara_jobs" --target lectara_dll
done
cmake --build "$root/build/package/win64" --target lectara_package
