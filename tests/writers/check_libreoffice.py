#!/usr/bin/env python3
"""What LibreOffice reads from the RTF the writers' tests left in the build tree.

One soffice start converts every fixture to plain text, one more to flat ODF (fodt), where
run and paragraph formatting, lists, links, bookmarks, pictures and style names are compared.
Standard library only; run by ctest as writers_libreoffice after the writers test.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

FIXTURES = ["golden", "clipboard", "runs", "lists", "selection", "link", "pictures", "template",
            "tables", "notes", "bullets", "internal-links", "covered-slots", "table-one-row",
            "table-two-rows", "numbered-aligned", "fields", "list-restarts"]

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "xlink": "http://www.w3.org/1999/xlink",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
}


def q(name):
    prefix, local = name.split(":")
    return "{%s}%s" % (NS[prefix], local)


failures = []


def check(ok, fixture, what, got=None):
    if not ok:
        failures.append("%s: %s%s" % (fixture, what, "" if got is None else " (got %r)" % (got,)))


def convert(soffice, profile, target, outdir, sources):
    os.makedirs(outdir)
    cmd = [soffice, "--headless", "--norestore", "-env:UserInstallation=file://" + profile,
           "--convert-to", target, "--outdir", outdir] + sources
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=100)
    if done.returncode != 0:
        sys.exit("soffice failed (%d): %s" % (done.returncode, done.stdout.decode(errors="replace")))


def twips(length):
    """A length of ODF ("0.5in", "1.27cm", "36pt") in twips (1/1440 inch), rounded."""
    m = re.fullmatch(r"(-?[\d.]+)(in|cm|mm|pt)", length or "0in")
    per_unit = {"in": 1440, "cm": 1440 / 2.54, "mm": 144 / 2.54, "pt": 20}
    return round(float(m.group(1)) * per_unit[m.group(2)]) if m else None


class Document:
    """A fodt file: its styles by name and its body's paragraphs in order."""

    def __init__(self, path):
        self.root = ET.parse(path).getroot()
        self.styles = {s.get(q("style:name")): s for s in self.root.iter(q("style:style"))}
        self.body = self.root.find("office:body/office:text", NS)

    def props(self, style_name, kind):
        """The kind ("text" or "paragraph") properties of a style and its parents, own first."""
        merged = {}
        while style_name in self.styles:
            s = self.styles[style_name]
            p = s.find("style:%s-properties" % kind, NS)
            if p is not None:
                for k, v in p.attrib.items():
                    merged.setdefault(k, v)
            style_name = s.get(q("style:parent-style-name"))
        return {k.split("}")[1]: v for k, v in merged.items()}

    def display_name(self, style_name):
        s = self.styles.get(style_name)
        return None if s is None else s.get(q("style:display-name"), style_name)

    def paragraphs(self):
        """(paragraph element, depth of lists around it) for every paragraph of the body."""
        out = []

        def walk(node, depth):
            for child in node:
                if child.tag == q("text:p") or child.tag == q("text:h"):
                    out.append((child, depth))
                else:
                    walk(child, depth + (child.tag == q("text:list")))

        walk(self.body, 0)
        return out

    def paragraph(self, starting):
        for p, depth in self.paragraphs():
            if "".join(p.itertext()).strip().startswith(starting):
                return p, depth
        return None, None

    def run(self, text):
        """The text properties of the span that holds exactly text, with its paragraph's."""
        for p, _ in self.paragraphs():
            for span in p.iter(q("text:span")):
                if "".join(span.itertext()) == text:
                    own = self.props(span.get(q("text:style-name")), "text")
                    for k, v in self.props(p.get(q("text:style-name")), "text").items():
                        own.setdefault(k, v)
                    return own
        return None

    def all(self, tag):
        return list(self.body.iter(q(tag)))


