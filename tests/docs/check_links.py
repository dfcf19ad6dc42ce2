#!/usr/bin/env python3
"""Checks the links of the project's Markdown documents.

Usage: check_links.py ROOT [FILE...]

Without FILEs it checks ROOT/README.md and ROOT/docs/*.md. A relative link
must lead to a file or folder inside ROOT, and its #anchor, where one is
given, to a heading (or an <a id> or <a name>) of that Markdown file, named
as GitHub names heading anchors. An http(s) link is checked for its form
only: nothing is fetched. Links inside code (fenced blocks and `spans`) are
text, not links. Prints each broken link with its file and line, and exits
1 when there is one.
"""

import os
import re
import sys
import unicodedata
import urllib.parse

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
ATX_HEADING = re.compile(r"^ {0,3}(#{1,6})[ \t]+(.*?)[ \t]*#*[ \t]*$")
HTML_ANCHOR = re.compile(r"""<a\s[^>]*?\b(?:id|name)\s*=\s*["']([^"']+)["']""", re.IGNORECASE)
CODE_SPAN = re.compile(r"(`+)(.+?)\1", re.DOTALL)
# [text](target) and ![alt](target), the target optionally in <>, with an
# optional "title"; the text may hold one level of brackets.
INLINE_LINK = re.compile(
    r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*(<[^>]*>|[^\s()]*(?:\([^\s()]*\)[^\s()]*)*)"
    r"(?:\s+(?:\"[^\"]*\"|'[^']*'|\([^)]*\)))?\s*\)"
)
REFERENCE_DEFINITION = re.compile(r"^ {0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)")
AUTOLINK = re.compile(r"<([A-Za-z][A-Za-z0-9+.-]{1,31}:[^\s<>]*)>")
# A bare web address, which GitHub links too; trailing punctuation is the
# sentence's, not the address's.
BARE_WEB_ADDRESS = re.compile(r"(?<![<(\w])(https?://[^\s<>]*[^\s<>?!.,:;*_~'\")])")
LINE_ANCHOR = re.compile(r"^L\d+(-L\d+)?$")
HOST = re.compile(r"^(\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*)$")


def prose_lines(text):
    """Yields (line number, line) outside fenced code blocks."""
    fence = None
    for number, line in enumerate(text.split("\n"), 1):
        match = FENCE.match(line)
        if fence is None and match:
            fence = match.group(1)
            continue
        if fence is not None:
            if match and match.group(1)[0] == fence[0] and len(match.group(1)) >= len(fence):
                fence = None
            continue
        yield number, line


def heading_text(markdown):
    """The text a heading shows: links by their text, no emphasis or code marks."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", markdown)
    text = re.sub(r"<[^>]+>", "", text)
    return text.replace("`", "").replace("*", "")


def slug(text):
    """GitHub's heading anchor: lower case, punctuation dropped, spaces as hyphens."""
    kept = []
    for char in heading_text(text).strip().lower():
        if char == " ":
            kept.append("-")
        elif char == "-" or char == "_" or unicodedata.category(char)[0] in "LMN":
            kept.append(char)
    return "".join(kept)


def anchors_of(text):
    """Every anchor a Markdown text defines; a repeated heading gets -1, -2, ..."""
    anchors = set()
    seen = {}
    for _, line in prose_lines(text):
        heading = ATX_HEADING.match(line)
        if heading:
            base = slug(heading.group(2))
            count = seen.get(base, 0)
            seen[base] = count + 1
            anchors.add(base if count == 0 else f"{base}-{count}")
        for anchor in HTML_ANCHOR.findall(line):
            anchors.add(anchor)
    return anchors


