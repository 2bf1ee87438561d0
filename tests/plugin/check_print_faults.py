#!/usr/bin/env python3
"""Printed pages of a document as LibreOffice writes one: data/print-faults.rtf is converted to
LMF by make-sample (the engine's RTF reader and LMF writer), opened in our lister host under
Wine, searched for text holding colons, and printed through the plug-in's print command to the
CUPS queue "LectaraPDF"; poppler-utils read the PDF back.

- List markers, a note reference and a page-number field stand on their lines' baselines.
- A table wider than the printable width is laid out at that width: every word of its last
  column prints inside the right margin.
- A lost picture (a metafile of no size, scaled) draws nothing and takes no room; one with a
  goal size leaves that much space; the page holds no picture at all.
- A paragraph boxed with hairlines has a line on each of its four sides as wide as one pixel of
  the screen (a hairline is a line of width 1 of the style sheet, in pixels here).
- A note whose reference stands in a list item prints at the foot with its own mark, not the
  item's list marker.
- The page that holds the note and the table keeps the paragraph after the table: the note's
  room is taken from it once.

Run by ctest as plugin_print_faults; fails when the queue is missing (scripts/test.sh sets it up).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_print_pdf as pdf  # noqa: E402  (the plug-in's PDF helpers)

MARGIN_MM = 20


def find(words, text, after=None):
    """The first word equal to text (after the word given, when one is)."""
    start = words.index(after) + 1 if after in words else 0
    return next((w for w in words[start:] if w[0] == text), None)


def gray_region(path, dpi, x, y, w, h):
    """The page's pixels in a rectangle (points), rendered in grey at dpi: rows of bytes."""
    scale = dpi / 72.0
    cmd = ["pdftoppm", "-f", "1", "-l", "1", "-r", str(dpi), "-gray",
           "-x", str(int(x * scale)), "-y", str(int(y * scale)),
           "-W", str(int(w * scale)), "-H", str(int(h * scale)), path]
    data = subprocess.run(cmd, capture_output=True).stdout
    m = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    if not m:
        return []
    cols, rows = int(m.group(1)), int(m.group(2))
    pixels = data[m.end():]
    return [pixels[r * cols:(r + 1) * cols] for r in range(rows)]


def dark_runs(flags):
    """(start, length) of each run of True."""
    runs, start = [], None
    for i, f in enumerate(flags + [False]):
        if f and start is None:
            start = i
        elif not f and start is not None:
            runs.append((start, i - start))
            start = None
    return runs


def check_labels(words):
    line = lambda w: w[4]  # noqa: E731  (the bottom of a word's box: its baseline and descent)
    for marker, word in (("1.", "Alpha"), ("2.", "Beta"), ("3.", "Delta")):
        m, w = find(words, marker), find(words, word)
        pdf.check(m and w and abs(line(m) - line(w)) <= 0.5, "labels",
                  "marker %s on the baseline of %r" % (marker, word), (m, w))
    first, field = find(words, "Lectara"), find(words, "1", find(words, "page"))
    pdf.check(first and field and abs(line(field) - line(first)) <= 0.5, "labels",
              "the page number on its line's baseline", (first, field))
    note, mark = find(words, "note"), None
    if note:
        mark = next((w for w in words if w[0] == "1" and 0 <= w[1] - note[3] <= 5), None)
    pdf.check(note and mark and line(mark) <= line(note) + 0.5, "labels",
              "the note reference raised, not below its line", (note, mark))


def check_table(path, words, width):
    right = width - MARGIN_MM * pdf.MM + 1
    for n in range(1, 41):
        w = find(words, "Desc%02d" % n)
        pdf.check(w is not None, "table", "Desc%02d printed" % n)
        if w:
            pdf.check(w[3] <= right, "table", "Desc%02d inside the right margin" % n, w)
    pdf.check(find(words, "OptName") is not None, "table", "OptName printed")
    text = subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True).stdout
    pdf.check("Closing paragraph after the wide table." in text, "table",
              "the paragraph after the table printed")
    pdf.check(find(words, "Closing") is not None and pdf.pages_of(path) == 1, "table",
              "the paragraph after the table on the page of the table and the note",
              pdf.pages_of(path))


def check_note_in_list(words):
    note = next((w for w in words if "Gamma" in w[0]), None)
    pdf.check(note is not None, "note", "the note's text printed on the first page")
    if not note:
        return
    # The words of the note's first line up to its text (a raised mark stands a little higher).
    line = [w for w in words if abs(w[4] - note[4]) <= 6 and w[1] <= note[1]]
    pdf.check(not any(w[0] == "1." for w in line), "note", "no list marker on the note's line",
              line)
    pdf.check(line and line[0][0].startswith("1") and not line[0][0].startswith("1."), "note",
              "the note's own mark begins its line", line)