def check_runs(name, txt, doc):
    check(txt == ["Plain bold and italic", "Centred \u00e9\u4e2d\uac00", "Indented \u0416"], name,
          "text", txt)
    plain, bold, italic = doc.run("Plain "), doc.run("bold"), doc.run("italic")
    check(plain is not None and plain.get("font-weight", "normal") == "normal", name, "plain run",
          plain)
    check(bold is not None and bold.get("font-weight") == "bold" and
          bold.get("font-size") == "14pt" and bold.get("color") == "#ff0000", name,
          "bold red 14-point run", bold)
    check(italic is not None and italic.get("font-style") == "italic" and
          italic.get("color") == "#0000ff" and italic.get("font-weight", "normal") == "normal",
          name, "italic blue run", italic)
    centred, _ = doc.paragraph("Centred")
    centred = doc.props(centred.get(q("text:style-name")), "paragraph") if centred is not None else {}
    check(centred.get("text-align") == "center", name, "centred paragraph", centred)
    indented, _ = doc.paragraph("Indented")
    indented = (doc.props(indented.get(q("text:style-name")), "paragraph")
                if indented is not None else {})
    # The indents are 48 and 24 pixels at 96 per inch.
    check(indented.get("text-align") == "end" and twips(indented.get("margin-left")) == 720 and
          twips(indented.get("margin-right")) == 360, name, "right-aligned indented paragraph",
          indented)


def check_clipboard(name, txt, doc):
    check(txt == ["bold", "Centred \u00e9\u4e2d"], name, "text", txt)
    bold = doc.run("bold")
    check(bold is not None and bold.get("font-weight") == "bold", name, "bold run", bold)


def check_lists(name, txt, doc):
    # LibreOffice 7.4 ignores an override's start value where a list restarts in the middle of
    # a document (it numbers on, and its own RTF export loses restarts too), so restarts are
    # checked on the writer's output bytes only; here the numbers before the first restart,
    # the levels, and that the restarted items stay list items.
    want = [("Before", None, 0), ("one", "1.", 1), ("one-a", "a)", 2), ("one-b", "b)", 2),
            ("two", "2.", 1), ("ten", r"\d+\.", 1), ("eleven", r"\d+\.", 1)]
    check(len(txt) == len(want), name, "line count", txt)
    for (text, number, depth), line in zip(want, txt):
        pattern = r"\s*" + ("" if number is None else re.escape(number) if number[0] != "\\"
                            else number) + r"\s*" + re.escape(text)
        check(re.fullmatch(pattern, line) is not None, name, "line of %s" % text, line)
        _, got = doc.paragraph(text)
        check(got == depth, name, "list level of %s" % text, got)


def check_list_restarts(name, txt, doc):
    # Lists restarted in a footnote, a text box and a cell: LibreOffice shows neither the note
    # nor the box as text and ignores the restarts' start values (see check_lists); an item
    # that names an override the table does not declare loses its number.
    lines = [line.strip() for line in txt if line.strip()]
    want = [r"1\. first list", r"Noted", r"1", r"\d+\. in the cell", r"\d+\. main restart",
            r"\d+\. second list"]
    check(len(lines) == len(want) and all(re.fullmatch(w, line) for w, line in zip(want, lines)),
          name, "text", txt)
    for text in ("first list", "in the cell", "main restart", "second list"):
        _, depth = doc.paragraph(text)
        check(depth == 1, name, "%s as a list item" % text, depth)


def check_selection(name, txt, doc):
    # A selection that begins in a restarted list opens the list at that number; the item after
    # it goes under another list override, which LibreOffice numbers anew (see check_lists).
    lines = [line.strip() for line in txt]
    check(len(lines) == 2 and lines[0] == "10. ten" and
          re.fullmatch(r"\d+\. eleven", lines[1]) is not None, name, "text", txt)


