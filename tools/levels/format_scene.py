#!/usr/bin/env python3
"""Writes scene and template JSON in the house layout: two-space indent, every list of numbers (a
vector, a colour) on one line, and any object or list that fits in the line width on one line.

    format_scene.py FILE...          rewrite the files in place
    format_scene.py --check FILE...  list the files that are not in the layout (exit 1 if any)
"""
import json
import sys

WIDTH = 132


def _inline(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def _scalar(value):
    return not isinstance(value, (dict, list))


def _write(value, indent, out):
    pad = "  " * indent
    flat = _inline(value)
    fits = len(pad) + len(flat) <= WIDTH
    if _scalar(value) or fits or (isinstance(value, list) and all(_scalar(v) for v in value)):
        out.append(flat)
        return
    inner = "  " * (indent + 1)
    if isinstance(value, dict):
        if not value:
            out.append("{}")
            return
        out.append("{\n")
        for i, (key, item) in enumerate(value.items()):
            out.append(inner + json.dumps(key, ensure_ascii=False) + ": ")
            _write(item, indent + 1, out)
            out.append(",\n" if i + 1 < len(value) else "\n")
        out.append(pad + "}")
    else:
        out.append("[\n")
        for i, item in enumerate(value):
            out.append(inner)
            _write(item, indent + 1, out)
            out.append(",\n" if i + 1 < len(value) else "\n")
        out.append(pad + "]")


def format_json(value):
    out = []
    _write(value, 0, out)
    return "".join(out) + "\n"


def main(argv):
    check = "--check" in argv
    files = [a for a in argv if a != "--check"]
    bad = []
    for path in files:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        wanted = format_json(json.loads(text))
        if text == wanted:
            continue
        if check:
            bad.append(path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(wanted)
    for path in bad:
        print(path)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
