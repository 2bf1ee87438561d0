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
  wineserver -k 2>/dev/null || true
  if [ -n "$lectara_xvfb_pid" ]; then kill "$lectara_xvfb_pid" 2>/dev/null || true; fi
}
