#!/usr/bin/env python3
"""What Chromium and Python's XML parser read from the HTML the writers' tests left behind.

Every .xhtml page is parsed strictly by xml.etree.ElementTree without a DTD. Then one headless
Chromium run loads a harness page that opens each page in a frame and reports, as JSON in its
own DOM (read back with --dump-dom), the text, headings, list items with their values, links
and anchors, the pictures' natural widths, the XML error page if any, and the computed styles
of chosen runs and paragraphs. Standard library only; run by ctest as writers_chromium after
the writers test.
"""
import argparse
import html
import json
import os
import re
import shutil
import subprocess
import sys
import urllib.parse
import xml.etree.ElementTree as ET

RICH = ["plain.html", "plain-xhtml.xhtml", "css-transitional.html", "css-strict.html",
        "css-xhtml-transitional.xhtml", "css-xhtml-strict.xhtml", "css-inline.html",
        "css-inline-xhtml.xhtml", "css-external.html"]
FAULTS = ["faults-plain-ansi.xhtml", "faults-plain-utf8.xhtml", "faults-css-ansi.xhtml",
          "faults-css-utf8.xhtml"]
# The tables and notes documents of TablesAndNotesTest, each in three forms.
TABLES = ["tables.html", "tables-plain.xhtml", "tables-css.xhtml"]
NOTES = ["notes.html", "notes-plain.xhtml", "notes-css.xhtml"]
# A footnote pasted before another: each mark's link must lead to its own note's text.
PASTED_NOTES = ["notes-pasted.html", "notes-pasted-plain.xhtml", "notes-pasted-css.xhtml"]
# Pages of forms consumers once read back wrongly (ConsumerReadBackTest), each with its check.
REAL = ["internal-links.html", "internal-links-css.xhtml", "internal-links-prefix.html",
        "internal-links-names.html", "covered-slots.html", "no-number.html", "no-number-css.html",
        "no-number-css.xhtml", "spaces.html", "spaces-css.xhtml", "font-name.html",
        "font-name.xhtml", "font-name-css.html", "font-name-css.xhtml",
        "font-name-inline.xhtml", "eight-bit-plain.xhtml", "eight-bit-css.xhtml",
        "eight-bit-numbered.xhtml", "eight-bit-declared-plain.xhtml",
        "eight-bit-declared-css.xhtml", "nested-links.html", "nested-links-css.xhtml",
        "nested-links-names.html", "nested-links-prefix.html"]
# Picture and image-list markers written as text (HTMLConsumerFilesTest).
MARKERS = ["markers-plain.html", "markers-plain.xhtml", "markers-css.html", "markers-css.xhtml"]
# The CSS forms of one document must look the same.
CSS_FORMS = ["css-transitional.html", "css-xhtml-transitional.xhtml", "css-inline.html",
             "css-inline-xhtml.xhtml", "css-external.html"]
STYLE_PROPS = ["font-weight", "font-style", "text-decoration-line", "color", "font-size",
               "font-family", "text-align", "margin-left"]

