#!/usr/bin/env bash
# Builds both deliverables (64-bit and 32-bit) and runs every test of the 64-bit build
# under Wine, in private Xvfb displays when none is given. Installs what is missing first.
#   bash scripts/test.sh [CTEST ARGUMENTS...]     e.g. -R editor, --output-on-failure
# LECTARA_JOBS sets the build's and ctest's parallel jobs (default: the number of cores).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/setup.sh"
lectara_setup

# The 64-bit build holds the tests (libraries with the overflow trap) and, in deliverable/, the
# DLL built without it; the 32-bit configuration is built and linked only (nothing 32-bit runs
# here), so it builds its DLL alone, from libraries built once.
cmake -S "$root" -B "$root/build/win64" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" >/dev/null
cmake --build "$root/build/win64" -j "$lectara_jobs"
cmake -S "$root" -B "$root/build/win32" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw32.cmake" \
  -DLECTARA_BUILD_TESTS=OFF -DLECTARA_TRAP_SIGNED_OVERFLOW=OFF >/dev/null
cmake --build "$root/build/win32" -j "$lectara_jobs" --target lectara_dll

# One isolated Wine for each job: ctest gives each test program one of them (its resource
# "wine"), so programs that use the clipboard or the focus run side by side.
source "$root/scripts/wine-env.sh"
trap lectara_wine_stop EXIT
lectara_wine_start
lectara_wine_slots_start "$lectara_jobs"
spec="$root/build/win64/wine-slots.json"
{
  printf '{"version":{"major":1,"minor":0},"local":[{"wine":['
  for ((i = 0; i < lectara_jobs; ++i)); do
    ((i)) && printf ','
    printf '{"id":"%d","slots":1}' "$i"
  done
  printf ']}]}\n'
} >"$spec"
ctest --test-dir "$root/build/win64" --output-on-failure -j "$lectara_jobs" \
  --resource-spec-file "$spec" "$@"
