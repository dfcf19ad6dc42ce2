// A decoded picture as an image in the pixel format the window system's
// backing store uses (32-bit xRGB). Drawing a 24-bit image converts it on
// every paint, and for the larger pictures Qt spreads that conversion over
// pool threads it starts for the purpose; drawing this one is a plain copy.
#pragma once

#include <QImage>

#include "jpeg/decoder.h"

namespace ui {

inline QImage ToScreenImage(const jpeg::RgbImage& decoded) {
    QImage image(decoded.width, decoded.height, QImage::Format_RGB32);
    const std::uint8_t* source = decoded.pixels.data();
    for (int y = 0; y < decoded.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < decoded.width; ++x, source += 3)
            row[x] = qRgb(source[0], source[1], source[2]);
    }
    return image;
}

}  // namespace ui
