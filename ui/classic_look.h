// The classic desktop look the console is drawn in: fixed system colours,
// so that the captions stay readable under any theme and a disabled control
// looks exactly like an enabled one, and the 3-D bevel ring.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

namespace ui::classic {

inline constexpr QRgb kButtonFace = 0xFFD4D0C8;
inline constexpr QRgb kHighlight = 0xFFFFFFFF;
inline constexpr QRgb kShadow = 0xFF808080;
inline constexpr QRgb kCaptionText = 0xFFFFFFFF;

// One bevel ring, `width` pixels wide, whose outer edge lies `inset` pixels
// inside `bounds`. Each pixel-wide layer of the ring is drawn as four
// one-pixel strips: the top row and the left column in the top-left colour,
// the bottom row and the right column in the bottom-right colour. The
// bottom-right colour owns the top-right and bottom-left corner pixels of
// every layer (the top row stops one pixel short of the right edge, the
// left column one pixel short of the bottom), so each diagonal corner is
// dark on a raised ring and light on a lowered (sunken) one.
inline void PaintBevelRing(QPainter& painter, const QRect& bounds, int inset, int width,
                           bool raised) {
    const QColor topLeft(raised ? kHighlight : kShadow);
    const QColor bottomRight(raised ? kShadow : kHighlight);
    for (int layer = inset; layer < inset + width; ++layer) {
        const QRect r = bounds.adjusted(layer, layer, -layer, -layer);
        if (r.width() <= 0 || r.height() <= 0) return;
        painter.fillRect(r.left(), r.top(), r.width() - 1, 1, topLeft);
        painter.fillRect(r.left(), r.top(), 1, r.height() - 1, topLeft);
        painter.fillRect(r.left(), r.bottom(), r.width(), 1, bottomRight);
        painter.fillRect(r.right(), r.top(), 1, r.height(), bottomRight);
    }
}

}  // namespace ui::classic
