// The console's caption font and its window icon. Header-only, so that the
// start-up benchmark's floor draws exactly these without the window's code.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <span>

#include "ui/artwork.h"

namespace ui {

// "MS Sans Serif" where installed; otherwise the nearest sans-serif with
// Cyrillic whose metrics fit the captions into their panels.
inline QFont ConsoleFont(int pixelSize) {
    QFont font;
    font.setFamilies({"MS Sans Serif", "Liberation Sans", "Arial"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

// The embedded PNG, read by the toolkit's own PNG reader. Told the format
// and kept from guessing, the reader loads no image-format plug-in: asked
// to guess, it would load every one installed to ask whether it reads PNG.
inline QImage ReadConsoleIcon() {
    const std::span<const unsigned char> png = artwork::IconPng();
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(png.data()),
                                               static_cast<qsizetype>(png.size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

}  // namespace ui
