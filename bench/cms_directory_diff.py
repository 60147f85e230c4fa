#!/usr/bin/env python3
"""Directory comparison: `cms diff DIR1 DIR2` against `diff -rq` and `diff -r`.

Two copies of a tree of 2,000 C-like files (40 directories of 50, 2 to 8 KB
each) with 20 files changed in place (same size, one line edited), run several
times each; the least processor time of each program and the ratios are printed.
Usage: cms_directory_diff.py PATH/TO/cms [--files N] [--runs N]
"""
import argparse
import os
import random
import resource
import shutil
import subprocess
import tempfile


def make_tree(root, files, rng):
    for index in range(files):
        directory = os.path.join(root, "dir%02d" % (index // 50))
        os.makedirs(directory, exist_ok=True)
        lines = ["int function_%d_%d(int x) { return x * %d; }\n" % (index, n, n)
                 for n in range(rng.randint(40, 160))]
        with open(os.path.join(directory, "file%04d.c" % index), "w") as out:
            out.writelines(lines)


def change_files(root, count, rng):
    names = sorted(os.path.join(d, f) for d, _, fs in os.walk(root) for f in fs)
    for path in rng.sample(names, count):
        with open(path, "r+b") as f:
            data = bytearray(f.read())
            middle = len(data) // 2
            data[middle] = ord("Z") if data[middle] != ord("Z") else ord("Y")
            f.seek(0)
            f.write(data)


def best_time(command, runs):
    """The least processor time (user + system) the program took over the runs:
    on a shared machine wall times mostly measure the other programs."""
    best = None
    for _ in range(runs):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        used = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
        best = used if best is None else min(best, used)
    return best


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cms")
    parser.add_argument("--files", type=int, default=2000)
    parser.add_argument("--runs", type=int, default=7)
    arguments = parser.parse_args()
    rng = random.Random(20)
    with tempfile.TemporaryDirectory() as work:
        first = os.path.join(work, "one")
        second = os.path.join(work, "two")
        make_tree(first, arguments.files, rng)
        shutil.copytree(first, second)
        change_files(second, 20, rng)
        cms = best_time([arguments.cms, "diff", first, second], arguments.runs)
        quiet = best_time(["diff", "-rq", first, second], arguments.runs)
        full = best_time(["diff", "-r", first, second], arguments.runs)
        print("cms diff DIR1 DIR2 %8.1f ms" % (cms * 1000))
        print("diff -rq           %8.1f ms   cms/diff -rq = %.2f" % (quiet * 1000, cms / quiet))
        print("diff -r            %8.1f ms   cms/diff -r  = %.2f" % (full * 1000, cms / full))


if __name__ == "__main__":
    main()
