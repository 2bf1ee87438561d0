#!/usr/bin/env bash
# Runs a Windows test program under Wine (the tests' cross-compiling emulator). Under ctest with
# the slots file scripts/test.sh writes (wine-slots.json), a test runs in the isolated Wine slot
# ctest gave it (scripts/wine-env.sh, lectara_wine_slots_start). Without one (ctest run by
# hand), the programs share one Wine and take turns: a clipboard, focus and windows shared
# between programs side by side would make them fail each other.
#   wine-run.sh WINE PROGRAM [ARGUMENTS...]
set -eu
wine=$1
shift
slot=${CTEST_RESOURCE_GROUP_0_WINE:-}
if [ -n "$slot" ] && [ -n "${WINEPREFIX:-}" ]; then
  id=${slot#id:}
  id=${id%%,*}
  dir="$WINEPREFIX.slots/$id"
  if [ -f "$dir/.display" ]; then
    export WINEPREFIX="$dir" DISPLAY="$(cat "$dir/.display")"
    export XENVIRONMENT="$dir/.lectara-xresources"
    exec "$wine" "$@"
  fi
fi
exec flock "${WINEPREFIX:-/tmp}/.lectara-tests.lock" "$wine" "$@"
