#!/usr/bin/env bash
# Gathers the benchmark's real text from this machine's own documentation: manual pages in
# every language installed (formatted by man as plain text, one paragraph a line), the GNU
# info manuals and the translations of the .mo catalogues (read with msgunfmt). The pieces
# are mixed in a fixed order, so that any prefix holds every script, and written as UTF-8,
# one paragraph a line, up to about MAXBYTES bytes.
#   bash bench/open/real-text.sh OUT.txt [MAXBYTES]
set -euo pipefail
out=$1
max=${2:-11000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/pieces"

# One paragraph a line, no padding: man's wide lines carry runs of spaces (headers, tables).
tidy() { sed -e 's/[[:space:]]\+/ /g' -e 's/^ //' -e 's/ $//' | grep -v '^$' || true; }

# Manual pages: a few dozen of each language and section, formatted in parallel.
man_page() {
  MANWIDTH=4000 man -E UTF-8 -l "$1" 2>/dev/null | col -bx
}
export -f man_page
{
  for dir in /usr/share/man/*/; do
    case $dir in */man?/) ;; *) find "$dir" -name '*.gz' -type f | sort | head -n 60 || true ;; esac
  done
  # English: the pages of the system's own tools, not those of an SDK that brings thousands.
  for dir in /usr/share/man/man[1578]; do
    find "$dir" -name '*.gz' -type f | grep -v -e /gcloud -e /bq -e /gsutil | sort | head -n 60 || true
  done
} >"$work/man-list"
n=0
while read -r page; do
  n=$((n + 1))
  printf '%s\0%s\0' "$page" "$work/pieces/man-$n"
done <"$work/man-list" |
  xargs -0 -n 2 -P "$(nproc)" bash -c 'man_page "$0" | sed -e "s/[[:space:]]\+/ /g" -e "s/^ //" -e "s/ \$//" | grep -v "^\$" >"$1" || true'

# Info manuals: node headers dropped, wrapped lines joined into paragraphs.
for f in /usr/share/info/*.info*.gz; do
  zcat "$f" 2>/dev/null | tr -d '\037\010' | grep -v '^File: .*Node:' |
    awk 'function flush() { if (p != "") print p; p = "" }
         /^[[:space:]]*$/ { flush(); next }
         /^[ *]/ { flush(); print; next }
         { p = p == "" ? $0 : p " " $0 }
         END { flush() }' | tidy >"$work/pieces/info-$(basename "$f")"
done

# Translation catalogues: every translated message, escapes undone.
find /usr/share/locale -name '*.mo' -type f | sort >"$work/mo-list"
n=0
while read -r mo; do
  n=$((n + 1))
  msgunfmt --no-wrap "$mo" 2>/dev/null |
    awk '/^msgstr/ { s = 1; sub(/^msgstr(\[[0-9]+\])? /, "") }
         /^msgid/ { s = 0 }
         s && /^"/ { t = substr($0, 2, length($0) - 2); gsub(/\\n/, "\n", t); gsub(/\\t/, " ", t);
                     gsub(/\\"/, "\"", t); gsub(/\\\\/, "\\", t); print t }' |
    tidy >"$work/pieces/mo-$n" || true
done <"$work/mo-list"

# Pieces of at most 16 KB, in an order fixed by their names' checksums, until the size.
mkdir "$work/cut"
for f in "$work"/pieces/*; do
  [ -s "$f" ] && split -C 16384 -d -a 4 "$f" "$work/cut/$(basename "$f")."
done
: >"$out"
total=0
for f in $(cd "$work/cut" && ls | while read -r p; do echo "$(printf '%s' "$p" | cksum | cut -d' ' -f1) $p"; done | sort -n | cut -d' ' -f2); do
  size=$(stat -c %s "$work/cut/$f")
  ((total + size > max)) && continue
  cat "$work/cut/$f" >>"$out"
  total=$((total + size))
done
echo "real text: $total bytes in $(wc -l <"$out") paragraphs -> $out"
