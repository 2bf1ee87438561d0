#!/bin/sh
# Writes small documents in LibreOffice's input formats and converts each to RTF with
# LibreOffice, as RTF that no one here wrote for the parser's tests. CI does not run this:
# its sources and results are committed. Needs: libreoffice-writer-nogui, python3-docx.
set -eu
cd "$(dirname "$0")"
PNG=iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGP4z8AARAwQCgAf7gP9i18U1AAAAABJRU5ErkJggg==

cat > plain.txt <<'TXT'
Plain text: first line.
Ελληνικά, Русский, 中文.
TXT

cat > lists-table.html <<HTML
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Lists and tables</title></head><body>
<h1>Lists and tables</h1>
<p style="text-align:center">Centered <b>bold</b> <i>italic</i> <u>underlined</u>
<span style="color:#ff0000">red</span>, Ελληνικά, Русский, 中文.</p>
<p style="margin-left:1in;text-align:right">Indented and right aligned.</p>
<ul><li>Bullet one</li><li>Bullet two</li></ul>
<ol><li>First<ol type="a"><li>First a</li><li>First b</li></ol></li><li>Second</li></ol>
<table border="1">
<tr><td colspan="2">Merged across</td><td rowspan="2">Merged down</td></tr>
<tr><td>A2</td><td><table border="1"><tr><td>Inner 1</td><td>Inner 2</td></tr></table></td></tr>
</table>
<p>A <a href="https://www.example.com/">hyperlink</a> and a picture <img src="data:image/png;base64,$PNG" width="16" height="16" alt="dot"></p>
</body></html>
HTML

cat > styles.fodt <<'FODT'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'" style:font-family-generic="roman"/>
  <style:font-face style:name="Liberation Sans" svg:font-family="'Liberation Sans'" style:font-family-generic="swiss"/>
  <style:font-face style:name="DejaVu Sans Mono" svg:font-family="'DejaVu Sans Mono'" style:font-family-generic="modern"/>
 </office:font-face-decls>
 <office:styles>
  <style:style style:name="Standard" style:family="paragraph">
   <style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt"/>
  </style:style>
  <style:style style:name="Lectara_20_Quote" style:display-name="Lectara Quote" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:margin-left="0.5in" fo:text-align="justify"/>
   <style:text-properties fo:font-style="italic" fo:color="#0000ff"/>
  </style:style>
  <style:style style:name="Lectara_20_Code" style:display-name="Lectara Code" style:family="text">
   <style:text-properties style:font-name="DejaVu Sans Mono" fo:color="#008000"/>
  </style:style>
 </office:styles>
 <office:automatic-styles>
  <style:style style:name="P1" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties>
    <style:tab-stops><style:tab-stop style:position="2in" style:type="right" style:leader-text="."/></style:tab-stops>
   </style:paragraph-properties>
   <style:text-properties style:font-name="Liberation Sans" fo:font-size="14pt" fo:font-weight="bold"/>
  </style:style>
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="8.5in" fo:page-height="11in"/>
   <style:header-style/><style:footer-style/>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="pm1">
   <style:header><text:p text:style-name="Standard">Header text</text:p></style:header>
   <style:footer><text:p text:style-name="Standard">Page <text:page-number text:select-page="current">1</text:page-number></text:p></style:footer>
  </style:master-page>
 </office:master-styles>
 <office:body><office:text>
  <text:p text:style-name="P1">Tabbed<text:tab/>right</text:p>
  <text:p text:style-name="Lectara_20_Quote">A quote with <text:span text:style-name="Lectara_20_Code">code</text:span> and a note<text:note text:id="n1" text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p text:style-name="Standard">The footnote.</text:p></text:note-body></text:note>.</text:p>
  <text:p text:style-name="Standard">Ελληνικά Русский 中文</text:p>
 </office:text></office:body>
</office:document>
FODT

# The distribution's Python, where python3-docx installs.
/usr/bin/python3 - <<'PY'
import docx
from docx.shared import Pt, RGBColor
d = docx.Document()
d.add_heading('Docx heading', level=1)
p = d.add_paragraph('Normal ')
r = p.add_run('bold red')
r.bold = True
r.font.color.rgb = RGBColor(0xFF, 0x00, 0x00)
r = p.add_run(' courier')
r.font.name = 'Courier New'
r.font.size = Pt(9)
d.add_paragraph('Listed one', style='List Bullet')
d.add_paragraph('Numbered one', style='List Number')
t = d.add_table(rows=2, cols=2)
t.style = 'Table Grid'
t.cell(0, 0).merge(t.cell(0, 1)).text = 'Merged'
t.cell(1, 0).text = 'B1'
t.cell(1, 1).text = 'B2'
d.save('formatting.docx')
PY

