#!/usr/bin/env python3
"""Checks the users' documents: the README stays a short guide, and every link between the
README and the pages under docs/ leads to a file that exists and, where it names one, to a
heading of that file.

Usage: check_docs.py [ROOT]   (ROOT: the project's folder, by default the current one)
Exit 0 and no output when all is well; else each fault on a line of its own and exit 1.
"""
import os
import re
import sys

README_MOST_LINES = 300

LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")


def anchor_of(heading):
    """The anchor a Markdown renderer gives a heading: lower case, punctuation dropped, blanks
    made hyphens."""
    text = heading.strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors_in(path):
    anchors = set()
    in_code = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("```"):
                in_code = not in_code
                continue
            m = None if in_code else HEADING.match(line)
            if m:
                anchors.add(anchor_of(m.group(1)))
    return anchors


def link_faults(path):
    faults = []
    folder = os.path.dirname(path)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"```.*?```", "", text, flags=re.S)
    for target in LINK.findall(text):
        if re.match(r"[a-z]+:", target):
            continue  # an address of the web, not checked here
        file_part, _, anchor = target.partition("#")
        linked = os.path.normpath(os.path.join(folder, file_part)) if file_part else path
        if not os.path.exists(linked):
            faults.append(f"{path}: link to a missing file: {target}")
        elif anchor and linked.endswith(".md") and anchor not in anchors_in(linked):
            faults.append(f"{path}: link to a missing heading: {target}")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    readme = os.path.join(root, "README.md")
    docs = os.path.join(root, "docs")
    pages = [readme] + sorted(
        os.path.join(docs, name) for name in os.listdir(docs) if name.endswith(".md"))
    faults = []
    with open(readme, encoding="utf-8") as f:
        lines = f.read().count("\n")
    if lines > README_MOST_LINES:
        faults.append(f"{readme}: {lines} lines, more than {README_MOST_LINES}: move details to "
                      "the page of their topic under docs/")
    for page in pages:
        faults.extend(link_faults(page))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
