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
# grep -a: a stray control byte must not turn a piece into "binary" and lose its text.
tidy() { sed -e 's/[[:space:]]\+/ /g' -e 's/^ //' -e 's/ $//' | grep -av '^$' || true; }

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
  xargs -0 -n 2 -P "$(nproc)" bash -c 'man_page "$0" | sed -e "s/[[:space:]]\+/ /g" -e "s/^ //" -e "s/ \$//" | grep -av "^\$" >"$1" || true'

# Info manuals: node headers dropped, wrapped lines joined into paragraphs.
for f in /usr/share/info/*.info*.gz; do
  zcat "$f" 2>/dev/null | tr -d '\037\010' | grep -av '^File: .*Node:' |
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

# Pieces of at most 16 KB, in an order fixed by a hash of their names, until the size. One
# awk pass orders and picks them: a process per piece is slow on a busy machine.
mkdir "$work/cut"
for f in "$work"/pieces/*; do
  [ -s "$f" ] && split -C 16384 -d -a 4 "$f" "$work/cut/$(basename "$f")."
done
total=$(cd "$work/cut" && find . -type f -printf '%f %s\n' |
  awk -v chars=' !"#$%&()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_abcdefghijklmnopqrstuvwxyz{|}~' '
    { h = 0; for (i = 1; i <= length($1); ++i) h = (h * 31 + index(chars, substr($1, i, 1))) % 2147483629
      print h, $1, $2 }' |
  sort -n -k1,1 -k2,2 | awk -v max="$max" -v list="$work/chosen" '
    t + $3 <= max { print $2 > list; t += $3 } END { print t + 0 }')
: >"$out"
[ -s "$work/chosen" ] && (cd "$work/cut" && xargs -d "\n" cat <"$work/chosen") >>"$out"
echo "real text: $total bytes in $(wc -l <"$out") paragraphs -> $out"