# Scripts and faces: East Asian text named through its own font, right-to-left paragraphs
# (one ending in a word with a mark last), Georgian, and faces this machine lacks.
cat > scripts.fodt <<'FODT'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'" style:font-family-generic="roman"/>
  <style:font-face style:name="Liberation Sans" svg:font-family="'Liberation Sans'" style:font-family-generic="swiss"/>
  <style:font-face style:name="DejaVu Sans" svg:font-family="'DejaVu Sans'" style:font-family-generic="swiss"/>
  <style:font-face style:name="Times New Roman" svg:font-family="'Times New Roman'" style:font-family-generic="roman"/>
  <style:font-face style:name="Courier New" svg:font-family="'Courier New'" style:font-family-generic="modern"/>
 </office:font-face-decls>
 <office:automatic-styles>
  <style:style style:name="P1" style:family="paragraph">
   <style:paragraph-properties style:writing-mode="rl-tb"/>
   <style:text-properties style:font-name="Liberation Sans" style:font-name-complex="DejaVu Sans"/>
  </style:style>
  <style:style style:name="P2" style:family="paragraph">
   <style:text-properties style:font-name="Times New Roman"/>
  </style:style>
  <style:style style:name="P3" style:family="paragraph">
   <style:text-properties style:font-name="Liberation Sans"/>
  </style:style>
  <style:style style:name="T1" style:family="text">
   <style:text-properties style:font-name="Liberation Serif" style:font-name-asian="DejaVu Sans"/>
  </style:style>
  <style:style style:name="T2" style:family="text">
   <style:text-properties style:font-name="Courier New"/>
  </style:style>
 </office:automatic-styles>
 <office:body><office:text>
  <text:p text:style-name="P3">Latin <text:span text:style-name="T1">中文文本 mixed 한국어</text:span> end.</text:p>
  <text:p text:style-name="P1">مرحبا بالعالم تماماً:</text:p>
  <text:p text:style-name="P1">שלום עולם abc:</text:p>
  <text:p text:style-name="P3">Georgian: ქართული ენა</text:p>
  <text:p text:style-name="P2">Serif body with <text:span text:style-name="T2">code()</text:span> in it.</text:p>
 </office:text></office:body>
</office:document>
FODT

# A table sized for a screen, as HTML pages give them: 45 inches at most.
cat > wide-table.html <<'HTML'
<html><body><p>Before</p><table border="1" width="4000"><tr><td width="1000">one</td><td width="3000">two words here</td></tr>
<tr><td>three</td><td>four</td></tr></table><p>After</p></body></html>
HTML

for f in plain.txt lists-table.html styles.fodt formatting.docx scripts.fodt wide-table.html; do
  case "$f" in
    *.html) soffice --headless --infilter="HTML (StarWriter)" --convert-to rtf "$f" >/dev/null ;;
    *) soffice --headless --convert-to rtf "$f" >/dev/null ;;
  esac
done
ls -l *.rtf

# A table whose rows end in slots merged from the row above (and one merged over two rows and
# two columns), as LibreOffice writes it: what it read must save and read back with no cell
# more.
cat > covered-slots.html <<'HTML'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Covered slots</title></head><body><p>Before</p>
<table border="1">
<tr><td>A0</td><td>B0</td><td rowspan="2">C0</td></tr>
<tr><td>A1</td><td>B1</td></tr>
<tr><td>A2</td><td colspan="2" rowspan="2">B2</td></tr>
<tr><td>A3</td></tr>
<tr><td colspan="3">W</td></tr>
</table><p>After</p></body></html>
HTML
soffice --headless --infilter="HTML (StarWriter)" --convert-to rtf covered-slots.html >/dev/null

# A frame (a sidebar) anchored inside a link's text, as LibreOffice writes it: the shape's text
# with a heading, a link of its own and a bullet stands in the outer link's field result.
cat > link-frame.fodt <<'FODT'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:body><office:text>
  <text:p><text:bookmark text:name="target"/>Target paragraph.</text:p>
  <text:p><text:a xlink:type="simple" xlink:href="#target">Link before <draw:frame draw:name="Sidebar" text:anchor-type="char" svg:width="2in" svg:height="1in"><draw:text-box><text:h text:outline-level="3">Box heading</text:h><text:p>Plain box text with an <text:a xlink:type="simple" xlink:href="https://www.example.com/">inner link</text:a> and plain text after it.</text:p><text:list><text:list-item><text:p>Bullet one</text:p></text:list-item></text:list></draw:text-box></draw:frame>link after</text:a> and text.</text:p>
 </office:text></office:body>