def check_numbered_aligned(name, txt, doc):
    want = [r"Before", r"1\.\s*centred", r"2\.\s*right", r"After"]
    check(len(txt) == len(want) and
          all(re.fullmatch(r"\s*" + w, line) for w, line in zip(want, txt)), name, "text", txt)
    # The level's indents are 24 and 6 pixels (360 and 90 twips at 96 per inch), the centred
    # paragraph's right indent 12 (180 twips).
    for text, align, right in (("centred", "center", 180), ("right", "end", 0)):
        p, depth = doc.paragraph(text)
        props = doc.props(p.get(q("text:style-name")), "paragraph") if p is not None else {}
        check(depth == 1, name, "%s as a list item" % text, depth)
        check(props.get("text-align") == align and twips(props.get("margin-left")) == 360 and
              twips(props.get("text-indent")) == -270 and
              twips(props.get("margin-right", "0in")) == right, name,
              "alignment and indents of %s" % text, props)
    for text in ("Before", "After"):
        p, _ = doc.paragraph(text)
        props = doc.props(p.get(q("text:style-name")), "paragraph") if p is not None else {}
        check(props.get("text-align", "start") == "start" and
              twips(props.get("margin-left", "0in")) == 0, name, "%s left as it was" % text, props)


def check_link(name, txt, doc):
    check(txt == ["Target here", "jump"], name, "text", txt)
    marks = {b.get(q("text:name")) for b in doc.all("text:bookmark") + doc.all("text:bookmark-start")}
    links = doc.all("text:a")
    check(len(links) == 1 and "".join(links[0].itertext()) == "jump", name, "one link on jump")
    href = links[0].get(q("xlink:href")) if links else None
    check(href is not None and href.startswith("#") and href[1:] in marks, name,
          "link resolving to a bookmark %s" % sorted(marks), href)


def check_pictures(name, txt, doc):
    check(txt == ["Pictures:"], name, "text", txt)
    kinds = [f.find("draw:image", NS).get(q("draw:mime-type")) for f in doc.all("draw:frame")]
    check(len(kinds) == 3 and kinds[0] == "image/x-MS-bmp" and kinds[1] == "image/png" and
          kinds[2] in ("image/x-wmf", "image/x-emf"), name, "bitmap, PNG and metafile", kinds)


def check_template(name, txt, doc):
    check(txt == ["Heading text", "Body strong"], name, "text", txt)
    heading, _ = doc.paragraph("Heading text")
    style = heading.get(q("text:style-name")) if heading is not None else None
    names = []
    while style in doc.styles:
        names.append(doc.display_name(style))
        style = doc.styles[style].get(q("style:parent-style-name"))
    check("Lectara Heading" in names, name, "heading paragraph style", names)
    strong = [s.get(q("text:style-name")) for s in doc.all("text:span")
              if "".join(s.itertext()) == "strong"]
    check([doc.display_name(s) for s in strong] == ["Lectara Strong"], name,
          "character style of strong", strong)


def check_golden(name, txt, doc):
    want = ["Plain \u00e9\u4e2d\uac00\U0001F600", "Centred", "1. first {item}\\", "link"]
    check([line.strip() for line in txt] == want, name, "text", txt)
    run = doc.run("\u00e9\u4e2d\uac00\U0001F600")
    check(run is not None and run.get("font-weight") == "bold" and run.get("color") == "#123456",
          name, "bold coloured run", run)
    _, depth = doc.paragraph("first")
    check(depth == 1, name, "list item", depth)
    marks = [b.get(q("text:name")) for b in doc.all("text:bookmark")]
    check(marks == ["top"], name, "checkpoint as bookmark", marks)
    hrefs = [a.get(q("xlink:href")) for a in doc.all("text:a")]
    check(hrefs == ["https://example.com/a%20b"], name, "link target", hrefs)
    check(len(doc.all("draw:frame")) == 1, name, "one picture")


