#!/usr/bin/env python3
"""Every relative link of the README and of docs/*.md resolves.

   check_links.py SOURCE_DIR [FILE...]   (CTest's documentation_links)

A link or image, [text](target) or ![alt](target), outside code, whose target is not a URL must
name a file or folder that exists, relative to the Markdown file; a #fragment must be the anchor
of one of the headings of the file it names (or of its own file), as the Markdown of the usual
code hosts makes them: lower case, punctuation dropped, spaces as hyphens. Prints each broken
link with its file and line; exit status 1 when there is one. Without FILEs: README.md and
docs/*.md.
"""
import glob
import os
import re
import sys

LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")


def without_code(text):
    """The text with fenced blocks and code spans blanked, line numbers kept."""
    lines, fenced = [], False
    for line in text.split("\n"):
        if re.match(r"^\s*(```|~~~)", line):
            fenced = not fenced
            lines.append("")
        elif fenced:
            lines.append("")
        else:
            lines.append(re.sub(r"`+[^`]*`+", "``", line))
    return lines


def anchors(path):
    """The anchors of the headings of a Markdown file (outside fenced blocks)."""
    result, seen, fenced = set(), {}, False
    for line in open(path, encoding="utf-8").read().split("\n"):
        if re.match(r"^\s*(```|~~~)", line):
            fenced = not fenced
        heading = None if fenced else re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if not heading:
            continue
        slug = re.sub(r"[^\w\- ]", "", heading.group(1).strip().lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        result.add(slug if count == 0 else "%s-%d" % (slug, count))
    return result


def main():
    root = os.path.abspath(sys.argv[1])
    files = sys.argv[2:] or ["README.md"] + sorted(
        os.path.relpath(p, root) for p in glob.glob(os.path.join(root, "docs", "*.md")))
    broken = checked = 0
    for name in files:
        path = os.path.join(root, name)
        for number, line in enumerate(without_code(open(path, encoding="utf-8").read()), 1):
            for match in LINK.finditer(line):
                target = match.group(1)
                if re.match(r"^[a-z][a-z0-9+.-]*:", target, re.I):
                    continue  # a URL
                checked += 1
                file_part, _, fragment = target.partition("#")
                resolved = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
                problem = None
                if not os.path.exists(resolved):
                    problem = "no such file"
                elif fragment and resolved.endswith(".md") and fragment not in anchors(resolved):
                    problem = "no heading with the anchor #" + fragment
                if problem:
                    print("%s:%d: %s: %s" % (name, number, target, problem))
                    broken += 1
    print("%d relative links in %d files, %d broken" % (checked, len(files), broken))
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