HARNESS = r"""<!DOCTYPE html><html><head><meta charset="utf-8"></head><body>
<pre id="result">pending</pre>
<script>
const pages = %(pages)s;
const props = %(props)s;
// The innermost element whose own text is exactly Text.
function byText(doc, text) {
  let found = null;
  for (const el of doc.body.querySelectorAll('*')) {
    if (el.textContent.trim() === text) found = el;
  }
  return found;
}
// The paragraph-level element around the element holding Text.
function blockOf(doc, text) {
  let el = null;
  for (const e of doc.body.querySelectorAll('*'))
    if (e.textContent.includes(text) && e.children.length >= 0) el = e;
  while (el && getComputedStyle(el).display === 'inline') el = el.parentElement;
  return el;
}
function styles(win, el) {
  if (!el) return null;
  const cs = win.getComputedStyle(el);
  const out = {};
  for (const p of props) out[p] = cs.getPropertyValue(p);
  return out;
}
function report(frame, name) {
  const doc = frame.contentDocument;
  const win = frame.contentWindow;
  const r = {name: name};
  r.parsererror = !!doc.querySelector('parsererror');
  if (!doc.body) { r.nobody = true; return r; }
  r.text = doc.body.innerText;
  r.headings = [...doc.querySelectorAll('h1,h2,h3,h4,h5,h6')].map(
      h => [h.tagName.toLowerCase(), h.textContent.trim()]);
  r.lists = [...doc.querySelectorAll('ol,ul')].map(l => ({tag: l.tagName.toLowerCase(),
      items: [...l.querySelectorAll('li')].map(li => [li.value, li.textContent.trim()])}));
  r.links = [...doc.querySelectorAll('a[href]')].map(a => a.getAttribute('href'));
  r.anchors = [...doc.querySelectorAll('a[name]')].map(a => a.getAttribute('name'));
  r.images = [...doc.querySelectorAll('img')].map(i => i.naturalWidth);
  r.tables = [...doc.querySelectorAll('table')].map(t => ({
      rows: [...t.rows].length,
      cells: [...t.rows].map(row => [...row.cells].map(c => ({
          text: c.innerText.trim(), colspan: c.colSpan, rowspan: c.rowSpan}))),
      style: (() => { const cs = win.getComputedStyle(t);
                      return {'border-spacing': cs.borderSpacing,
                              'border-top-width': cs.borderTopWidth,
                              'border-top-color': cs.borderTopColor,
                              'background-color': cs.backgroundColor}; })(),
      cell: (() => { const c = t.rows[0].cells[0]; const cs = win.getComputedStyle(c);
                     return {'padding-top': cs.paddingTop, 'border-top-width': cs.borderTopWidth,
                             'border-top-color': cs.borderTopColor}; })()}));
  // Where each link leads: the text of the block holding its anchor.
  r.targets = [...doc.querySelectorAll('a[href^="#"]')].map(a => {
    const name = decodeURIComponent(a.getAttribute('href').slice(1));
    const t = [...doc.querySelectorAll('a[name]')].find(x => x.getAttribute('name') === name);
    let block = t;
    while (block && getComputedStyle(block).display === 'inline') block = block.parentElement;
    return [a.textContent.trim(), block ? block.textContent.trim() : null];
  });
  // Where each link leads when its anchor stands before a block: that block's text.
  r.followed = [...doc.querySelectorAll('a[href^="#"]')].map(a => {
    const name = decodeURIComponent(a.getAttribute('href').slice(1));
    const t = [...doc.querySelectorAll('a[name]')].find(x => x.getAttribute('name') === name);
    const next = t ? t.nextElementSibling : null;
    return [a.textContent.trim(), next ? next.textContent.trim() : null];
  });
  r.items = [...doc.querySelectorAll('li')].map(li => [li.innerText.split('\n')[0].trim(),
                                                         getComputedStyle(li).listStyleType]);
  // Blocks with no block inside, with their heights.
  r.blocks = [...doc.body.querySelectorAll('*')].filter(e =>
      getComputedStyle(e).display === 'block' &&
      ![...e.querySelectorAll('*')].some(c => getComputedStyle(c).display === 'block'))
      .map(e => [e.textContent, e.getBoundingClientRect().height]);
  r.faces = [...doc.querySelectorAll('font[face]')].map(f => f.getAttribute('face'));
  // The font families the browser took for the run "odd face" and the marker "1.".
  const family = (text) => { const e = byText(doc, text);
                             return e ? win.getComputedStyle(e).fontFamily : null; };
  r.families = {odd: family('odd face'), marker: family('1.')};
  r.styles = {bold: styles(win, byText(doc, 'bold')), italic: styles(win, byText(doc, 'italic')),
              plain: styles(win, blockOf(doc, 'Plain')),
              centred: styles(win, blockOf(doc, 'Centred')),
              indented: styles(win, blockOf(doc, 'Indented'))};
  return r;
}
const results = [];
let i = 0;
function next() {
  if (i >= pages.length) {
    document.getElementById('result').textContent = JSON.stringify(results);
    return;
  }
  const name = pages[i++];
  const frame = document.createElement('iframe');
  frame.onload = () => {
    try { results.push(report(frame, name)); }
    catch (e) { results.push({name: name, error: String(e)}); }
    frame.remove();
    next();
  };
  frame.src = name;
  document.body.appendChild(frame);
}
next();
</script></body></html>
"""

