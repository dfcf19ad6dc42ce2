// Helpers shared by the control tests: rendering a widget into an image at
// one image pixel per widget pixel, and finding where text was drawn.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <string>

namespace controls_test {

// Anything a widget leaves unpainted keeps this colour.
inline const QColor kUnpainted(0xFF, 0x00, 0xFF);

// Renders `widget` alone (no window background), so that unpainted pixels
// stay kUnpainted.
inline QImage renderAlone(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    image.fill(kUnpainted);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Renders `widget` with its background and children.
inline QImage renderWithBackground(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    image.fill(kUnpainted);
    widget.render(&image);
    return image;
}

// "#rrggbb", so that a failed comparison reads well.
inline std::string colorAt(const QImage& image, int x, int y) {
    return image.pixelColor(x, y).name().toStdString();
}

// The bounding box of the pixels inside `area` that differ from `background`.
inline QRect inkBounds(const QImage& image, const QRect& area, const QColor& background) {
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != background) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

inline int countPixels(const QImage& image, const QRect& area, const QColor& color) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == color) ++count;
    return count;
}

}  // namespace controls_test
