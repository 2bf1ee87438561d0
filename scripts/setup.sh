# Installs the packages the build and the tests need, when any is missing (Debian).
# Sourced by the scripts; the check costs nothing when everything is there. LibreOffice reads
# back what the RTF writer wrote (the writers_libreoffice test), without its recommends;
# Chromium renders what the HTML writers wrote (the writers_chromium test). CUPS with cups-pdf
# is the printer the printing tests print to; poppler-utils read its PDFs back. The CJK, Thai
# and Devanagari faces are the ones the tests of those scripts lay out with, and the ones the
# benchmark's text is drawn with: one set of faces, whichever script ran first.
lectara_packages=(
  cmake ninja-build googletest ccache
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine wine64 xvfb xauth
  fonts-liberation fonts-dejavu-core
  unzip libz-mingw-w64-dev python3-docx
  libreoffice-writer-nogui poppler-utils
  cups printer-driver-cups-pdf
  chromium
  fonts-wqy-microhei fonts-tlwg-garuda-ttf fonts-lohit-deva
)
# The benchmark's real text (bench/open/real-text.sh): the formatter of manual pages, those
# pages in more languages, the .mo reader and catalogues.
lectara_bench_packages=(
  man-db groff-base gettext iso-codes
  manpages manpages-de manpages-fr manpages-pl manpages-ru manpages-ja manpages-zh
)

# The parallel jobs of every script's build (and of the tests): LECTARA_JOBS, or the cores.
lectara_jobs=${LECTARA_JOBS:-$(nproc)}

# Extra package names may follow (the benchmark's).
lectara_setup() {
  local missing=() pkg
  for pkg in "${lectara_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed" || missing+=("$pkg")
  done
  ((${#missing[@]})) || return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
