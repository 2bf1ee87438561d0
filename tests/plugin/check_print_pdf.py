#!/usr/bin/env python3
"""Printing through a real printer: the plug-in in our lister host under Wine prints the sample
(and a long table that make-sample writes) to the CUPS queue "LectaraPDF" (cups-pdf), the print
dialog answered by the host's watcher, and poppler-utils read back the PDFs it writes.

Each case prints a copy of the sample under a name of its own, the job title, and finds its
PDF by that title in cups-pdf's output folder (its "Out" setting). Fails when the queue is
missing: scripts/test.sh sets it up. Run by ctest as plugin_print_pdf.
"""
import argparse
import os
import pwd
import re
import shutil
import subprocess
import sys
import time

QUEUE = "LectaraPDF"
MM = 72 / 25.4  # points per millimetre
failures = []


def check(ok, case, what, got=None):
    if not ok:
        failures.append("%s: %s%s" % (case, what, "" if got is None else " (got %r)" % (got,)))


def output_folder():
    out = "${HOME}/PDF"
    try:
        with open("/etc/cups/cups-pdf.conf", encoding="utf-8", errors="replace") as conf:
            for line in conf:
                m = re.match(r"\s*Out\s+(\S.*?)\s*$", line)
                if m:
                    out = m.group(1)
    except OSError:
        pass
    return out.replace("${HOME}", pwd.getpwuid(os.getuid()).pw_dir)


def find_pdf(folder, title, since, deadline, poll=0.2):
    """The PDF cups-pdf wrote for the job titled title (its name starts with the title), once
    poppler reads it whole; polled every poll seconds (a benchmark's timing polls often)."""
    while time.monotonic() < deadline:
        if os.path.isdir(folder):
            for name in os.listdir(folder):
                path = os.path.join(folder, name)
                if name.startswith(title) and name.endswith(".pdf") and os.path.getmtime(path) >= since:
                    # cups-pdf writes the file in place: wait until poppler can read it whole.
                    if pages_of(path) > 0:
                        return path
        time.sleep(poll)
    return None


def pdf_info(pdf):
    """pdfinfo's report of the PDF, empty when it cannot read it."""
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True)
    return info.stdout if info.returncode == 0 else ""


def pages_of(pdf):
    m = re.search(r"^Pages:\s+(\d+)", pdf_info(pdf), re.M)
    return int(m.group(1)) if m else -1


def page_size(pdf):
    """The first page's width and height in points."""
    m = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", pdf_info(pdf))
    return (float(m.group(1)), float(m.group(2))) if m else (0.0, 0.0)


def page_text(pdf, page):
    return subprocess.run(["pdftotext", "-layout", "-f", str(page), "-l", str(page), pdf, "-"],
                          capture_output=True, text=True).stdout


def words_of(pdf, page=1):
    """(text, xMin, yMin, xMax, yMax) of each word on the page, in reading order."""
    html = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), pdf, "-"],
                          capture_output=True, text=True).stdout
    pattern = (r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">'
               r'([^<]*)</word>')
    return [(m.group(5), float(m.group(1)), float(m.group(2)), float(m.group(3)),
             float(m.group(4))) for m in re.finditer(pattern, html)]


