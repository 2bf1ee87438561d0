#!/usr/bin/env bash
# Prints an LMF file (samples/sample.lmf by default) to PDF the way the host prints: our lister
# host under Wine calls the 64-bit plug-in's ListPrintW, the print dialog is answered with OK
# (all pages), and the CUPS queue "LectaraPDF" (cups-pdf, set up as the tests set it up) writes
# the PDF. Prints the PDF's path: cups-pdf's output folder (its Out setting, ~/PDF by default),
# named after the file.
#   bash scripts/print-pdf.sh [FILE.lmf] [PRINT-STEP]   (PRINT-STEP: print, print:2-3:2, ...)
# LECTARA_JOBS sets the build's parallel jobs (default: the number of cores).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
file=$(realpath "${1:-$root/samples/sample.lmf}")
step=${2:-print}
source "$root/scripts/setup.sh"
lectara_setup

build="$root/build/win64"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" >/dev/null
cmake --build "$build" -j "$lectara_jobs" --target lectara_deliverable lister-host

source "$root/scripts/wine-env.sh"
trap lectara_wine_stop EXIT
lectara_wine_start
out=$(sed -n 's/^[[:space:]]*Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf | tail -1)
out=${out:-\${HOME\}/PDF}
out=${out//\$\{HOME\}/$HOME}
title=$(basename "$file" .lmf)
started=$(date +%s)
wine "$build/lister-host.exe" "Z:$build/deliverable/Lectara.wlx64" "Z:$file" --step "$step"
# cups-pdf writes the file a few seconds after the job ends.
for _ in $(seq 300); do
  pdf=$(find "$out" -maxdepth 1 -name "$title*.pdf" -newermt "@$((started - 1))" 2>/dev/null | head -1)
  [ -n "$pdf" ] && pdfinfo "$pdf" >/dev/null 2>&1 && { echo "PDF: $pdf"; exit 0; }
  sleep 0.2
done
echo "no PDF appeared in $out" >&2
exit 1
