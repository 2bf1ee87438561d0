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

# The printer of the printing tests: CUPS's queue "LectaraPDF" (cups-pdf, writing PDF files
# where its configuration's Out names), made the default. The scheduler is started when it is
# not running (CI runs as root, and nothing else starts it there). Wine lists CUPS's queues
# itself.
lectara_printer_start() {
  command -v cupsd >/dev/null 2>&1 || return 0
  local sudo=""
  [ "$(id -u)" = 0 ] || sudo="sudo -n"
  if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    $sudo cupsd >/dev/null 2>&1 || true
    for _ in $(seq 100); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.1; done
  fi
  if ! lpstat -v LectaraPDF >/dev/null 2>&1; then
    $sudo lpadmin -p LectaraPDF -E -v cups-pdf:/ \
      -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >/dev/null 2>&1 || true
  fi
  lpstat -d 2>/dev/null | grep -q ": LectaraPDF$" || $sudo lpadmin -d LectaraPDF >/dev/null 2>&1 || true
}

lectara_wine_start() {
  lectara_printer_start
  if [ -z "${DISPLAY:-}" ]; then
    local n
    for n in $(seq 97 140); do
      [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
    done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    lectara_xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    # Xlib rereads its resource files on every lookup while it has found none, and Wine's X11
    # driver looks one up for each font it selects: one harmless resource makes Xlib keep them.
    mkdir -p "$WINEPREFIX"
    printf '! Read once by Xlib, so that it keeps its resources\nLectara.tests: true\n' \
      >"$WINEPREFIX/.lectara-xresources"
    export XENVIRONMENT="$WINEPREFIX/.lectara-xresources"
  fi
  mkdir -p "$WINEPREFIX"
  wineserver -p 2>/dev/null || true
  if [ ! -f "$WINEPREFIX/.lectara-ready" ]; then
    wineboot -i >/dev/null 2>&1 </dev/null || true
    # The prefix's creation leaves the server it ran in with two service managers and no RPC
    # service, and every program that then starts Wine's desktop waits 10 s on it: start a
    # fresh server on the new prefix.
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    wineserver -p 2>/dev/null || true
    touch "$WINEPREFIX/.lectara-ready"
  fi
  # Wine's X11 driver hands top-level windows to a window manager and waits up to 2 s on each
  # destroy for it to confirm; Xvfb has none, so the tests' windows stay unmanaged. Our lister
  # host keeps a normal window on a real desktop. Once per prefix (older prefixes too); reg's
  # input and output are redirected, as it could hold the caller's pipe open.
  if [ ! -f "$WINEPREFIX/.lectara-unmanaged" ] &&
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
      </dev/null >/dev/null 2>&1 &&
    wine reg add 'HKCU\Software\Wine\AppDefaults\lister-host.exe\X11 Driver' /v Managed /d Y /f \
      </dev/null >/dev/null 2>&1; then
    touch "$WINEPREFIX/.lectara-unmanaged"
  fi
  # Start Wine's services now, detached from our output: a service started by the first
  # test would inherit the test runner's pipe and keep it open after the test ends.
  wineboot >/dev/null 2>&1 </dev/null || true
  # The print spooler is not among them: the printer tests' first call would start it.
  wine net start spooler >/dev/null 2>&1 </dev/null || true
}

lectara_wine_stop() {
  lectara_wine_slots_stop
  wineserver -k 2>/dev/null || true
  if [ -n "$lectara_xvfb_pid" ]; then kill "$lectara_xvfb_pid" 2>/dev/null || true; fi
}

# Isolated Wine environments for test programs that run side by side (ctest's resource "wine",
# one slot a test): each slot has a prefix of its own (its registry copied, the rest hard links
# into the main prefix's files), its own Xvfb display and its own persistent wineserver, so
# that one program's clipboard, focus and windows never meet another's. scripts/wine-run.sh
# runs a test program in the slot ctest hands it. Call after lectara_wine_start.
lectara_wine_slots=()
lectara_wine_slots_start() {
  local count=$1 i dir missing=0
  local slots="$WINEPREFIX.slots"
  for ((i = 0; i < count; ++i)); do [ -f "$slots/$i/.lectara-ready" ] || missing=1; done
  if ((missing)); then
    # The main server writes its registry out when it ends: the copies take what it holds.
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    for ((i = 0; i < count; ++i)); do
      dir="$slots/$i"
      [ -f "$dir/.lectara-ready" ] && continue
      rm -rf "$dir"
      mkdir -p "$slots"
      cp -al "$WINEPREFIX" "$dir"
      rm -f "$dir"/*.reg "$dir"/.lectara-xresources
      cp "$WINEPREFIX"/*.reg "$dir"/
      touch "$dir/.lectara-ready"
    done
    wineserver -p 2>/dev/null || true
    wineboot >/dev/null 2>&1 </dev/null || true
  fi
  local pids=()
  for ((i = 0; i < count; ++i)); do
    dir="$slots/$i"
    local n
    for n in $(seq 141 299); do
      [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
    done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    lectara_wine_slots+=($!)
    printf '! Read once by Xlib, so that it keeps its resources\nLectara.tests: true\n' \
      >"$dir/.lectara-xresources"
    echo ":$n" >"$dir/.display"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    # Each slot's services start at once, side by side, detached from our output.
    (
      export WINEPREFIX="$dir" DISPLAY=":$n" XENVIRONMENT="$dir/.lectara-xresources"
      wineserver -p 2>/dev/null || true
      wineboot >/dev/null 2>&1 </dev/null || true
      wine net start spooler >/dev/null 2>&1 </dev/null || true
    ) &
    pids+=($!)
  done
  wait "${pids[@]}"
}

lectara_wine_slots_stop() {
  local dir
  for dir in "$WINEPREFIX.slots"/*/; do
    [ -d "$dir" ] && WINEPREFIX="${dir%/}" wineserver -k 2>/dev/null || true
  done
  ((${#lectara_wine_slots[@]})) && kill "${lectara_wine_slots[@]}" 2>/dev/null || true
  lectara_wine_slots=()
}