def first_word_box(pdf):
    words = words_of(pdf)
    return (words[0][1], words[0][2], words[0][0]) if words else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True)
    parser.add_argument("--host", required=True)
    parser.add_argument("--dll", required=True)
    parser.add_argument("--sample", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--make-sample", required=True)
    args = parser.parse_args()

    if subprocess.run(["lpstat", "-v", QUEUE], capture_output=True).returncode != 0:
        print("the CUPS queue %s is missing (scripts/test.sh sets it up)" % QUEUE)
        return 1
    folder = output_folder()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    run_id = "lectara%d" % os.getpid()

    # A table over several pages: heading row, page numbers in it, a cell longer than a page.
    table_doc = os.path.join(args.work, "long-table.lmf")
    made = subprocess.run([args.wine, args.make_sample, "--long-table", "Z:" + table_doc],
                          capture_output=True, text=True, timeout=120)
    check(made.returncode == 0 and os.path.isfile(table_doc), "table",
          "make-sample wrote the long table", made.stdout + made.stderr)

    cases = {
        # All pages on the printer named, with the host's margins: 25 mm on the left.
        "all": (["print"], QUEUE, "250,200,200,200", args.sample),
        # Pages 2 and 3, two copies each, on the default printer for an unknown name; margins
        # that make the sample three pages or more.
        "range": (["print:2-3:2"], "No such printer", "200,600,200,600", args.sample),
        "cancel": (["print:cancel"], None, None, args.sample),
        "table": (["print"], QUEUE, "200,200,200,200", table_doc),
    }
    # One host after the other: Wine's printer driver does not take two jobs at once.
    since = time.time() - 1
    answers = {}
    for case, (steps, printer, margins, source) in cases.items():
        if not os.path.isfile(source):
            continue
        doc = os.path.join(args.work, "%s-%s.lmf" % (run_id, case))
        shutil.copyfile(source, doc)
        cmd = [args.wine, args.host, args.dll, "Z:" + doc]
        for step in steps:
            cmd += ["--step", step]
        if printer is not None:
            cmd += ["--printer", printer]
        if margins is not None:
            cmd += ["--margins", margins]
        proc = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
        out, err = proc.stdout.replace("\r", ""), proc.stderr
        m = re.search(r"print: (\d+), dialog (shown|not shown)(?:, pages (\d+)-(\d+))?", out)
        check(proc.returncode == 0 and m, case, "the host printed", out + err)
        if m:
            check(m.group(1) == "0" and m.group(2) == "shown", case, "dialog shown, answer 0",
                  m.group(0))
            answers[case] = m
    deadline = time.monotonic() + 90
    pdfs = {case: find_pdf(folder, "%s-%s" % (run_id, case), since, deadline)
            for case in answers if case != "cancel"}
    for case, pdf in pdfs.items():
        check(pdf is not None, case, "a PDF in %s" % folder)

    m, pdf = answers.get("all"), pdfs.get("all")
    if m and pdf:
        check(m.group(3) == "1", "all", "the range starts at 1", m.group(0))
        count = int(m.group(4))
        check(pages_of(pdf) == count, "all", "pdfinfo's pages = the page count", pages_of(pdf))
        check("Lectara sample document" in page_text(pdf, 1), "all", "the heading on page 1")
        check("End of the sample." in page_text(pdf, pages_of(pdf)), "all",
              "the last paragraph on the last page")
        box = first_word_box(pdf)
        # 25 mm and the viewer's left margin of 5 screen pixels (96 dpi).
        left = 25 * MM + 5 * 72 / 96
        check(box and abs(box[0] - left) <= 2, "all", "the first word at %.1f pt" % left, box)
        check(box and box[1] >= 20 * MM, "all", "the first word below the top margin", box)

    m, pdf = answers.get("range"), pdfs.get("range")
    if m and pdf:
        check(int(m.group(4) or 0) >= 3, "range", "three pages or more", m.group(0))
        check(pages_of(pdf) == 4, "range", "four pages", pages_of(pdf))
        # Each copy shows what its page shows: pages 1-2 and 3-4 are equal, 2 and 3 differ.
        texts = [page_text(pdf, p) for p in range(1, 5)]
        check(texts[0] == texts[1] and texts[2] == texts[3] and texts[1] != texts[2], "range",
              "pages 2, 2, 3, 3")

    m, pdf = answers.get("table"), pdfs.get("table")
    if m and pdf:
        count = pages_of(pdf)
        check(count == int(m.group(4) or 0), "table", "pdfinfo's pages = the page count", count)
        check(count >= 4, "table", "four pages or more", count)
        body, tall = [], []
        for p in range(1, count + 1):
            text = page_text(pdf, p)
            words = text.split()
            check("HeadA" in words and "HeadB" in words, "table", "the heading row on page %d" % p)
            check(re.search(r"\bPage\s+%d\b" % p, text) is not None, "table",
                  "the heading row's page number on page %d" % p)
            body += re.findall(r"\bT(\d{4}[ABC])\b", text)
            tall += [int(n) for n in re.findall(r"\bTall(\d{3})\b", text)]
        expected = ["%04d%s" % (r, c) for r in range(1, 151) for c in "ABC"]
        wrong = next((i for i, (a, b) in enumerate(zip(body, expected)) if a != b), None)
        check(body == expected, "table", "every body cell once and in order",
              (len(body), wrong, body[wrong - 2:wrong + 3] if wrong is not None else None))
        check(tall == list(range(1, 131)), "table", "the long cell's lines once and in order",
              (len(tall), tall[:3], tall[-3:]))
        check("Long table" in page_text(pdf, 1), "table", "the heading paragraph on page 1")
        check("End of the long table." in page_text(pdf, count), "table",
              "the closing paragraph on the last page")

    # By now every other job has come out: a cancelled dialog left neither a PDF nor a job.
    if "cancel" in answers:
        title = "%s-cancel" % run_id
        check(not any(n.startswith(title) for n in os.listdir(folder)), "cancel", "no PDF")
        queued = subprocess.run(["lpstat", "-o", QUEUE], capture_output=True, text=True).stdout
        check(queued.strip() == "", "cancel", "no job waiting", queued)

    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
