#!/usr/bin/env python3
"""Reliability of the cms program under crashes, concurrent users and against GNU RCS.

  cms_reliability.py CMS kill [--kills N] [--lines N] [--revisions N]
      A history of REVISIONS revisions of a LINES-line file, then N times a `cms put`
      of a new text killed with SIGKILL at a random moment: afterwards the archive
      reads back every revision it had, plus at most the new one.
  cms_reliability.py CMS concurrent [--puts N]
      Two processes (two users, two working directories, one CMS directory) each
      take the lock with `cms get -l`, add a line and `cms put`, N times: no
      revision is lost (the head holds every added line), every revision is the
      text of one put, and the log has every put.
  cms_reliability.py CMS rcs [--revisions N]
      The same history (trunk and branches) put through `cms put` and GNU RCS
      `ci`: the same revision numbers, and every revision that `cms get -r` gives
      equals `co -p -r`.

Each prints its figures on one line and exits 1 on the first fault.
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time


class Fault(Exception):
    pass


def run(argv, cwd, stdin=subprocess.DEVNULL, check=True):
    result = subprocess.run(argv, cwd=cwd, stdin=stdin, capture_output=True)
    if check and result.returncode != 0:
        raise Fault("%s failed (%d): %s" % (" ".join(argv), result.returncode,
                                            result.stderr.decode(errors="replace")))
    return result


def lf(data):
    return data.replace(b"\r\n", b"\n")


def random_line(rng):
    words = ["int", "x", "=", "return", "if", "(", ")", "{", "}", "count", "value", "+",
             "1;", "for", "while", "buffer", "->", "next", "@", "@@"]
    return " " * rng.randrange(6) + " ".join(rng.choice(words) for _ in range(1 + rng.randrange(7)))


def evolve(rng, lines, changes=3):
    lines = list(lines)
    for _ in range(changes):
        at = rng.randrange(len(lines) + 1)
        kind = rng.randrange(3)
        if kind == 0 or not lines or at == len(lines):
            lines.insert(at, random_line(rng))
        elif kind == 1:
            del lines[at]
        else:
            lines[at] = random_line(rng)
    return lines


def text_of(lines):
    return ("".join(line + "\n" for line in lines)).encode()


def revisions(cms, cms_dir, work, name):
    """The revision numbers of the archive, read through `cms log` (which fails on
    any damage)."""
    log = run([cms, "log", os.path.join(cms_dir, name)], work).stdout.decode()
    return [line.split()[1] for line in log.splitlines() if line.startswith("revision ")]


def cat(cms, cms_dir, work, name, number):
    return lf(run([cms, "cat", "-r", number, os.path.join(cms_dir, name)], work).stdout)


def kill_test(cms, args, rng):
    work = tempfile.mkdtemp(prefix="cms-kill-")
    try:
        cms_dir = os.path.join(work, "CMS")
        os.mkdir(cms_dir)
        name = "BIG.C"
        lines = [random_line(rng) for _ in range(args.lines)]
        stored = {}
        durations = []
        for number in range(1, args.revisions + 1):
            if number > 1:
                lines = evolve(rng, lines)
            with open(os.path.join(work, name), "wb") as f:
                f.write(text_of(lines))
            start = time.monotonic()
            run([cms, "put", "-q", "-u", "KILLER", "-m", "r%d" % number, name], work)
            durations.append(time.monotonic() - start)
            stored["1.%d" % number] = text_of(lines)
        typical = sorted(durations)[len(durations) // 2]

        outcomes = {"old": 0, "new": 0}
        for kill in range(args.kills):
            lines = evolve(rng, lines)
            new_text = text_of(lines)
            with open(os.path.join(work, name), "wb") as f:
                f.write(new_text)
            process = subprocess.Popen([cms, "put", "-q", "-u", "KILLER", "-m", "k%d" % kill,
                                        name], cwd=work, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(rng.uniform(0, typical * 1.2))
            process.send_signal(signal.SIGKILL)
            process.wait()
            numbers = revisions(cms, cms_dir, work, name)
            expected = set(stored)
            if set(numbers) == expected:
                outcomes["old"] += 1
            elif set(numbers) == expected | {"1.%d" % (len(stored) + 1)}:
                outcomes["new"] += 1
                stored["1.%d" % (len(stored) + 1)] = new_text
            else:
                raise Fault("after kill %d the archive holds %s, expected %s plus at most one"
                            % (kill, sorted(numbers), sorted(expected)))
            # Every revision reads back: all of them now and then, the newest always.
            check = stored if kill % 10 == 9 or kill == args.kills - 1 else \
                {n: stored[n] for n in list(stored)[-2:]}
            for number, text in check.items():
                if cat(cms, cms_dir, work, name, number) != text:
                    raise Fault("after kill %d revision %s reads back wrong" % (kill, number))
        # The semaphore a killed put leaves is taken over by the next one.
        with open(os.path.join(work, name), "wb") as f:
            f.write(text_of(evolve(rng, lines)))
        run([cms, "put", "-q", "-u", "KILLER", name], work)
        leftovers = [f for f in os.listdir(cms_dir)
                     if f not in (name, "LOGFILE.LOG")]
        print("kill: %d puts killed at random within %.0f ms (a put takes %.1f ms): %d left the "
              "old archive, %d the new one; all %d revisions read back; %d files of killed puts "
              "still in the CMS directory after the next put"
              % (args.kills, typical * 1200, typical * 1000, outcomes["old"], outcomes["new"],
                 len(stored) + 1, len(leftovers)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def concurrent_worker(cms, cms_dir, work, user, puts, rng_seed):
    rng = random.Random(rng_seed)
    name = "SHARED.C"
    texts = []
    retries = 0
    for round_ in range(puts):
        while run([cms, "get", "-q", "-l", "-f", "-d", cms_dir, "-u", user, name], work,
                  check=False).returncode != 0:
            retries += 1
            time.sleep(rng.uniform(0, 0.005))
        path = os.path.join(work, name)
        with open(path, "rb") as f:
            text = lf(f.read())
        text += ("%s %d\n" % (user, round_)).encode()
        with open(path, "wb") as f:
            f.write(text)
        while run([cms, "put", "-q", "-d", cms_dir, "-u", user, "-m", "%s %d" % (user, round_),
                   name], work, check=False).returncode != 0:
            retries += 1
            time.sleep(rng.uniform(0, 0.005))
        texts.append(text)
    return texts, retries


def concurrent_test(cms, args, rng):
    root = tempfile.mkdtemp(prefix="cms-concurrent-")
    try:
        cms_dir = os.path.join(root, "CMS")
        os.mkdir(cms_dir)
        first = os.path.join(root, "first")
        os.mkdir(first)
        with open(os.path.join(first, "SHARED.C"), "wb") as f:
            f.write(b"shared\n")
        run([cms, "put", "-q", "-d", cms_dir, "-u", "FIRST", "SHARED.C"], first)
        # Two threads, each driving the cms program as one user: the processes run
        # at the same time, the threads only wait for them.
        results, errors = {}, []

        def worker(user, seed):
            work = os.path.join(root, user)
            os.mkdir(work)
            try:
                results[user] = concurrent_worker(cms, cms_dir, work, user, args.puts, seed)
            except Fault as fault:
                errors.append("%s: %s" % (user, fault))

        threads = [threading.Thread(target=worker, args=(user, rng.random()))
                   for user in ("ANN", "BOB")]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        if errors:
            raise Fault("; ".join(errors))
        work = os.path.join(root, "first")
        numbers = revisions(cms, cms_dir, work, "SHARED.C")
        total = 1 + 2 * args.puts
        if len(numbers) != total or any(n.count(".") != 1 for n in numbers):
            raise Fault("%d revisions on the trunk expected, found %s" % (total, numbers))
        put_texts = {b"shared\n"} | {t for texts, _ in results.values() for t in texts}
        for number in numbers:
            if cat(cms, cms_dir, work, "SHARED.C", number) not in put_texts:
                raise Fault("revision %s is not the text of any put" % number)
        head = cat(cms, cms_dir, work, "SHARED.C", numbers[0]).decode().splitlines()
        for user in results:
            for round_ in range(args.puts):
                if "%s %d" % (user, round_) not in head:
                    raise Fault("the line of %s's put %d is lost" % (user, round_))
        with open(os.path.join(cms_dir, "LOGFILE.LOG"), "rb") as f:
            log = f.read().decode().splitlines()
        put_lines = [line for line in log if line.startswith("put ")]
        if len(put_lines) != total:
            raise Fault("the log has %d put lines, expected %d" % (len(put_lines), total))
        retries = sum(r for _, r in results.values())
        print("concurrent: 2 users x %d locked puts: %d revisions, none lost, every one the text "
              "of a put, %d put lines in the log; %d attempts met the other's lock or semaphore "
              "and were repeated" % (args.puts, total, len(put_lines), retries))
    finally:
        shutil.rmtree(root, ignore_errors=True)


def rcs_test(cms, args, rng):
    work = tempfile.mkdtemp(prefix="cms-rcs-")
    try:
        os.mkdir(os.path.join(work, "CMS"))
        os.mkdir(os.path.join(work, "RCS"))
        name = "f.c"
        path = os.path.join(work, name)
        env = dict(os.environ, TZ="UTC")
        lines = [random_line(rng) for _ in range(40)]
        trunk = []     # trunk revisions in order
        branches = 0

        def write(text_lines):
            if os.path.exists(path):
                os.chmod(path, 0o644)
            with open(path, "wb") as f:
                f.write(text_of(text_lines))

        def rcs(argv):
            result = subprocess.run(argv, cwd=work, env=env, capture_output=True,
                                    stdin=subprocess.DEVNULL)
            if result.returncode != 0:
                raise Fault("%s failed: %s" % (" ".join(argv), result.stderr.decode()))
            return result.stderr.decode()

        def cms_put():
            out = run([cms, "put", "-u", "JOE", "-m", "log", name], work).stdout.decode()
            for line in out.splitlines():
                if line.startswith("New revision ") or line.startswith("Initial revision: "):
                    return line.replace("Initial revision: ", "New revision ").split()[2] \
                        .rstrip(",")
            raise Fault("no revision in: " + out)

        def ci():
            err = rcs(["ci", "-l", "-f", "-mlog", "-t-desc", name])
            for line in err.splitlines():
                if line.startswith("new revision: ") or line.startswith("initial revision: "):
                    return line.split(": ")[1].split(";")[0]
            raise Fault("no revision in: " + err)

        expected = {}
        for step in range(args.revisions):
            branch_from = None
            if step > 5 and step % max(5, args.revisions // 12) == 0:
                branch_from = trunk[rng.randrange(len(trunk) - 1)]
            if branch_from:
                base = expected[branch_from]
                text = evolve(rng, base)
                rcs(["rcs", "-q", "-u", name])
                rcs(["rcs", "-q", "-l" + branch_from, name])
                run([cms, "lock", "-q", "-u", "JOE", "-r", branch_from, name], work)
                write(text)
                ours, theirs = cms_put(), ci()
                rcs(["rcs", "-q", "-u" + theirs, name])
                rcs(["rcs", "-q", "-l", name])
                branches += 1
            else:
                lines = evolve(rng, lines, changes=rng.randrange(1, 6))
                text = lines
                write(text)
                ours, theirs = cms_put(), ci()
                trunk.append(ours)
            if ours != theirs:
                raise Fault("step %d: cms stored %s, RCS %s" % (step, ours, theirs))
            expected[ours] = text
        for number, text in expected.items():
            got = run([cms, "get", "-q", "-f", "-u", "JOE", "-r", number, name], work)
            with open(path, "rb") as f:
                ours = lf(f.read())
            theirs = subprocess.run(["co", "-q", "-p", "-r" + number, name], cwd=work, env=env,
                                    capture_output=True, check=True).stdout
            if ours != theirs or ours != text_of(text):
                raise Fault("revision %s differs from co -p" % number)
            del got
        print("rcs: %d revisions (%d on branches) put by cms and ci: the same numbers, and "
              "every `cms get -r` equals `co -p -r`" % (len(expected), branches))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("cms")
    parser.add_argument("test", choices=["kill", "concurrent", "rcs"])
    parser.add_argument("--kills", type=int, default=200)
    parser.add_argument("--lines", type=int, default=1000)
    parser.add_argument("--revisions", type=int, default=None)
    parser.add_argument("--puts", type=int, default=100)
    parser.add_argument("--seed", type=int, default=19)
    args = parser.parse_args()
    if args.revisions is None:
        args.revisions = 300 if args.test == "rcs" else 50
    rng = random.Random(args.seed)
    cms = os.path.abspath(args.cms)
    try:
        if args.test == "rcs" and shutil.which("ci") is None:
            print("rcs: GNU RCS is not installed (scripts/setup installs it); skipped")
            return 0
        {"kill": kill_test, "concurrent": concurrent_test, "rcs": rcs_test}[args.test](
            cms, args, rng)
    except Fault as fault:
        print("FAULT: %s" % fault)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
