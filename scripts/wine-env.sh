# Wine for the tests and the lister host: a prefix inside the build folder, no Mono or
# Gecko installers, no debug output, one persistent wineserver, and an X display.
: "${LECTARA_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export WINEPREFIX="${WINEPREFIX:-$LECTARA_ROOT/build/wineprefix}"
export WINEARCH=win64
export WINEDEBUG=-all
# No crash debugger: a test that traps (a signed overflow, say) fails at once instead of
# waiting on winedbg.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
lectara_xvfb_pid=""

lectara_wine_start() {
  if [ -z "${DISPLAY:-}" ]; then
    local n
    for n in $(seq 97 140); do
      [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
    done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    lectara_xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  fi
  mkdir -p "$WINEPREFIX"
  wineserver -p 2>/dev/null || true
  if [ ! -f "$WINEPREFIX/.lectara-ready" ]; then
    wineboot -i >/dev/null 2>&1 || true
    touch "$WINEPREFIX/.lectara-ready"
  fi
  # Start Wine's services now, detached from our output: a service started by the first
  # test would inherit the test runner's pipe and keep it open after the test ends.
  wineboot >/dev/null 2>&1 </dev/null || true
}

lectara_wine_stop() {
  wineserver -k 2>/dev/null || true
  if [ -n "$lectara_xvfb_pid" ]; then kill "$lectara_xvfb_pid" 2>/dev/null || true; fi
}