def links_of(text):
    """Yields (line number, target) of every link outside code."""
    lines = dict(prose_lines(text))
    # Code spans may run over a line end, so they are blanked in the whole
    # prose at once, keeping the line breaks.
    prose = "\n".join(lines.get(n, "") for n in range(1, max(lines, default=0) + 1))
    prose = CODE_SPAN.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), prose)
    for pattern in (INLINE_LINK, AUTOLINK, BARE_WEB_ADDRESS):
        for match in pattern.finditer(prose):
            target = match.group(1)
            if target.startswith("<") and target.endswith(">"):
                target = target[1:-1]
            yield prose.count("\n", 0, match.start()) + 1, target
    for number, line in enumerate(prose.split("\n"), 1):
        definition = REFERENCE_DEFINITION.match(line)
        if definition:
            target = definition.group(1)
            yield number, target[1:-1] if target.startswith("<") else target


def web_link_problem(target):
    """Why an http(s) link is malformed, or None."""
    if re.search(r"\s", target):
        return "has white space"
    parts = urllib.parse.urlsplit(target)
    host = parts.hostname or ""
    try:
        parts.port
    except ValueError:
        return "has a bad port"
    if not parts.netloc or not host:
        return "names no host"
    if not HOST.match(host if not parts.netloc.endswith("]") else "[" + host + "]"):
        return f"has a malformed host {host!r}"
    return None


def check_link(root, source, target, anchor_cache):
    """Why a link of file `source` is broken, or None."""
    if not target:
        return "is empty"
    scheme = re.match(r"^([A-Za-z][A-Za-z0-9+.-]*):", target)
    if scheme:
        name = scheme.group(1).lower()
        if name in ("http", "https"):
            return web_link_problem(target)
        if name == "mailto":
            return None if "@" in target else "names no address"
        return f"uses the scheme {name!r}, which a reader of the repository cannot follow"
    path, _, anchor = target.partition("#")
    path = urllib.parse.unquote(path)
    if path.startswith("/"):
        resolved = os.path.normpath(os.path.join(root, path.lstrip("/")))
    elif path:
        resolved = os.path.normpath(os.path.join(os.path.dirname(source), path))
    else:
        resolved = source
    if os.path.commonpath([os.path.abspath(resolved), os.path.abspath(root)]) != os.path.abspath(root):
        return "leads out of the repository"
    if not os.path.exists(resolved):
        return f"leads to {os.path.relpath(resolved, root)}, which does not exist"
    if not anchor:
        return None
    anchor = urllib.parse.unquote(anchor)
    if os.path.isdir(resolved):
        return "gives an anchor in a folder"
    if not resolved.endswith(".md"):
        return None if LINE_ANCHOR.match(anchor) else f"gives the anchor #{anchor} in a file that is not Markdown"
    if resolved not in anchor_cache:
        with open(resolved, encoding="utf-8") as file:
            anchor_cache[resolved] = anchors_of(file.read())
    if anchor not in anchor_cache[resolved]:
        return f"names #{anchor}, which {os.path.relpath(resolved, root)} has no heading for"
    return None


def check(root, files):
    """Every broken link of the files, as 'file:line: target: why'."""
    problems = []
    anchor_cache = {}
    for source in files:
        with open(source, encoding="utf-8") as file:
            text = file.read()
        anchor_cache[source] = anchors_of(text)
        for number, target in links_of(text):
            why = check_link(root, source, target, anchor_cache)
            if why:
                problems.append(f"{os.path.relpath(source, root)}:{number}: {target}: {why}")
    return problems


def documents(root):
    docs = os.path.join(root, "docs")
    names = sorted(n for n in os.listdir(docs) if n.endswith(".md")) if os.path.isdir(docs) else []
    return [os.path.join(root, "README.md")] + [os.path.join(docs, n) for n in names]


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = os.path.normpath(argv[1])
    files = [os.path.normpath(f) for f in argv[2:]] or documents(root)
    problems = check(root, files)
    for problem in problems:
        print(problem)
    links = sum(1 for f in files for _ in links_of(open(f, encoding="utf-8").read()))
    print(f"{len(files)} documents, {links} links, {len(problems)} broken")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
