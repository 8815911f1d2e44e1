#!/usr/bin/env python3
"""Fails when the files that make_levels.py writes differ from what it writes now: a hand edit of a
written level, or a changed mission table without a rerun. Writes into a temporary folder and
compares; the checkout is not touched.

    check_levels.py
"""
import os
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache folder in the checkout
sys.path.insert(0, os.path.dirname(__file__))
import make_levels  # noqa: E402


def written_files(out):
    for folder, _, names in os.walk(out):
        for name in names:
            yield os.path.relpath(os.path.join(folder, name), out)


def main():
    with tempfile.TemporaryDirectory() as out:
        make_levels.main(["--out", out])
        make_levels.main(["--out", out, "--doc"])
        stale = []
        for rel in sorted(written_files(out)):
            with open(os.path.join(out, rel), encoding="utf-8") as f:
                wanted = f.read()
            try:
                with open(os.path.join(make_levels.ROOT, rel), encoding="utf-8") as f:
                    have = f.read()
            except FileNotFoundError:
                have = None
            if have != wanted:
                stale.append(rel)
        checked = len(list(written_files(out)))
    for rel in stale:
        print(f"{rel}: differs from what tools/levels/make_levels.py writes")
    if stale:
        print("rerun tools/levels/make_levels.py (and --doc), or change its tables instead of the files")
        return 1
    print(f"{checked} written files up to date")
    return 0


if __name__ == "__main__":
    sys.exit(main())
