#!/usr/bin/env python3
"""What real consumers read from the DocX packages the writers' tests left in the build tree.

Each package is tested by unzip and read with zipfile (CRCs, local and central records),
every part is parsed with the XML parser, and a package check written from the standard
compares content types, relationships, r:id references, numbering ids, style ids, bookmark
pairs and the order of sequence children. The golden package's parts are compared byte for
byte, pictures by their PNG headers and relationships. python-docx reads texts, runs,
numbering, inline pictures, headers and footers; one soffice start converts every package to
text, compared line by line, one more reads the notes' own marks, and one more prints the
header package to PDF for pdftotext.
The packages of the damaged-LMF sweep ("docx-mutants") all go through the package check.
Run by ctest as writers_docx after the writers test.
"""
import argparse
import os
import posixpath
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET
import zipfile

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PR = "http://schemas.openxmlformats.org/package/2006/relationships"
CT = "http://schemas.openxmlformats.org/package/2006/content-types"

# The text LibreOffice shows for each package, line by line (stripped).
EXPECTED = {
    "plain": ["Hello"],
    "runs": ['Plain boldA<b>&"c"d', "Centred \u00e9\u4e2d"],
    "lists": ["1. one", "2. two", "\u2022 bullet restarting (no numbering)", "5. five", "6. six",
              "1. deep"],
    "link": ["Target", "go there"],
    "pictures": ["\u2022 bitmap bullet", "\u2022 icon bullet", "\u2022 list bullet", "inline"],
    "icons": ["\u2022 list bullet"],
    "headers": ["Body"],
    "cellselection": ["word"],
    # The shipped sample: the package checks only (its text changes as tables and notes gain
    # their DocX).
    "sample": None,
    "golden": ["Plain \u00e9\u4e2d\uac00\U0001F600", "Centred", "1. first {item}\\", "link"],
    "tables": ["Before", "A1", "C1", "N1", "N2", "B2", "C2", "A3", "B3", "After"],
    "notes": None,  # checked through the XML and python-docx only
    # Footnotes with marks of their own: the references and LibreOffice's citations
    # (check_note_marks).
    "note-marks": None,
    "bullets": ["A\u2022B", "\u2022 other item", "C\u2022D"],
    "internal-links": None,  # python-docx: each link's anchor is its heading's bookmark
    "templates": None,  # the package checks: every style named by a style exists
    "covered-slots": ["Grid", "A0", "B0", "C0", "A1", "B1", "A2", "B2", "A3", "W", "After grid"],
    # Lists restarted in a footnote, a text box and a cell (check_list_restarts): LibreOffice's
    # text shows neither the note nor the box, and numbers the second list on after the cell's.
    "list-restarts": ["1. first list", "Noted", "1", "3. in the cell", "9. main restart",
                      "4. second list"],
}

# The golden package's parts, byte for byte, and their order (LECTARA_REWRITE_GOLDEN=1 writes
# them anew: review the difference).
GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "golden-docx")

# The pictures of the picture packages: media file, PNG size in pixels (None: not a PNG).
MEDIA = {
    "pictures": {"img1.png": (12, 10), "img2.png": (16, 16), "bullet0_1.png": (16, 16),
                 "img3.png": (20, 15)},
    "icons": {"bullet0_0.png": (16, 16), "bullet1_0.ico": None},
    "headers": {"img1.png": (30, 20), "bullet0_0.png": (16, 16)},
}

# The image targets each part's relationships list.
IMAGE_RELS = {
    "pictures": {"word/_rels/numbering.xml.rels": {"media/img1.png", "media/img2.png",
                                                   "media/bullet0_1.png"},
                 "word/_rels/document.xml.rels": {"media/bullet0_1.png", "media/img3.png"}},
    "icons": {"word/_rels/numbering.xml.rels": {"media/bullet0_0.png"},
              "word/_rels/document.xml.rels": {"media/bullet1_0.ico"}},
    "headers": {"word/_rels/header.xml.rels": {"media/img1.png", "media/bullet0_0.png"},
                "word/_rels/footer.xml.rels": {"media/bullet0_0.png"},
                "word/_rels/document.xml.rels": {"media/bullet0_0.png"}},
}

