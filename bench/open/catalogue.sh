#!/usr/bin/env bash
# Makes the benchmark's multi-script document: a translation catalogue of this machine's GTK
# messages (gtk30.mo, read with msgunfmt), a short message a row, its English source and its
# translations into German, Greek, Russian, Arabic, Hebrew, Hindi, Thai, Chinese and Japanese
# side by side, as a table of ROWS rows under a heading and a paragraph, written as HTML and
# converted to RTF by LibreOffice (what its RTF of such a catalogue holds: a row definition per
# row, each cell's paragraph and run properties, fonts per script). With --narrow, a
# translation a row (number, language, source, translation) instead.
#   bash bench/open/catalogue.sh OUT.rtf [ROWS] [--narrow]
set -euo pipefail
out=$1
rows=${2:-1000}
narrow=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
langs=(de el ru ar he hi th zh_CN ja)
for l in "${langs[@]}"; do
  mo=/usr/share/locale/$l/LC_MESSAGES/gtk30.mo
  [ -f "$mo" ] || { echo "no $mo" >&2; exit 1; }
  msgunfmt --no-wrap "$mo" >"$work/$l.po"
done
python3 - "$work" "$rows" "$narrow" "${langs[@]}" >"$work/catalogue.html" <<'EOF'
import html, re, sys

work, rows, narrow, langs = sys.argv[1], int(sys.argv[2]), sys.argv[3] == "--narrow", sys.argv[4:]
names = {"de": "German", "el": "Greek", "ru": "Russian", "ar": "Arabic", "he": "Hebrew",
         "hi": "Hindi", "th": "Thai", "zh_CN": "Chinese", "ja": "Japanese"}


def unquote(s):
    return bytes(s, "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")


def catalogue(path):
    pairs, msgid, msgstr, key = {}, None, None, None
    for line in open(path, encoding="utf-8"):
        m = re.match(r'^(msgctxt|msgid|msgstr)\s+"(.*)"$', line.strip())
        if m:
            key = m.group(1)
            if key == "msgctxt":
                msgid, msgstr = None, None
            elif key == "msgid":
                msgid = unquote(m.group(2))
            else:
                msgstr = unquote(m.group(2))
                if msgid and msgstr:
                    pairs[msgid] = msgstr
        elif line.startswith('"') and key:
            continue  # --no-wrap leaves none
    return pairs


tables = {l: catalogue(f"{work}/{l}.po") for l in langs}
# Short one-line messages translated into every language, in a fixed order.
common = sorted(
    k for k in tables[langs[0]]
    if 2 <= len(k) <= 40 and "\n" not in k and "%" not in k and "_" not in k
    and all(k in tables[l] and "\n" not in tables[l][k] for l in langs))
needed = -(-rows // len(langs)) if narrow else min(rows, 1)
if len(common) < needed:
    sys.exit(f"only {len(common)} messages in every catalogue")
print('<!DOCTYPE html><html><head><meta charset="utf-8"><title>GTK messages</title></head><body>')
print("<h1>GTK messages in nine languages</h1>")
print(f"<p>{rows} rows of the toolkit's short messages beside their English source.</p>")
print('<table border="1" cellspacing="0" cellpadding="2">')
if narrow:
    print("<tr><th>No.</th><th>Language</th><th>Source</th><th>Translation</th></tr>")
    for i in range(rows):
        msgid = common[i // len(langs)]
        lang = langs[i % len(langs)]
        print(f"<tr><td>{i + 1}</td><td>{names[lang]}</td><td>{html.escape(msgid)}</td>"
              f"<td>{html.escape(tables[lang][msgid])}</td></tr>")
else:
    print("<tr><th>English</th>" + "".join(f"<th>{names[l]}</th>" for l in langs) + "</tr>")
    for i in range(rows):
        msgid = common[i % len(common)]
        print(f"<tr><td>{html.escape(msgid)}</td>" +
              "".join(f"<td>{html.escape(tables[l][msgid])}</td>" for l in langs) + "</tr>")
print("</table><p>End of the catalogue.</p></body></html>")
EOF
# Imported as a Writer document (not Writer/Web), exported by Writer's RTF filter.
soffice --headless --infilter="HTML (StarWriter)" --convert-to rtf --outdir "$work" \
  "$work/catalogue.html" >/dev/null 2>&1
mkdir -p "$(dirname "$out")"
cp "$work/catalogue.rtf" "$out"
echo "catalogue: $rows rows -> $out ($(stat -c %s "$out") bytes)"
