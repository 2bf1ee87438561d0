#!/usr/bin/env python3
"""A 100-page print through our lister host against LibreOffice making the PDF of the same
document, side by side.

bench_paginate writes the benchmark's content cut to about 100 printed pages as LMF, and as
RTF and DocX through our writers. Each round then, in turn: the lister host under Wine opens
the LMF and prints it through the plug-in's print command to the CUPS queue LectaraPDF
(cups-pdf), timed until the host exits and until cups-pdf's PDF is whole; and
`soffice --headless --convert-to pdf` converts the DocX, timed until it exits (its PDF is then
written). Prints each round and the medians, with the machine's load.

  python3 bench/paginate/print_vs_libreoffice.py [--build build/win64] [--rounds 3]
         [--pages 100] [--from rtf|docx]

Run from the tree's root after building (scripts/setup.sh sets the queue up); it starts and
ends its own Wine environment through scripts/wine-env.sh.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "plugin"))
from check_print_pdf import QUEUE, find_pdf, output_folder, pages_of  # noqa: E402


def load():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/win64")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--pages", type=int, default=100)
    parser.add_argument("--from", dest="source", choices=["rtf", "docx"], default="docx")
    args = parser.parse_args()
    root = os.getcwd()
    build = os.path.abspath(args.build)
    host = os.path.join(build, "lister-host.exe")
    dll = os.path.join(build, "deliverable", "Lectara.wlx64")
    bench = os.path.join(build, "bench", "bench_paginate.exe")
    soffice = shutil.which("soffice")
    for path in (host, dll, bench):
        if not os.path.isfile(path):
            sys.exit("missing %s: build the tree first" % path)
    if not soffice:
        sys.exit("soffice is missing (scripts/setup.sh installs LibreOffice)")
    if subprocess.run(["lpstat", "-v", QUEUE], capture_output=True).returncode != 0:
        sys.exit("the CUPS queue %s is missing (scripts/setup.sh sets it up)" % QUEUE)

    work = tempfile.mkdtemp(prefix="lectara-print-bench-")
    env_line = "source scripts/wine-env.sh >/dev/null && lectara_wine_start >/dev/null 2>&1"
    # One shell holds the Wine environment for every host run; commands go in on its stdin.
    shell = subprocess.Popen(["bash"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                             cwd=root)

    def run(command):
        """Runs a command in the Wine shell; answers (exit status, output)."""
        marker = "__done_%d__" % time.monotonic_ns()
        shell.stdin.write("%s; echo %s $?\n" % (command, marker))
        shell.stdin.flush()
        out = []
        for line in shell.stdout:
            if line.startswith(marker):
                return int(line.split()[1]), "".join(out)
            out.append(line)
        return -1, "".join(out)

    run(env_line)
    status, out = run("wine %s --write-print-document Z:%s --pages %d" %
                      (bench, work, args.pages))
    print(out.strip())
    if status != 0:
        sys.exit("bench_paginate could not write the document")
    source = os.path.join(work, "print." + args.source)
    folder = output_folder()
    rows = []
    for n in range(args.rounds):
        title = "lectara-bench-print-%d-%d" % (os.getpid(), n)
        doc = os.path.join(work, title + ".lmf")
        shutil.copyfile(os.path.join(work, "print.lmf"), doc)
        since = time.time() - 1
        started = time.monotonic()
        status, out = run("wine %s %s Z:%s --step print --printer %s" % (host, dll, doc, QUEUE))
        host_done = time.monotonic() - started
        if status != 0 or "print: 0" not in out:
            sys.exit("the host did not print: %s" % out)
        pdf = find_pdf(folder, title, since, time.monotonic() + 600, poll=0.05)
        pdf_done = time.monotonic() - started
        if not pdf:
            sys.exit("no PDF for %s in %s" % (title, folder))
        host_pages = pages_of(pdf)
        os.remove(pdf)

        out_dir = os.path.join(work, "lo-%d" % n)
        started = time.monotonic()
        lo = subprocess.run([soffice, "--headless", "-env:UserInstallation=file://%s/lo-profile" % work,
                             "--convert-to", "pdf", "--outdir", out_dir, source],
                            capture_output=True, text=True, timeout=600)
        lo_done = time.monotonic() - started
        lo_pdf = os.path.join(out_dir, "print.pdf")
        if lo.returncode != 0 or not os.path.isfile(lo_pdf):
            sys.exit("LibreOffice made no PDF: %s" % (lo.stdout + lo.stderr))
        lo_pages = pages_of(lo_pdf)
        rows.append((host_done, pdf_done, lo_done))
        print("round %d (load %.1f): host %.2f s (PDF whole after %.2f s, %d pages); "
              "LibreOffice %.2f s (%d pages); %.2f x" %
              (n + 1, load(), host_done, pdf_done, host_pages, lo_done, lo_pages,
               pdf_done / lo_done))
    run("lectara_wine_stop")
    shell.stdin.close()
    shell.wait()
    shutil.rmtree(work, ignore_errors=True)
    host_median = statistics.median(r[1] for r in rows)
    lo_median = statistics.median(r[2] for r in rows)
    ratio = statistics.median(r[1] / r[2] for r in rows)
    print("median: host print to a whole PDF %.2f s, LibreOffice --convert-to pdf %.2f s: "
          "%.2f x (target <= 2): %s" % (host_median, lo_median, ratio,
                                         "met" if ratio <= 2 else "NOT MET"))


if __name__ == "__main__":
    main()