# Text that pdftotext must find on the page LibreOffice prints.
PDF_TEXT = {"headers": ["Head", "Body", "Foot"]}

# Children of sequences whose order the standard fixes (first ones listed first).
ORDER = {
    "pPr": ["pStyle", "keepNext", "keepLines", "pageBreakBefore", "framePr", "widowControl",
            "numPr", "suppressLineNumbers", "pBdr", "shd", "tabs", "suppressAutoHyphens", "kinsoku",
            "wordWrap", "overflowPunct", "topLinePunct", "autoSpaceDE", "autoSpaceDN", "bidi",
            "adjustRightInd", "snapToGrid", "spacing", "ind", "contextualSpacing", "mirrorIndents",
            "suppressOverlap", "jc", "textDirection", "textAlignment", "textboxTightWrap",
            "outlineLvl", "divId", "cnfStyle", "rPr", "sectPr", "pPrChange"],
    "rPr": ["rStyle", "rFonts", "b", "bCs", "i", "iCs", "caps", "smallCaps", "strike", "dstrike",
            "outline", "shadow", "emboss", "imprint", "noProof", "snapToGrid", "vanish",
            "webHidden", "color", "spacing", "w", "kern", "position", "sz", "szCs", "highlight",
            "u", "effect", "bdr", "shd", "fitText", "vertAlign", "rtl", "cs", "em", "lang",
            "eastAsianLayout", "specVanish", "oMath"],
    "lvl": ["start", "numFmt", "lvlRestart", "pStyle", "isLgl", "suff", "lvlText",
            "lvlPicBulletId", "legacy", "lvlJc", "pPr", "rPr"],
    "style": ["name", "aliases", "basedOn", "next", "link", "autoRedefine", "hidden",
              "uiPriority", "semiHidden", "unhideWhenUsed", "qFormat", "locked", "personal",
              "personalCompose", "personalReply", "rsid", "pPr", "rPr", "tblPr", "trPr", "tcPr",
              "tblStylePr"],
    "tblPr": ["tblStyle", "tblpPr", "tblOverlap", "bidiVisual", "tblStyleRowBandSize",
              "tblStyleColBandSize", "tblW", "jc", "tblCellSpacing", "tblInd", "tblBorders",
              "shd", "tblLayout", "tblCellMar", "tblLook", "tblCaption", "tblDescription"],
    "tcPr": ["cnfStyle", "tcW", "gridSpan", "hMerge", "vMerge", "tcBorders", "shd", "noWrap",
             "tcMar", "textDirection", "tcFitText", "vAlign", "hideMark"],
    "tblBorders": ["top", "left", "start", "bottom", "right", "end", "insideH", "insideV"],
    "tcBorders": ["top", "left", "start", "bottom", "right", "end", "insideH", "insideV",
                  "tl2br", "tr2bl"],
    "tblCellMar": ["top", "left", "start", "bottom", "right", "end"],
}

failures = []


def check(ok, name, what):
    if not ok:
        failures.append("%s: %s" % (name, what))


def local(tag):
    return tag.split("}")[1] if "}" in tag else tag