failures = []


def check(ok, page, what, got=None):
    if not ok:
        failures.append("%s: %s%s" % (page, what, "" if got is None else " (got %r)" % (got,)))


def parse_xml(folder):
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".xhtml"):
            continue
        try:
            root = ET.parse(os.path.join(folder, name)).getroot()
            check(root.tag == "{http://www.w3.org/1999/xhtml}html", name, "root element", root.tag)
        except ET.ParseError as e:
            check(False, name, "ill-formed XML: %s" % e)


def run_chromium(chromium, folder, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    pages = [p for p in RICH + FAULTS + TABLES + NOTES + PASTED_NOTES + REAL + MARKERS if os.path.exists(os.path.join(folder, p))]
    for p in RICH + FAULTS + TABLES + NOTES + PASTED_NOTES + REAL + MARKERS:
        check(p in pages, p, "page missing")
    harness = os.path.abspath(os.path.join(folder, "harness.html"))
    with open(harness, "w", encoding="utf-8") as f:
        f.write(HARNESS % {"pages": json.dumps(pages), "props": json.dumps(STYLE_PROPS)})
    cmd = [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
           "--user-data-dir=" + os.path.join(work, "profile"), "--allow-file-access-from-files",
           "--virtual-time-budget=20000", "--dump-dom", "file://" + harness]
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=100)
    out = done.stdout.decode("utf-8", errors="replace")
    m = re.search(r'<pre id="result">(.*?)</pre>', out, re.S)
    if done.returncode != 0 or not m or m.group(1) == "pending":
        sys.exit("chromium gave no report (%d): %s" % (done.returncode,
                                                      done.stderr.decode(errors="replace")[-2000:]))
    return {r["name"]: r for r in json.loads(html.unescape(m.group(1)))}


def check_rich(r):
    name = r["name"]
    check(not r.get("error"), name, "harness error", r.get("error"))
    check(not r["parsererror"], name, "Chromium's XML parser rejected the page")
    text = r.get("text", "")
    for want in ["Heading two", "Plain bold and italic", "Centred \u00e9\u4e2d\uac00 \U0001F600",
                 "Indented", "first", "second", "link"]:
        check(want in text, name, "text %r" % want, text)
    check("\ufffd" not in text, name, "replacement characters in the text", text)
    check(["h2", "Heading two"] in r["headings"], name, "heading", r["headings"])
    if "strict" in name and name.startswith("css"):
        check(not r["lists"], name, "markers as text make no list", r["lists"])
    else:
        items = [it for l in r["lists"] for it in l["items"]]
        check([l["tag"] for l in r["lists"]] == ["ol"], name, "one ordered list", r["lists"])
        check([it[0] for it in items] == [4, 5], name, "list item values", items)
    check(r["links"] == ["#top"], name, "link targets", r["links"])
    for link in r["links"]:
        if link.startswith("#"):
            check(link[1:] in r["anchors"], name, "anchor for " + link, r["anchors"])
    check(r["images"] == [3], name, "pictures load with their width", r["images"])
    s = r["styles"]
    bold, italic = s["bold"] or {}, s["italic"] or {}
    check(bold.get("font-weight") == "700", name, "bold weight", bold)
    check(bold.get("color") == "rgb(18, 52, 86)", name, "bold colour", bold)
    check(italic.get("font-style") == "italic", name, "italic style", italic)
    check("underline" in italic.get("text-decoration-line", ""), name, "italic underline", italic)
    check(italic.get("color") == "rgb(255, 0, 0)", name, "italic colour", italic)
    check("Courier New" in italic.get("font-family", ""), name, "italic family", italic)
    # The align attribute of the plain writer is Chromium's own centring.
    check((s["centred"] or {}).get("text-align") in ("center", "-webkit-center"), name, "centred",
          s["centred"])


