// The classic desktop look the console is drawn in: fixed system colours,
// so that the captions stay readable under any theme and a disabled control
// looks exactly like an enabled one, the 3-D bevel ring and the dotted focus
// rectangle.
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

// The dotted focus rectangle: a one-pixel frame along the edge of `frame`
// with every other pixel set, in the checkerboard that starts at its
// top-left corner, so that the dots run on unbroken round the corners. The
// dots take the inverse of the colour under them, as the classic XOR
// pattern gives on a plain face.
inline void PaintFocusRect(QPainter& painter, const QRect& frame, const QColor& under) {
    if (frame.width() <= 0 || frame.height() <= 0) return;
    const QColor dot(under.rgb() ^ 0x00FFFFFFu);
    auto dotAt = [&](int x, int y) {
        if ((x - frame.left() + y - frame.top()) % 2 == 0) painter.fillRect(x, y, 1, 1, dot);
    };
    for (int x = frame.left(); x <= frame.right(); ++x) {
        dotAt(x, frame.top());
        if (frame.bottom() != frame.top()) dotAt(x, frame.bottom());
    }
    for (int y = frame.top() + 1; y < frame.bottom(); ++y) {
        dotAt(frame.left(), y);
        if (frame.right() != frame.left()) dotAt(frame.right(), y);
    }
}

}  // namespace ui::classic
