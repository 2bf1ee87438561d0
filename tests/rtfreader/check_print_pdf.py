#!/usr/bin/env python3
"""RTF documents printed to the CUPS queue "LectaraPDF" (cups-pdf). One with a header and a footer:
the RTF reader's test program, run under Wine with the job's title, reads
data/header-footer.rtf into a viewer with header and footer targets and prints it with them;
poppler-utils read the PDF back, and every page shows the header, the footer and its own body
text. A man page with a footer of page numbers: every page ends with its own. Run by ctest as
rtfreader_print_pdf; fails when the queue is missing (scripts/test.sh
sets it up).
"""
import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "plugin"))
import check_print_pdf as pdf  # noqa: E402  (the plug-in's PDF helpers)

PAGES = ["Body page one", "Body page two", "Body page three"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True)
    parser.add_argument("--tests", required=True)
    args = parser.parse_args()

    if subprocess.run(["lpstat", "-v", pdf.QUEUE], capture_output=True).returncode != 0:
        print("the CUPS queue %s is missing (scripts/test.sh sets it up)" % pdf.QUEUE)
        return 1
    folder = pdf.output_folder()
    title = "lectara-rtf-hf-%d" % os.getpid()
    since = time.time() - 1
    env = dict(os.environ, LECTARA_PRINT_TITLE=title)
    proc = subprocess.run([args.wine, args.tests, "--gtest_filter=RTFPrintedHeaderFooter.*"],
                          capture_output=True, text=True, timeout=240, env=env)
    out = proc.stdout.replace("\r", "")
    pdf.check(proc.returncode == 0 and "[  PASSED  ] 1 test" in out and "SKIPPED" not in out,
              "print", "the test program printed", out + proc.stderr)
    if proc.returncode == 0:
        found = pdf.find_pdf(folder, title, since, time.monotonic() + 90)
        pdf.check(found is not None, "print", "a PDF in %s" % folder)
        if found:
            pages = pdf.pages_of(found)
            pdf.check(pages == len(PAGES), "print", "%d pages" % len(PAGES), pages)
            for number in range(1, pages + 1):
                text = pdf.page_text(found, number)
                case = "page %d" % number
                pdf.check("RunningHeadLectara" in text, case, "the header", text)
                pdf.check("RunningFootLectara" in text, case, "the footer", text)
                if number <= len(PAGES):
                    pdf.check(PAGES[number - 1] in text, case, "its body text", text)
                lines = [line for line in text.splitlines() if line.strip()]
                pdf.check(lines and "RunningHeadLectara" in lines[0], case, "the header first", lines)
                pdf.check(lines and "RunningFootLectara" in lines[-1], case, "the footer last", lines)
    check_scripts(args, folder)
    check_page_numbers(args, folder)
    for f in pdf.failures:
        print("FAIL", f)
    return 1 if pdf.failures else 0


def check_scripts(args, folder):
    """LibreOffice's RTF of several scripts (data/real/scripts.rtf) printed: the faces the
    machine lacks (Times New Roman, Courier New) print in faces of their families."""
    title = "lectara-rtf-scripts-%d" % os.getpid()
    since = time.time() - 1
    env = dict(os.environ, LECTARA_PRINT_TITLE=title)
    proc = subprocess.run([args.wine, args.tests, "--gtest_filter=RTFPrintedScripts.*"],
                          capture_output=True, text=True, timeout=240, env=env)
    out = proc.stdout.replace("\r", "")
    pdf.check(proc.returncode == 0 and "[  PASSED  ] 1 test" in out and "SKIPPED" not in out,
              "scripts", "the test program printed", out + proc.stderr)
    if proc.returncode != 0:
        return
    found = pdf.find_pdf(folder, title, since, time.monotonic() + 90)
    pdf.check(found is not None, "scripts", "a PDF in %s" % folder)
    if not found:
        return
    text = pdf.page_text(found, 1)
    pdf.check("Serif body with" in text and "code()" in text, "scripts", "the Latin lines", text)
    fonts = subprocess.run(["pdffonts", found], capture_output=True, text=True).stdout
    for face in ("LiberationSerif", "LiberationMono"):
        pdf.check(face in fonts.replace(" ", "").replace("-", ""), "scripts", "the face " + face, fonts)


def check_page_numbers(args, folder):
    """LibreOffice's RTF of a man page with a footer of page numbers (data/real/man-page.rtf)
    printed with its footer: every page ends with its own number."""
    title = "lectara-rtf-pages-%d" % os.getpid()
    since = time.time() - 1
    env = dict(os.environ, LECTARA_PRINT_TITLE=title)
    proc = subprocess.run([args.wine, args.tests, "--gtest_filter=RTFPrintedPageNumbers.PrintedManPage"],
                          capture_output=True, text=True, timeout=240, env=env)
    out = proc.stdout.replace("\r", "")
    pdf.check(proc.returncode == 0 and "[  PASSED  ] 1 test" in out and "SKIPPED" not in out,
              "page numbers", "the test program printed", out + proc.stderr)
    if proc.returncode != 0:
        return
    found = pdf.find_pdf(folder, title, since, time.monotonic() + 90)
    pdf.check(found is not None, "page numbers", "a PDF in %s" % folder)
    if not found:
        return
    pages = pdf.pages_of(found)
    pdf.check(pages >= 3, "page numbers", "3 pages or more", pages)
    for number in range(1, pages + 1):
        lines = [line for line in pdf.page_text(found, number).splitlines() if line.strip()]
        # The footer's hyphen may come back as another dash from the PDF's text.
        pdf.check(lines and lines[-1].split()[-2:] == ["page", str(number)] and
                  lines[-1].startswith("lectara") and "demo(1)" in lines[-1],
                  "page numbers", "page %d ends with its number" % number, lines[-3:])


if __name__ == "__main__":
    sys.exit(main())