def check_tables(r):
    name = r["name"]
    check(not r["parsererror"], name, "Chromium's XML parser rejected the page")
    tables = r.get("tables", [])
    check(len(tables) == 2, name, "two tables", len(tables))
    if len(tables) != 2:
        return
    outer, inner = tables
    texts = [[c["text"].split("\n")[0] for c in row] for row in outer["cells"]]
    check(outer["rows"] == 3 and [len(row) for row in outer["cells"]] == [2, 3, 2], name,
          "outer rows and cells", texts)
    check(texts[0] == ["A1", "C1"] and texts[1][1:] == ["B2", "C2"] and texts[2] == ["A3", "B3"],
          name, "cell texts", texts)
    check(outer["cells"][0][0]["colspan"] == 2 and outer["cells"][1][2]["rowspan"] == 2, name,
          "colspan and rowspan", outer["cells"])
    check([c["text"] for c in inner["cells"][0]] == ["N1", "N2"], name, "nested cells",
          inner["cells"])
    style, cell = outer["style"], outer["cell"]
    check(style["border-spacing"] == "2px", name, "border-spacing", style)
    check(style["border-top-width"] == "1px", name, "table border width", style)
    check(cell["padding-top"] == "1px", name, "cell padding", cell)
    check(cell["border-top-width"] == "1px", name, "cell border width", cell)
    if "css" in name:
        check(style["border-top-color"] == "rgb(0, 0, 0)", name, "table border colour", style)
        check(style["background-color"] == "rgb(255, 255, 255)", name, "table background", style)


def check_notes(r):
    name = r["name"]
    check(not r["parsererror"], name, "Chromium's XML parser rejected the page")
    links = [l for l in r["links"] if l.startswith("#_")]
    check(sorted(links) == ["#_endnote1", "#_footnote0"] or len(links) == 2, name,
          "two note links", r["links"])
    for link in links:
        check(link[1:] in r["anchors"], name, "anchor for " + link, r["anchors"])
    text = r.get("text", "")
    for want in ["Foot body", "End body"]:
        check(want in text, name, "note text %r" % want, text)


def check_pasted_notes(r):
    name = r["name"]
    check(not r["parsererror"], name, "Chromium's XML parser rejected the page")
    want = [["1", "First body"], ["2", "Second body"], ["i", "End body"]]
    check(r["followed"] == want, name, "each mark leads to its own note", r["followed"])


def check_real(r):
    name = r["name"]
    check(not r.get("error"), name, "harness error", r.get("error"))
    check(not r["parsererror"], name, "Chromium's XML parser rejected the page")
    if name.startswith("internal-links"):
        want = [["to intro", "Heading Intro"], ["to second", "Heading Second part"],
                ["to toc", "Heading _Toc123"], ["cell link", "Heading Intro"]]
        check(r["targets"][:len(want)] == want, name, "where the links lead", r["targets"])
    if name.startswith("nested-links"):
        # Into a cell and a note from the body, out of a cell and a note to the body.
        want = [["to cell mark", "Cell heading"], ["to note mark", "Note text"],
                ["cell link", "Heading Intro"], ["note link", "Heading Intro"]]
        got = [t for t in r["targets"] if t[0] in [w[0] for w in want]]
        check(got == want, name, "where the links lead", r["targets"])
    if name.startswith("covered-slots"):
        tables = r.get("tables", [])
        cells = [[c["text"] for c in row] for row in tables[0]["cells"]] if tables else None
        check(cells == [["A0", "B0", "C0"], ["A1", "B1"], ["A2", "B2"], ["A3"], ["W"]], name,
              "cells of each row", cells)
    if name.startswith("no-number"):
        check(r["items"] == [["unnumbered one", "none"], ["numbered inner", "decimal"],
                             ["unnumbered two", "none"]], name, "list markers", r["items"])
    if name.startswith("spaces"):
        texts = [b[0].strip() for b in r["blocks"]]
        check([t for t in texts if t] == ["Above", "Middle", "Below", "space after"], name,
              "blocks", r["blocks"])
        blank = [b for b in r["blocks"] if not b[0].strip()]
        check(len(blank) == 2 and all(b[1] > 0 for b in blank), name,
              "the lines of spaces keep a height", r["blocks"])
    if name.startswith("eight-bit"):
        want = [["to size", "Heading Gr\u00f6\u00dfe"]]
        check(r["targets"] == want, name, "where the link leads", r["targets"])
        check("https://example.com/\u00e4\u20ac" in [urllib.parse.unquote(l) for l in r["links"]],
              name, "the link's target", r["links"])
    if name.startswith("eight-bit-declared"):
        check("Greek \u03a9 and \u00a3" in r.get("text", ""), name, "the Greek text", r.get("text"))
        check("https://example.com/\u03a9" in [urllib.parse.unquote(l) for l in r["links"]],
              name, "the Greek link's target", r["links"])
    if name in ("font-name.html", "font-name.xhtml"):
        check('A&B "C" <D>' in r["faces"], name, "the face attribute", r["faces"])
    if name.startswith(("font-name-css", "font-name-inline")):
        for what in ["odd", "marker"]:
            family = (r.get("families") or {}).get(what) or ""
            check('A&B "C" <D> O\'N' in family.replace('\\"', '"'), name,
                  what + " font family", family)


