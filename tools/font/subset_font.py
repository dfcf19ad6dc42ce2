#!/usr/bin/python3
"""Makes the page's caption font: Liberation Sans Bold cut down to the
characters the console can show, under a family name of its own.

The SIL Open Font License reserves the name "Liberation" for the original
fonts, so a modified copy must not carry it: every name record is rewritten
to the console's own family name, and the copyright and licence records are
kept.

The page's fixed texts (captions, title, strings) come from the window
design through the page generator's page-text.txt; the subset holds them,
printable ASCII (digits, separators, Latin day and month names and AM/PM)
and the Russian alphabet (Russian names of months and days). A character of
the page's texts that the font cannot show stops the build.

Usage: subset_font.py SOURCE.ttf OUTPUT.woff2 PAGE_TEXT.txt
"""

import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Dozator Console Sans"
STYLE = "Bold"

ASCII = "".join(chr(c) for c in range(0x20, 0x7F))
RUSSIAN = "".join(chr(c) for c in range(0x410, 0x450)) + "Ёё"

# Name records that hold the original family name; all are rewritten.
RENAMED = {
    1: FAMILY,
    2: STYLE,
    3: f"{FAMILY} {STYLE}; subset for the dozator console",
    4: f"{FAMILY} {STYLE}",
    6: "DozatorConsoleSans-Bold",
    16: FAMILY,
    17: STYLE,
}


def missing_characters(font, text):
    """The characters of text (line ends aside) that the font has no glyph for."""
    cmap = font.getBestCmap()
    return sorted({c for c in text if c not in "\r\n" and ord(c) not in cmap})


def main(source, output, page_text):
    with open(page_text, encoding="utf-8") as f:
        shown = f.read()
    text = "".join(sorted(set(shown + ASCII + RUSSIAN + "\u00a0") - set("\r\n")))
    font = TTFont(source)
    options = subset.Options()
    options.flavor = "woff2" if output.endswith(".woff2") else "woff"
    options.layout_features = ["kern", "liga"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.hinting = True
    options.notdef_outline = True
    options.drop_tables += ["FFTM"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    missing = missing_characters(font, shown)
    if missing:
        sys.exit("subset_font.py: the page shows characters the font cannot: " +
                 " ".join(f"U+{ord(c):04X} {c!r}" for c in missing))

    names = font["name"]
    for record in list(names.names):
        if record.nameID in RENAMED:
            names.setName(RENAMED[record.nameID], record.nameID, record.platformID,
                          record.platEncID, record.langID)
        elif "Liberation" in record.toUnicode():
            if record.nameID in (0, 7, 13, 14):  # copyright, trademark, licence
                continue
            names.removeNames(nameID=record.nameID)
    for record in names.names:
        if record.nameID not in (0, 7, 13, 14):
            assert "Liberation" not in record.toUnicode(), record.nameID
    font.flavor = options.flavor
    font.save(output)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: subset_font.py SOURCE.ttf OUTPUT.woff2 PAGE_TEXT.txt")
    main(sys.argv[1], sys.argv[2], sys.argv[3])