def check_package(path, name, mutant=False):
    with zipfile.ZipFile(path) as z:
        bad = z.testzip()
        check(bad is None, name, "CRC or record mismatch in %s" % bad)
        for info in z.infolist():
            check(info.compress_type == zipfile.ZIP_DEFLATED, name, "%s not deflated" % info.filename)
        parts = {n: z.read(n) for n in z.namelist()}
    trees = {}
    for part, data in parts.items():
        if part.endswith(".xml") or part.endswith(".rels"):
            check(data.startswith(b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'),
                  name, "%s lacks the XML line" % part)
            try:
                trees[part] = ET.fromstring(data)
            except ET.ParseError as e:
                failures.append("%s: %s is not well-formed: %s" % (name, part, e))
    types = trees.get("[Content_Types].xml")
    check(types is not None, name, "no content types")
    if types is None:
        return
    defaults = {d.get("Extension").lower() for d in types.iter("{%s}Default" % CT)}
    overrides = {o.get("PartName") for o in types.iter("{%s}Override" % CT)}
    for part in parts:
        if part == "[Content_Types].xml":
            continue
        ext = part.rsplit(".", 1)[-1].lower()
        check("/" + part in overrides or ext in defaults, name, "no content type for " + part)
    for o in overrides:
        check(o[1:] in parts, name, "content type for missing part " + o)
    check("/word/document.xml" in overrides, name, "main part not typed")
    # Relationships of each part: internal targets exist, every r:id of the part is defined.
    for part, tree in trees.items():
        if not part.endswith(".rels"):
            continue
        folder, base = posixpath.split(part)
        source_dir = posixpath.dirname(folder)
        source = posixpath.join(source_dir, base[:-5])
        check(source == ".rels" or source in parts or base == ".rels", name, "rels for missing " + source)
        ids = set()
        for rel in tree:
            rid = rel.get("Id")
            check(rid not in ids, name, "%s: duplicate id %s" % (part, rid))
            ids.add(rid)
            if rel.get("TargetMode") != "External":
                target = posixpath.normpath(posixpath.join(source_dir if base != ".rels" else "",
                                                           rel.get("Target")))
                check(target in parts, name, "%s: %s targets missing %s" % (part, rid, target))
        if base != ".rels" and source in trees:
            for el in trees[source].iter():
                for attr in ("{%s}id" % R, "{%s}embed" % R):
                    v = el.get(attr)
                    if v is not None:
                        check(v in ids, name, "%s refers to undefined %s" % (source, v))
    for part in parts:
        if part.startswith("word/") and part.endswith(".xml") and part.count("/") == 1:
            refs = any(el.get("{%s}id" % R) or el.get("{%s}embed" % R)
                       for el in trees.get(part, ET.Element("x")).iter())
            rels = "word/_rels/%s.rels" % posixpath.basename(part)
            check(not refs or rels in parts, name, part + " refers to ids without relationships")
    doc = trees.get("word/document.xml")
    check(doc is not None, name, "no document part")
    if doc is None:
        return
    # Numbering ids, style ids, bookmark pairs.
    numbering = trees.get("word/numbering.xml")
    num_ids = set()
    if numbering is not None:
        abstract = {a.get("{%s}abstractNumId" % W) for a in numbering.iter("{%s}abstractNum" % W)}
        for num in numbering.iter("{%s}num" % W):
            num_ids.add(num.get("{%s}numId" % W))
            ref = num.find("{%s}abstractNumId" % W)
            check(ref is not None and ref.get("{%s}val" % W) in abstract, name, "num without abstract")
    styles = trees.get("word/styles.xml")
    style_ids = {s.get("{%s}styleId" % W) for s in styles.iter("{%s}style" % W)} if styles is not None else set()
    if styles is not None:
        kinds = {s.get("{%s}styleId" % W): s.get("{%s}type" % W) for s in styles.iter("{%s}style" % W)}
        for s in styles.iter("{%s}style" % W):
            for ref in ("basedOn", "next", "link"):
                el = s.find("{%s}%s" % (W, ref))
                if el is None:
                    continue
                v = el.get("{%s}val" % W)
                want = s.get("{%s}type" % W) if ref != "link" else None
                check(v in kinds and (want is None or kinds[v] == want), name,
                      "style %s: %s names %s, no style of its type" % (s.get("{%s}styleId" % W), ref, v))
    starts, ends = {}, set()
    for part, tree in trees.items():
        if not part.endswith(".xml"):
            continue
        for el in tree.iter():
            tag = local(el.tag)
            if tag == "numId":
                check(el.get("{%s}val" % W) in num_ids, name, "%s: unknown numId %s" % (part, el.get("{%s}val" % W)))
            if tag in ("pStyle", "rStyle") and part != "word/numbering.xml":
                check(el.get("{%s}val" % W) in style_ids, name, "%s: unknown style %s" % (part, el.get("{%s}val" % W)))
            if tag == "bookmarkStart":
                starts[el.get("{%s}id" % W)] = el.get("{%s}name" % W)
            if tag == "bookmarkEnd":
                ends.add(el.get("{%s}id" % W))
            # The sweep's link hook names its bookmark whatever a mutant kept of it.
            if tag == "hyperlink" and el.get("{%s}anchor" % W) and not mutant:
                anchors = {v for v in starts.values()}
                for t2 in trees.values():
                    anchors |= {b.get("{%s}name" % W) for b in t2.iter("{%s}bookmarkStart" % W)}
                check(el.get("{%s}anchor" % W) in anchors, name, "link to missing bookmark " + el.get("{%s}anchor" % W))
            order = ORDER.get(tag)
            if order and el.tag.startswith("{%s}" % W):
                ranks = [order.index(local(c.tag)) for c in el if local(c.tag) in order]
                check(ranks == sorted(ranks), name, "%s: children of w:%s out of order: %s"
                      % (part, tag, [local(c.tag) for c in el]))
    check(set(starts) == ends, name, "unpaired bookmarks")


def check_media(path, name):
    """PNG pictures carry their sizes; each part relates exactly the pictures it shows."""
    with zipfile.ZipFile(path) as z:
        names = set(z.namelist())
        types = ET.fromstring(z.read("[Content_Types].xml"))
        defaults = {d.get("Extension").lower(): d.get("ContentType")
                    for d in types.iter("{%s}Default" % CT)}
        media = {n[len("word/media/"):] for n in names if n.startswith("word/media/")}
        check(media == set(MEDIA[name]), name, "media %r" % sorted(media))
        for file, size in MEDIA[name].items():
            if "word/media/" + file not in names:
                continue
            data = z.read("word/media/" + file)
            ext = file.rsplit(".", 1)[1]
            if size is None:
                check(data[:4] == b"\0\0\1\0", name, file + " is no icon file")
                check(defaults.get(ext) == "image/x-icon", name, "icon content type")
                continue
            check(data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR", name,
                  file + " is no PNG")
            got = (int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big"))
            check(got == size, name, "%s is %r, not %r" % (file, got, size))
            check(defaults.get("png") == "image/png", name, "PNG content type")
        for rels, targets in IMAGE_RELS[name].items():
            got = set()
            if rels in names:
                tree = ET.fromstring(z.read(rels))
                got = {r.get("Target") for r in tree if r.get("Type", "").endswith("/image")}
            check(got == targets, name, "%s relates %r" % (rels, sorted(got)))

def check_python_docx(path, name):
    try:
        import docx  # python3-docx
    except ImportError:
        failures.append("python-docx is missing (scripts/setup.sh installs python3-docx)")
        return
    d = docx.Document(path)
    texts = [p.text for p in d.paragraphs]
    if name == "runs":
        check(texts == ['Plain boldA<b>&"c"d', "Centred \u00e9\u4e2d"], name, "python-docx text %r" % texts)
        bold = [r for r in d.paragraphs[0].runs if r.text == "bold"]
        check(bold and bold[0].bold and bold[0].font.size.pt == 14, name, "bold 14-point run")
        check(bold and str(bold[0].font.color.rgb) == "FF0000", name, "red run")
    if name == "lists":
        ids = [p._p.pPr.numPr.numId.val for p in d.paragraphs]
        check(ids == [1, 1, 3, 2, 1, 1], name, "numbering ids %r" % ids)
    if name == "plain":
        check(texts == ["Hello"], name, "python-docx text %r" % texts)
    if name == "pictures":
        shapes = list(d.inline_shapes)
        check(len(shapes) == 2, name, "%d inline shapes" % len(shapes))
        for shape in shapes:
            rid = shape._inline.graphic.graphicData.pic.blipFill.blip.embed
            check(d.part.related_parts[rid].content_type == "image/png", name, "shape not PNG")
        check(texts[:3] == ["bitmap bullet", "icon bullet", "list bullet"], name,
              "python-docx text %r" % texts)
    if name == "headers":
        section = d.sections[0]
        head = [p.text.strip() for p in section.header.paragraphs]
        foot = [p.text.strip() for p in section.footer.paragraphs]
        check(head == ["Head"] and foot == ["Foot"], name, "header %r, footer %r" % (head, foot))
        blips = section.header.part.element.xpath(".//a:blip/@r:embed")
        check(len(blips) == 2 and all(section.header.part.related_parts[b].content_type ==
                                      "image/png" for b in blips), name, "header pictures")
    if name == "cellselection":
        check(texts == ["word"], name, "python-docx text %r" % texts)
    if name == "tables":
        check(texts == ["Before", "After"], name, "python-docx text %r" % texts)
        check(len(d.tables) == 1, name, "one outer table")
        if d.tables:
            t = d.tables[0]
            check(len(t.rows) == 3, name, "three rows")
            cells = [[t.cell(r, c).text for c in range(3)] for r in range(3)]
            check(cells == [["A1", "A1", "C1"], ["N1", "B2", "C2"], ["A3", "B3", "C2"]] or
                  cells[0] == ["A1", "A1", "C1"] and cells[2] == ["A3", "B3", "C2"], name,
                  "cell texts %r" % cells)
            check(t.cell(0, 0)._tc is t.cell(0, 1)._tc, name, "the horizontal merge is one w:tc")
            check(t.cell(1, 2)._tc is t.cell(2, 2)._tc, name, "the vertical merge is one w:tc")
            inner = t.cell(1, 0).tables
            check(len(inner) == 1 and [c.text for c in inner[0].rows[0].cells] == ["N1", "N2"],
                  name, "nested table")
    if name == "bullets":
        check(texts == ["A\u2022B", "\u2022 other item", "C\u2022D"], name,
              "python-docx text %r" % texts)
    if name == "internal-links":
        body = d.element.body
        where = {}
        for p in body.iter("{%s}p" % W):
            text = "".join(t.text or "" for t in p.iter("{%s}t" % W)).strip()
            for b in p.iter("{%s}bookmarkStart" % W):
                where[b.get("{%s}name" % W)] = text
        got = {"".join(t.text or "" for t in h.iter("{%s}t" % W)): where.get(h.get("{%s}anchor" % W))
               for h in body.iter("{%s}hyperlink" % W)}
        want = {"to intro": "Heading Intro", "to second": "Heading Second part",
                "to toc": "Heading _Toc123", "cell link": "Heading Intro"}
        check(got == want, name, "the paragraphs the links lead to %r" % got)
    if name == "covered-slots":
        check(len(d.tables) == 1, name, "one table")
        if d.tables:
            t = d.tables[0]
            own = []
            for r in range(len(t.rows)):
                tcs = []
                for c in range(3):
                    tc = t.cell(r, c)._tc
                    if all(tc is not x for x in tcs):
                        tcs.append(tc)
                own.append(len(tcs))
            check(own == [3, 3, 2, 2, 1], name, "distinct cells per row %r" % own)
            check(t.cell(0, 2)._tc is t.cell(1, 2)._tc, name, "C0 merged over two rows")
            check(t.cell(2, 1)._tc is t.cell(3, 2)._tc, name, "B2 merged over two rows and columns")
            check(t.cell(4, 0)._tc is t.cell(4, 2)._tc, name, "W across the row")
    if name == "list-restarts":
        numbering = d.part.numbering_part.element
        named = [(p.text, p._p.pPr.numPr.numId.val) for p in d.paragraphs
                 if p._p.pPr is not None and p._p.pPr.numPr is not None]
        cell = d.tables[0].cell(0, 0).paragraphs[0] if d.tables else None
        if cell is not None and cell._p.pPr is not None and cell._p.pPr.numPr is not None:
            named.append((cell.text, cell._p.pPr.numPr.numId.val))
        check([t for t, _ in named] == ["first list", "main restart", "second list", "in the cell"],
              name, "python-docx's numbered paragraphs %r" % named)
        for text, num_id in named:
            try:
                numbering.num_having_numId(num_id)
            except KeyError:
                failures.append("%s: python-docx finds no numbering %d for %s" % (name, num_id, text))
        check_list_restarts(path, name)
    if name == "note-marks":
        marks = note_marks_in(d.element.body)
        check(marks == NOTE_MARKS, name, "footnote references and their marks %r" % marks)
    if name == "notes":
        with zipfile.ZipFile(path) as z:
            body = ET.fromstring(z.read("word/document.xml"))
            for kind, want in (("footnote", "Foot body"), ("endnote", "End body")):
                part = ET.fromstring(z.read("word/%ss.xml" % kind))
                texts = {n.get("{%s}id" % W): "".join(t.text or "" for t in n.iter("{%s}t" % W))
                         for n in part.iter("{%s}%s" % (W, kind))}
                refs = [r.get("{%s}id" % W) for r in body.iter("{%s}%sReference" % (W, kind))]
                check(len(refs) == 1 and refs[0] in texts and want in texts[refs[0]], name,
                      "%s reference %r into %r" % (kind, refs, texts))
            boxes = ["".join(t.text or "" for t in b.iter("{%s}t" % W))
                     for b in body.iter("{%s}txbxContent" % W)]
            check(boxes == ["Box text", "Box text"], name, "text box contents %r" % boxes)


# Each restarted paragraph of list-restarts: (its list, its start); a list's own instance has no
# start. Every paragraph names an instance of its own.
LIST_RESTARTS = {"first list": ("0", None), "in the note": ("0", "5"), "in the box": ("0", "7"),
                 "in the cell": ("1", "3"), "main restart": ("0", "9"), "second list": ("1", None)}


def check_list_restarts(path, name):
    """The numbering instance each paragraph names, in the body, the note and the box."""
    with zipfile.ZipFile(path) as z:
        numbering = ET.fromstring(z.read("word/numbering.xml"))
        parts = [ET.fromstring(z.read(p)) for p in ("word/document.xml", "word/footnotes.xml")]
    nums = {}
    for num in numbering.iter("{%s}num" % W):
        start = num.find("{%s}lvlOverride/{%s}startOverride" % (W, W))
        nums[num.get("{%s}numId" % W)] = (num.find("{%s}abstractNumId" % W).get("{%s}val" % W),
                                          None if start is None else start.get("{%s}val" % W))
    got, ids = {}, {}
    for part in parts:
        for p in part.iter("{%s}p" % W):
            text = "".join(t.text or "" for t in p.iter("{%s}t" % W))
            num_id = p.find("{%s}pPr/{%s}numPr/{%s}numId" % (W, W, W))
            if text in LIST_RESTARTS and num_id is not None:
                got[text] = nums.get(num_id.get("{%s}val" % W))
                ids[text] = num_id.get("{%s}val" % W)
    check(got == LIST_RESTARTS, name, "the lists and starts the paragraphs name %r" % got)
    check(len(set(ids.values())) == len(LIST_RESTARTS), name, "instances shared %r" % ids)


# The footnotes of note-marks: each reference's custom-mark flag and the mark that follows it
# in its run, and the citation LibreOffice makes of it (its own label, or its number).
NOTE_MARKS = [("1", "*"), ("1", "\u2020\u2020"), (None, "")]
NOTE_CITATIONS = [("*", "*"), ("\u2020\u2020", "\u2020\u2020"), (None, "1")]


def note_marks_in(body):
    marks = []
    for run in body.iter("{%s}r" % W):
        children = list(run)
        for i, el in enumerate(children):
            if el.tag == "{%s}footnoteReference" % W:
                mark = "".join(t.text or "" for t in children[i + 1:] if t.tag == "{%s}t" % W)
                marks.append((el.get("{%s}customMarkFollows" % W), mark))
    return marks


def check_note_citations(soffice, work, path):
    """LibreOffice's reading of the package: each footnote's citation, label and text."""
    out = os.path.join(work, "fodt")
    os.makedirs(out, exist_ok=True)
    cmd = [soffice, "--headless", "--norestore",
           "-env:UserInstallation=file://" + os.path.join(work, "profile"),
           "--convert-to", "fodt", "--outdir", out, path]
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=100)
    fodt = os.path.join(out, os.path.basename(path)[:-5] + ".fodt")
    if not os.path.exists(fodt):
        failures.append("note-marks: LibreOffice wrote no document: " +
                        done.stdout.decode(errors="replace"))
        return
    text = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"
    cites = [(c.get("{%s}label" % text), c.text or "")
             for c in ET.parse(fodt).getroot().iter("{%s}note-citation" % text)]
    check(cites == NOTE_CITATIONS, "note-marks", "LibreOffice's citations %r" % cites)


def check_golden(path):
    with zipfile.ZipFile(path) as z:
        parts = [(n, z.read(n)) for n in z.namelist()]
    listing = "".join(n + "\n" for n, _ in parts).encode()
    files = [("entries.txt", listing)] + [(n.replace("/", "_"), data) for n, data in parts
                                          if not n.startswith("word/media/")]
    if os.environ.get("LECTARA_REWRITE_GOLDEN"):
        shutil.rmtree(GOLDEN, ignore_errors=True)
        os.makedirs(GOLDEN)
        for f, data in files:
            with open(os.path.join(GOLDEN, f), "wb") as out:
                out.write(data)
        return
    for f, data in files:
        try:
            with open(os.path.join(GOLDEN, f), "rb") as expected:
                check(expected.read() == data, "golden", f + " differs from its expected bytes")
        except OSError:
            failures.append("golden: no expected %s" % f)


def check_mutants(folder):
    """The packages of the damaged-LMF sweep: each one a sound package."""
    if not os.path.isdir(folder):
        failures.append("the DocX mutant packages were not written")
        return 0
    files = sorted(f for f in os.listdir(folder) if f.endswith(".docx"))
    if not files:
        failures.append("no DocX mutant package was written")
    for f in files:
        try:
            check_package(os.path.join(folder, f), "mutant " + f, mutant=True)
        except Exception as e:  # a package zipfile or the parser cannot take at all
            failures.append("mutant %s: %r" % (f, e))
    return len(files)

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--soffice", required=True)
    ap.add_argument("--fixtures", required=True)
    ap.add_argument("--work", required=True)
    a = ap.parse_args()
    sources = []
    for name in EXPECTED:
        path = os.path.join(a.fixtures, name + ".docx")
        if not os.path.exists(path):
            failures.append("%s.docx was not written" % name)
            continue
        sources.append(path)
        if shutil.which("unzip"):
            done = subprocess.run(["unzip", "-tq", path], stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT)
            check(done.returncode == 0, name, "unzip -t: " + done.stdout.decode(errors="replace"))
        else:
            failures.append("unzip is missing (scripts/setup.sh installs it)")
        check_package(path, name)
        if name in MEDIA:
            check_media(path, name)
        if name == "golden":
            check_golden(path)
        check_python_docx(path, name)
    mutants = check_mutants(os.path.join(a.fixtures, "docx-mutants"))
    if not a.soffice or not shutil.which(a.soffice):
        failures.append("soffice is missing (scripts/setup.sh installs libreoffice-writer-nogui)")
    elif sources:
        shutil.rmtree(a.work, ignore_errors=True)
        out = os.path.join(a.work, "txt")
        os.makedirs(out)
        cmd = [a.soffice, "--headless", "--norestore",
               "-env:UserInstallation=file://" + os.path.join(a.work, "profile"),
               "--convert-to", "txt:Text", "--outdir", out] + sources
        done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=100)
        if done.returncode != 0:
            failures.append("soffice failed: " + done.stdout.decode(errors="replace"))
        for path in sources:
            name = os.path.basename(path)[:-5]
            txt = os.path.join(out, name + ".txt")
            if not os.path.exists(txt):
                failures.append("%s: LibreOffice wrote no text" % name)
                continue
            with open(txt, encoding="utf-8-sig") as f:
                lines = [l.strip() for l in f.read().splitlines() if l.strip()]
            if EXPECTED[name] is not None:
                check(lines == EXPECTED[name], name, "LibreOffice text %r" % lines)
        note_marks = os.path.join(a.fixtures, "note-marks.docx")
        if os.path.exists(note_marks):
            check_note_citations(a.soffice, a.work, note_marks)
        # Headers and footers show only on printed pages.
        pdfs = [os.path.join(a.fixtures, n + ".docx") for n in PDF_TEXT]
        pdf_out = os.path.join(a.work, "pdf")
        os.makedirs(pdf_out)
        cmd = cmd[:cmd.index("--convert-to")] + ["--convert-to", "pdf", "--outdir", pdf_out] + pdfs
        done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=100)
        for n, words in PDF_TEXT.items():
            pdf = os.path.join(pdf_out, n + ".pdf")
            if not os.path.exists(pdf):
                failures.append("%s: LibreOffice wrote no PDF: %s" % (n, done.stdout.decode(errors="replace")))
                continue
            text = subprocess.run(["pdftotext", pdf, "-"], stdout=subprocess.PIPE).stdout.decode()
            check(all(w in text for w in words), n, "PDF text %r" % text)
    if failures:
        print("\n".join(failures[:200]))
        if len(failures) > 200:
            print("... %d failures in all" % len(failures))
        sys.exit(1)
    print("%d packages and %d mutant packages read back as written" % (len(sources), mutants))


if __name__ == "__main__":
    main()