def check_markers(r):
    """Each marker's tag is whole: the text after it is text, and both pictures load."""
    name = r["name"]
    check(not r.get("error"), name, "harness error", r.get("error"))
    check(not r["parsererror"], name, "Chromium's XML parser rejected the page")
    text = r.get("text", "")
    for want in ["after the picture", "after the image"]:
        check(want in text, name, "text %r" % want, text)
    check(r.get("images") == [5, 7], name, "the two marker pictures load", r.get("images"))


def comparable(styles):
    """Runs with every property; paragraphs with their own (the font of a paragraph is the
    body's, which only the style block sets)."""
    out = dict(styles)
    for block in ["plain", "centred", "indented"]:
        if out.get(block):
            out[block] = {k: out[block][k] for k in ["text-align", "margin-left"]}
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--chromium", default="")
    ap.add_argument("--fixtures", required=True)
    ap.add_argument("--work", required=True)
    a = ap.parse_args()
    folder = os.path.join(a.fixtures, "html")
    chromium = a.chromium or shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        sys.exit("chromium not found (scripts/setup.sh installs it)")
    parse_xml(folder)
    results = run_chromium(chromium, folder, a.work)
    for name in RICH:
        if name in results:
            check_rich(results[name])
    for name in FAULTS:
        if name in results:
            r = results[name]
            check(not r["parsererror"], name, "Chromium's XML parser rejected the page")
            text = r.get("text", "")
            check("two\u00a0 spaces" in text, name, "runs of spaces", text)
            if name.startswith("faults-css"):
                check("\u03b1" in text, name, "Symbol's alpha", text)
            # 8-bit HTML writes a space after a space and an escaped character as "&nbsp;".
            check("\U0001F600\ufffd & < > \"" in text.replace("\u00a0", " "), name,
                  "characters and markup", text)
    for name in TABLES:
        if name in results:
            check_tables(results[name])
    for name in REAL:
        if name in results:
            check_real(results[name])
    for name in NOTES:
        if name in results:
            check_notes(results[name])
    for name in PASTED_NOTES:
        if name in results:
            check_pasted_notes(results[name])
    for name in MARKERS:
        if name in results:
            check_markers(results[name])
    forms = [comparable(results[n]["styles"]) for n in CSS_FORMS if n in results]
    for n, s in zip(CSS_FORMS[1:], forms[1:]):
        check(s == forms[0], n, "computed styles differ from " + CSS_FORMS[0],
              json.dumps(s, sort_keys=True) + " vs " + json.dumps(forms[0], sort_keys=True))
    if failures:
        print("\n".join(failures))
        sys.exit(1)
    print("Chromium and the XML parser read %d pages" % len(results))


if __name__ == "__main__":
    main()
