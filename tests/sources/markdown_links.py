#!/usr/bin/env python3
"""Follows every relative link of the Markdown files under a source tree, and its #anchor.

Usage: markdown_links.py SOURCE_DIR

A link to a file or folder must name one that exists; an anchor must name a heading of the
file it points into (or of the same file), made into an anchor as GitHub makes it: the
heading's text without its Markdown marks, in lower case, with every character but letters,
digits, blanks, hyphens and underscores dropped and each blank made a hyphen; the second
heading of the same anchor gets "-1", the third "-2". Links in code (fenced blocks and
`spans`) are text, not links. Hidden folders and build folders (build* and obj-* at the top,
and any folder holding a CMakeCache.txt) are not searched. Prints each broken link as FILE:LINE: TARGET: WHAT, and exits 1
where there is one.
"""

import os
import re
import sys
from urllib.parse import unquote

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
HEADING = re.compile(r"^ {0,3}(#{1,6})[ \t]+(.*?)(?:[ \t]+#+)?[ \t]*$")
# [text](target "title"), ![alt](target); the text may hold one level of brackets.
INLINE_LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*(<[^>]*>|[^\s()]*(?:\([^\s()]*\)[^\s()]*)*)")
REFERENCE = re.compile(r"^ {0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)")
HTML_ANCHOR = re.compile(r"<a\s+(?:name|id)=\"([^\"]+)\"", re.IGNORECASE)
CODE_SPAN = re.compile(r"(`+)(.+?)\1")


def heading_text(raw):
    """A heading's text as it shows: links as their text, code and emphasis without marks."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", raw)
    text = re.sub(r"<[^>]+>", "", text)
    return text.replace("`", "").replace("*", "")


def anchor(text):
    text = text.strip().lower()
    text = "".join(c for c in text if c.isalnum() or c in " -_")
    return text.replace(" ", "-")


def lines_outside_code(path):
    """(line number, line) for each line of the file that is not in a fenced block."""
    fence = None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            opened = FENCE.match(line)
            if fence:
                if opened and opened.group(1)[0] == fence[0] and len(opened.group(1)) >= len(fence):
                    fence = None
                continue
            if opened:
                fence = opened.group(1)
                continue
            yield number, line


def anchors_of(path, cache={}):
    if path not in cache:
        found, seen = set(), {}
        for _, line in lines_outside_code(path):
            heading = HEADING.match(line)
            if heading:
                name = anchor(heading_text(heading.group(2)))
                count = seen.get(name, 0)
                seen[name] = count + 1
                found.add(name if count == 0 else f"{name}-{count}")
            found.update(HTML_ANCHOR.findall(line))
        cache[path] = found
    return cache[path]


def links_of(path):
    for number, line in lines_outside_code(path):
        text = CODE_SPAN.sub(lambda m: " " * len(m.group(0)), line)
        for match in INLINE_LINK.finditer(text):
            yield number, match.group(1)
        reference = REFERENCE.match(text)
        if reference:
            yield number, reference.group(1)


def problem(source, target, root):
    target = target.strip("<>")
    if re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", target) or target.startswith("//"):
        return None  # another site, or mail: not followed here
    file_part, _, fragment = target.partition("#")
    file_part = unquote(file_part)
    if file_part.startswith("/"):
        linked = os.path.join(root, file_part.lstrip("/"))
    elif file_part:
        linked = os.path.join(os.path.dirname(source), file_part)
    else:
        linked = source
    linked = os.path.normpath(linked)
    if not os.path.exists(linked):
        return "no such file"
    if os.path.relpath(linked, root).startswith(".."):
        return "outside the source tree"
    if fragment:
        if not linked.endswith(".md") or os.path.isdir(linked):
            return "an anchor into a file that is not Markdown"
        if unquote(fragment).lower() not in anchors_of(linked):
            return f"no heading makes the anchor #{fragment} in {os.path.relpath(linked, root)}"
    return None


def skipped(at_top, name, path):
    """Hidden folders, and build folders: those CMake made, and build* and obj-* at the top."""
    if name.startswith(".") or os.path.exists(os.path.join(path, "CMakeCache.txt")):
        return True
    return at_top and (name.startswith("build") or name.startswith("obj-"))


def markdown_files(root):
    for folder, folders, files in os.walk(root):
        folders[:] = sorted(d for d in folders if not skipped(folder == root, d, os.path.join(folder, d)))
        for name in sorted(files):
            if name.endswith(".md"):
                yield os.path.join(folder, name)


def main():
    root = os.path.abspath(sys.argv[1])
    broken = checked = 0
    for path in markdown_files(root):
        for number, target in links_of(path):
            checked += 1
            what = problem(path, target, root)
            if what:
                broken += 1
                print(f"{os.path.relpath(path, root)}:{number}: {target}: {what}")
    if broken:
        print(f"{broken} broken of {checked} links")
        return 1
    print(f"every link followed: {checked}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