def check_table_document(name, lines, tables):
    """The tables fixture as both readers see it: the texts of the RTF and DocX writers' test."""
    check(lines == ["Before", "A1", "C1", "N1", "N2", "B2", "C2", "A3", "B3", "After"], name,
          "text", lines)
    check(len(tables) == 2, name, "a table and a nested one", len(tables))
    if len(tables) != 2:
        return
    outer, inner = tables
    check(inner in list(outer.iter(q("table:table"))), name, "the second table inside the first")

    def own_cells(table):
        out = []
        for row in table.iter(q("table:table-row")):
            if row in [r for t in table.iter(q("table:table")) if t is not table
                       for r in t.iter(q("table:table-row"))]:
                continue
            out.append([c for c in row if c.tag in (q("table:table-cell"),
                                                   q("table:covered-table-cell"))])
        return out

    rows = own_cells(outer)
    check(len(rows) == 3 and all(len(r) == 3 for r in rows), name, "3 x 3 slots",
          [len(r) for r in rows])
    if len(rows) == 3 and all(len(r) == 3 for r in rows):
        a1, c2 = rows[0][0], rows[1][2]
        check(a1.get(q("table:number-columns-spanned")) == "2", name, "A1 spans two columns")
        check(c2.get(q("table:number-rows-spanned")) == "2", name, "C2 spans two rows")
        check(rows[0][1].tag == q("table:covered-table-cell") and
              rows[2][2].tag == q("table:covered-table-cell"), name, "covered cells")
        check("".join(a1.itertext()).strip() == "A1", name, "A1's text", "".join(a1.itertext()))
    check([len(r) for r in own_cells(inner)] == [2], name, "nested 1 x 2")


def check_tables(name, txt, doc):
    check_table_document(name, [l.strip() for l in txt if l.strip()], doc.all("table:table"))


def check_notes(name, txt, doc):
    notes = {n.get(q("text:note-class")): "".join(n.find("text:note-body", NS).itertext()).strip()
             for n in doc.all("text:note")}
    check(notes == {"footnote": "Foot body", "endnote": "End body"}, name, "notes", notes)
    boxes = ["".join(b.itertext()).strip() for f in doc.all("draw:frame")
             for b in f.iter(q("draw:text-box"))]
    check("Box text" in boxes, name, "text box as a frame", boxes)


def check_bullets(name, txt, doc):
    # A fallback that is a keyword shows a second bullet and eats the character after it.
    check(txt == ["A\u2022B", "\u2022 other item", "C\u2022D"], name, "text", txt)


def check_fields(name, txt, doc):
    """Page numbers stay page numbers (the second in roman numerals); the count a document field."""
    check(txt[:1] == ["Page 1 of ?"], name, "text", txt)
    forms = [n.get(q("style:num-format")) for n in doc.all("text:page-number")]
    check(forms == [None, "i"], name, "page-number fields and their forms", forms)
    counts = [u for u in doc.all("text:user-defined") if u.get(q("text:name")) == "Pages"]
    counts += doc.all("text:page-count")
    check(len(counts) == 1, name, "page count field", len(counts))


def check_internal_links(name, txt, doc):
    """Every link leads to the bookmark of the heading it names, the one in a cell too."""
    where = {}
    for p, _ in doc.paragraphs():
        for b in list(p.iter(q("text:bookmark"))) + list(p.iter(q("text:bookmark-start"))):
            where[b.get(q("text:name"))] = "".join(p.itertext()).strip()
    got = {}
    for a in doc.all("text:a"):
        href = a.get(q("xlink:href")) or ""
        got["".join(a.itertext()).strip()] = where.get(href[1:]) if href.startswith("#") else href
    want = {"to intro": "Heading Intro", "to second": "Heading Second part",
            "to toc": "Heading _Toc123", "cell link": "Heading Intro"}
    check(got == want, name, "the paragraphs the links lead to %r" % sorted(where), got)