</office:document>
FODT
soffice --headless --convert-to rtf link-frame.fodt >/dev/null

# A table of an HTML page whose last column merges down over rows, beside rows whose own
# cells stop short of the right edge: LibreOffice widens them, and what we read must save and
# read back with no cell more.
cat > merged-last-column.html <<'HTML'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Merged last column</title></head><body><p>Before</p>
<table border="1" width="100%">
<tr><th>Name</th><th>Kind</th><th>Size</th><th>Notes</th></tr>
<tr><td>alpha</td><td>file</td><td>12</td><td rowspan="2">shared note</td></tr>
<tr><td>beta</td><td>file</td><td>7</td></tr>
<tr><td>gamma</td><td colspan="2">folder</td></tr>
<tr><td>delta</td><td>link</td><td>1</td><td rowspan="3">three rows</td></tr>
<tr><td>epsilon</td><td>file</td><td>3</td></tr>
<tr><td>zeta</td><td>file</td><td>9</td></tr>
<tr><td colspan="2">total</td></tr>
</table><p>After</p></body></html>
HTML
soffice --headless --infilter="HTML (StarWriter)" --convert-to rtf merged-last-column.html >/dev/null

# A man page (lectara-demo.1, written for the tests) as text, set in a document whose footer
# numbers its pages, as a man page converted for printing is: LibreOffice prints the numbers
# because the RTF defines that footer, and adds none of its own to an RTF without one.
MANWIDTH=72 man -l -Tutf8 lectara-demo.1 2>/dev/null | col -b >man-page.txt
/usr/bin/python3 - <<'PY'
import html
lines = open("man-page.txt", encoding="utf-8").read().splitlines()
paragraphs = "\n".join('<text:p text:style-name="Man">%s</text:p>' %
                       html.escape(l.replace(" ", "\u00a0")) for l in lines)
head = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name="Liberation Mono" svg:font-family="'Liberation Mono'" style:font-family-generic="modern"/>
 </office:font-face-decls>
 <office:styles>
  <style:style style:name="Man" style:family="paragraph">
   <style:paragraph-properties fo:margin-top="0in" fo:margin-bottom="0in"/>
   <style:text-properties style:font-name="Liberation Mono" fo:font-size="10pt"/>
  </style:style>
 </office:styles>
 <office:automatic-styles>
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="8.5in" fo:page-height="11in" fo:margin-top="0.7in" fo:margin-bottom="0.7in" fo:margin-left="1in" fo:margin-right="1in"/>
   <style:footer-style/>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="pm1">
   <style:footer><text:p text:style-name="Man">lectara-demo(1) page <text:page-number text:select-page="current">1</text:page-number></text:p></style:footer>
  </style:master-page>
 </office:master-styles>
 <office:body><office:text>
"""
# Eight times over, for a few printed pages.
open("man-page.fodt", "w", encoding="utf-8").write(
    head + "\n".join([paragraphs] * 8) + "\n </office:text></office:body>\n</office:document>\n")
PY
soffice --headless --convert-to rtf man-page.fodt >/dev/null
rm -f man-page.txt man-page.fodt

# Two right-to-left paragraphs in a face with Arabic, the second's last word ending in a mark
# right before the closing colon (the text Wine's analysis must not take).
cat > rtl-mark-ending.html <<'HTML'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Right to left</title></head>
<body style="font-family: 'DejaVu Sans'">
<p dir="rtl">مرحبا بالعالم العربي:</p>
<p dir="rtl">مرحبا بالعالم العربي تماماً:</p>
</body></html>
HTML
soffice --headless --convert-to 'rtf:Rich Text Format' rtl-mark-ending.html >/dev/null

# Footnotes with marks of their own (two characters, one) beside a numbered one: LibreOffice
# writes each own mark raised before the note and again at the start of its text.
cat > note-marks.fodt <<'FODT'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:body><office:text>
  <text:p>A word<text:note text:id="ftn1" text:note-class="footnote"><text:note-citation text:label="**">**</text:note-citation><text:note-body><text:p>Note one.</text:p></text:note-body></text:note> then<text:note text:id="ftn2" text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p>Note two.</text:p></text:note-body></text:note> and<text:note text:id="ftn3" text:note-class="footnote"><text:note-citation text:label="*">*</text:note-citation><text:note-body><text:p>Note three.</text:p></text:note-body></text:note> end.</text:p>
 </office:text></office:body>
</office:document>
FODT
soffice --headless --convert-to rtf note-marks.fodt >/dev/null