def check_pictures(path, words):
    before, after = find(words, "Before"), find(words, "After")
    pdf.check(before and after and abs(before[4] - after[4]) <= 0.5 and
              0 <= after[1] - before[3] <= 10, "picture",
              "nothing between Before and After on one line", (before, after))
    left, right = find(words, "Left"), find(words, "Right")
    gap = right[1] - left[3] if left and right else None
    pdf.check(gap is not None and 72 <= gap <= 84, "picture",
              "the goal size's inch of space between Left and Right", gap)
    images = subprocess.run(["pdfimages", "-list", path], capture_output=True, text=True).stdout
    pdf.check(len(images.strip().splitlines()) <= 2, "picture", "no picture on the page", images)


def check_box(path, words, width):
    one, two = find(words, "CodeLineOne"), find(words, "CodeLineTwo")
    pdf.check(one and two, "box", "both lines of the boxed paragraph", (one, two))
    if not (one and two):
        return
    dpi = 600
    x0, x1 = MARGIN_MM * pdf.MM - 6, width - MARGIN_MM * pdf.MM + 6
    y0, y1 = one[2] - 8, two[4] + 8
    rows = gray_region(path, dpi, x0, y0, x1 - x0, y1 - y0)
    pdf.check(rows, "box", "the region renders")
    if not rows:
        return
    height, cols = len(rows), len(rows[0])
    # A side's line: rows (or columns) dark over most of the box's length.
    row_dark = [sum(1 for v in r[cols // 4:3 * cols // 4] if v < 200) > cols // 3 for r in rows]
    col_dark = [sum(1 for r in rows[height // 4:3 * height // 4] if r[c] < 200) > height // 3
                for c in range(cols)]
    text_top = int((one[2] - y0) * dpi / 72)
    text_bottom = int((two[4] - y0) * dpi / 72)
    horizontal, vertical = dark_runs(row_dark), dark_runs(col_dark)
    above = [r for r in horizontal if r[0] + r[1] <= text_top]
    below = [r for r in horizontal if r[0] >= text_bottom]
    # The box's words: those on the two lines; the sides lie outside them.
    boxed = [w for w in words if abs(w[4] - one[4]) < 0.5 or abs(w[4] - two[4]) < 0.5]
    text_left = int((min(w[1] for w in boxed) - x0) * dpi / 72)
    text_right = int((max(w[3] for w in boxed) - x0) * dpi / 72)
    left = [r for r in vertical if r[0] + r[1] <= text_left]
    right = [r for r in vertical if r[0] >= text_right]
    for side, runs in (("top", above), ("bottom", below), ("left", left), ("right", right)):
        pdf.check(len(runs) == 1, "box", "one %s line" % side, runs)
        # One screen pixel (1/96 inch) on paper: about 6 pixels here, give or take the
        # printer's and the rendering's rounding.
        pdf.check(runs and abs(runs[0][1] - dpi / 96) <= 2, "box",
                  "the %s line one screen pixel wide" % side, runs)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True)
    parser.add_argument("--host", required=True)
    parser.add_argument("--dll", required=True)
    parser.add_argument("--make-sample", required=True)
    parser.add_argument("--fixture", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()

    if subprocess.run(["lpstat", "-v", pdf.QUEUE], capture_output=True).returncode != 0:
        print("the CUPS queue %s is missing (scripts/test.sh sets it up)" % pdf.QUEUE)
        return 1
    folder = pdf.output_folder()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    title = "lectara-faults%d" % os.getpid()
    doc = os.path.join(args.work, title + ".lmf")
    made = subprocess.run([args.wine, args.make_sample, "--from-rtf", "Z:" + args.fixture,
                           "Z:" + doc], capture_output=True, text=True, timeout=120)
    pdf.check(made.returncode == 0 and os.path.isfile(doc), "convert",
              "make-sample converted the RTF", made.stdout + made.stderr)
    if not os.path.isfile(doc):
        for f in pdf.failures:
            print("FAIL", f)
        return 1

    since = time.time() - 1
    margins = ",".join([str(MARGIN_MM * 10)] * 4)
    # Search steps whose text holds colons (the second from where the first found its text):
    # the flags come from a last field of digits only.
    proc = subprocess.run([args.wine, args.host, args.dll, "Z:" + doc,
                           "--step", "search:Time: 12:30 here", "--step", "search:09:15:0",
                           "--step", "print", "--printer", pdf.QUEUE, "--margins", margins],
                          capture_output=True, text=True, timeout=120)
    out = proc.stdout.replace("\r", "")
    pdf.check(proc.returncode == 0, "host", "the host ran every step", out + proc.stderr)
    pdf.check(out.count("search: found") == 2, "search", "both texts with colons found", out)
    m = re.search(r"print: (\d+), dialog (shown|not shown)", out)
    pdf.check(m and m.group(1) == "0" and m.group(2) == "shown", "print", "printed", out)
    found = pdf.find_pdf(folder, title, since, time.monotonic() + 90) if m else None
    pdf.check(found is not None, "print", "a PDF in %s" % folder)
    if found:
        width, _ = pdf.page_size(found)
        words = pdf.words_of(found)
        check_labels(words)
        check_table(found, words, width)
        check_note_in_list(words)
        check_pictures(found, words)
        check_box(found, words, width)
    for f in pdf.failures:
        print("FAIL", f)
    return 1 if pdf.failures else 0


if __name__ == "__main__":
    sys.exit(main())