def table_rows(table):
    """Each row of a table as (cell element, covered?) pairs, nested tables left out."""
    rows = []
    for row in table.iter(q("table:table-row")):
        if any(row in list(t.iter(q("table:table-row"))) for t in table.iter(q("table:table"))
               if t is not table):
            continue
        rows.append([(c, c.tag == q("table:covered-table-cell")) for c in row
                     if c.tag in (q("table:table-cell"), q("table:covered-table-cell"))])
    return rows


def check_covered_slots(name, txt, doc):
    """Rows ending in slots covered from above read back with the cells written, none more."""
    tables = doc.all("table:table")
    check(len(tables) == 1, name, "one table", len(tables))
    if not tables:
        return
    rows = table_rows(tables[0])
    check([len(r) for r in rows] == [3] * 5, name, "5 rows of 3 slots", [len(r) for r in rows])
    own = [["".join(c.itertext()).strip() for c, covered in r if not covered] for r in rows]
    check(own == [["A0", "B0", "C0"], ["A1", "B1"], ["A2", "B2"], ["A3"], ["W"]], name,
          "the cells of each row", own)
    spans = {"".join(c.itertext()).strip(): (c.get(q("table:number-columns-spanned"), "1"),
                                             c.get(q("table:number-rows-spanned"), "1"))
             for r in rows for c, covered in r if not covered}
    check(spans.get("C0") == ("1", "2") and spans.get("B2") == ("2", "2") and
          spans.get("W") == ("3", "1"), name, "spans", spans)


def check_table_rows(name, txt, doc, rows):
    want = [cell for r in range(1, rows + 1) for cell in ("A%d" % r, "B%d" % r)] + ["after"]
    check([l.strip() for l in txt if l.strip()] == want, name, "text", txt)
    tables = doc.all("table:table")
    check(len(tables) == 1 and len(table_rows(tables[0])) == rows, name, "one table of %d rows" % rows)


def check_table_one_row(name, txt, doc):
    check_table_rows(name, txt, doc, 1)


def check_table_two_rows(name, txt, doc):
    check_table_rows(name, txt, doc, 2)


def main():
    args = argparse.ArgumentParser()
    args.add_argument("--soffice", default="")
    args.add_argument("--fixtures", required=True)
    args.add_argument("--work", required=True)
    a = args.parse_args()
    soffice = a.soffice if a.soffice and not a.soffice.endswith("NOTFOUND") else shutil.which(
        "soffice")
    if not soffice or not os.access(soffice, os.X_OK):
        sys.exit("soffice not found: install libreoffice-writer-nogui (scripts/setup.sh does), "
                 "then configure the build again")
    sources = [os.path.join(a.fixtures, n + ".rtf") for n in FIXTURES]
    missing = [s for s in sources if not os.path.isfile(s)]
    if missing:
        sys.exit("fixtures missing (the writers test writes them): %s" % ", ".join(missing))
    # The profile is kept between runs: making it is most of a first start's time.
    profile = os.path.abspath(os.path.join(a.work, "profile"))
    txt_dir, fodt_dir = os.path.join(a.work, "txt"), os.path.join(a.work, "fodt")
    for d in (txt_dir, fodt_dir):
        shutil.rmtree(d, ignore_errors=True)
    convert(soffice, profile, "txt:Text (encoded):UTF8", txt_dir, sources)
    convert(soffice, profile, "fodt", fodt_dir, sources)
    for n in FIXTURES:
        try:
            with open(os.path.join(txt_dir, n + ".txt"), encoding="utf-8-sig") as f:
                txt = [line.rstrip("\r\n") for line in f]
            doc = Document(os.path.join(fodt_dir, n + ".fodt"))
        except (OSError, ET.ParseError) as e:
            check(False, n, "LibreOffice's output: %s" % e)
            continue
        globals()["check_" + n.replace("-", "_")](n, txt, doc)
    for f in failures:
        print("FAIL", f)
    print("%d fixtures, %d failures" % (len(FIXTURES), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
