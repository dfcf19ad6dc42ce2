// The classic desktop look the console is drawn in: fixed system colours
// (the design's, design/console.h), so that the captions stay readable under
// any theme and a disabled control looks exactly like an enabled one, the
// 3-D bevel ring, the dotted focus rectangle, and the face that panels and
// commands share.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QString>
#include <vector>

#include "design/console.h"
#include "present/bevel_ring.h"

namespace ui {

// A panel's or a command's inner bevel (the design's); the outer ring is
// always raised.
using design::Bevel;

namespace classic {

inline constexpr QRgb kButtonFace = design::kButtonFace.Argb();
inline constexpr QRgb kHighlight = design::kHighlight.Argb();
inline constexpr QRgb kShadow = design::kShadow.Argb();
inline constexpr QRgb kCaptionText = design::kCaptionText.Argb();
inline constexpr QRgb kStatusText = design::kStatusText.Argb();

// Fills the strips of bevel-ring layers inside `bounds`, as laid out by
// present/bevel_ring.h.
inline void PaintRings(QPainter& painter, const QRect& bounds,
                       const std::vector<present::RingLayer>& layers) {
    const design::Rect at{bounds.left(), bounds.top(), bounds.width(), bounds.height()};
    for (const present::Strip& strip : present::StripsOf(at, layers))
        painter.fillRect(strip.rect.left, strip.rect.top, strip.rect.width, strip.rect.height,
                         QColor(strip.colour.Argb()));
}

// One bevel ring, `width` pixels wide, whose outer edge lies `inset` pixels
// inside `bounds`.
inline void PaintBevelRing(QPainter& painter, const QRect& bounds, int inset, int width,
                           bool raised) {
    PaintRings(painter, bounds,
               present::Ring(inset, width, raised ? Bevel::Raised : Bevel::Lowered));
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

// How a panel or a command looks.
struct Face {
    int bevelWidth = 1;  // each of the two rings
    Bevel inner = Bevel::Raised;
    QColor color;  // inside the rings
    QColor captionColor;
};

// Sets one property of a face to `value`; whether it changed, so that the
// widget repaints only then.
template <typename T>
bool Assign(T& property, const T& value) {
    if (property == value) return false;
    property = value;
    return true;
}

// The inside of a face: what the two rings leave.
inline QRect FaceInside(const QRect& bounds, int bevelWidth) {
    const int rings = 2 * bevelWidth;
    return bounds.adjusted(rings, rings, -rings, -rings);
}

// Where a face's caption lies: its whole advance wide and the font's
// height high, centred both ways in `bounds` on whole pixels.
inline QRect CaptionRect(const QRect& bounds, const QFontMetrics& metrics, const QString& caption) {
    const int width = metrics.horizontalAdvance(caption);
    return QRect(bounds.left() + (bounds.width() - width) / 2,
                 bounds.top() + (bounds.height() - metrics.height()) / 2, width, metrics.height());
}

// The whole face of a panel or a command, the one drawing both share: the
// raised outer ring, the inner ring, the face colour inside, the dotted
// focus rectangle just inside the rings when `focusCue`, and `caption` (none
// when empty) on one line in `font`, its whole string, blanks included,
// centred both ways on whole pixels so that the glyphs stay sharp. The
// caption is drawn last and may run over the rings when it is wider than
// the inside. Nothing depends on the enabled state.
inline void PaintFace(QPainter& painter, const QRect& bounds, const Face& face, const QFont& font,
                      const QString& caption, bool focusCue) {
    PaintRings(painter, bounds, present::FaceRings(face.bevelWidth, face.inner));
    const QRect inside = FaceInside(bounds, face.bevelWidth);
    if (inside.isValid()) painter.fillRect(inside, face.color);
    if (focusCue) PaintFocusRect(painter, inside, face.color);
    if (caption.isEmpty()) return;
    painter.setFont(font);
    painter.setPen(face.captionColor);
    const QFontMetrics metrics(font);
    const QRect at = CaptionRect(bounds, metrics, caption);
    painter.drawText(QPoint(at.left(), at.top() + metrics.ascent()), caption);
}

}  // namespace classic
}  // namespace ui
