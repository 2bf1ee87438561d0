#!/usr/bin/env python3
"""What real consumers read from the DocX packages the writers' tests left in the build tree.

Each package is read with zipfile (CRCs, local and central records), every part is parsed with
the XML parser, and a package check written from the standard compares content types,
relationships, r:id references, numbering ids, style ids, bookmark pairs and the order of
sequence children. python-docx reads texts, runs and numbering; one soffice start converts
every package to text, compared line by line. Run by ctest as writers_docx after the writers
test.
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
    "tables": ["Before", "A1", "C1", "N1", "N2", "B2", "C2", "A3", "B3", "After"],
    "notes": None,  # checked through the XML and python-docx only
}

# Children of sequences whose order the standard fixes (first ones listed first).
ORDER = {
    "pPr": ["pStyle", "keepNext", "keepLines", "pageBreakBefore", "framePr", "widowControl",
            "numPr", "suppressLineNumbers", "pBdr", "shd", "tabs", "suppressAutoHyphens", "kinsoku",
            "wordWrap", "overflowPunct", "topLinePunct", "autoSpaceDE", "autoSpaceDN", "bidi",
            "adjustRightInd", "snapToGrid", "spacing", "ind", "contextualSpacing", "mirrorIndents",
            "suppressOverlap", "jc", "textDirection", "textAlignment", "textboxTightWrap",
            "outlineLvl", "divId", "cnfStyle", "rPr", "sectPr", "pPrChange"],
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


def check_package(path, name):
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
            if tag == "hyperlink" and el.get("{%s}anchor" % W):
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
        check_package(path, name)
        check_python_docx(path, name)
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
    if failures:
        print("\n".join(failures))
        sys.exit(1)
    print("%d packages read back as written" % len(sources))


if __name__ == "__main__":
    main()
