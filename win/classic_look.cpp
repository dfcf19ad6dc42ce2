/*
 * Draws the bevels, focus rectangle, faces and captions with GDI. Shapes are laid out in logical
 * pixels, turned into device rectangles by the Scaler and painted as solid fills through Fill.
 * PaintFace puts them together from the outside in and draws the caption last, measured and
 * centred in device pixels.
 */
#include "win/classic_look.h"

#include <vector>

#include "present/bevel_ring.h"

namespace win::classic {

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    // An opaque empty text run fills with the background colour and needs
    // no brush.
    const COLORREF was = SetBkColor(dc, colour);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    SetBkColor(dc, was);
}

namespace {

// Fills the strips of bevel-ring layers inside `bounds`, as laid out by
// present/bevel_ring.h.
void PaintRings(HDC dc, const Scaler& scale, const RECT& bounds,
                const std::vector<present::RingLayer>& layers) {
    const design::Rect at{bounds.left, bounds.top, bounds.right - bounds.left,
                          bounds.bottom - bounds.top};
    // Each strip is mapped by its own edges, so strips that touch in logical pixels also touch on
    // the device at fractional scales.
    for (const present::Strip& strip : present::StripsOf(at, layers))
        Fill(dc, scale.Device(strip.rect.left, strip.rect.top, strip.rect.width, strip.rect.height),
             Colour(strip.colour));
}

}  // namespace

void PaintBevelRing(HDC dc, const Scaler& scale, const RECT& bounds, int inset, int width,
                    bool raised) {
    PaintRings(
        dc, scale, bounds,
        present::Ring(inset, width, raised ? design::Bevel::Raised : design::Bevel::Lowered));
}

void PaintFocusRect(HDC dc, const Scaler& scale, const RECT& frame, COLORREF under) {
    if (frame.right <= frame.left || frame.bottom <= frame.top) return;
    // Flips the three colour bytes and leaves the top byte alone: 0x00C0C0C0 gives 0x003F3F3F. The
    // colour comes from the caller; the screen is not read.
    const COLORREF dot = under ^ 0x00FFFFFF;
    auto dotAt = [&](int x, int y) {
        if ((x - frame.left + y - frame.top) % 2 == 0) Fill(dc, scale.Device(x, y, 1, 1), dot);
    };
    const int right = frame.right - 1;
    const int bottom = frame.bottom - 1;
    for (int x = frame.left; x <= right; ++x) {
        dotAt(x, frame.top);
        // A frame one pixel high has a single row, which is drawn once.
        if (bottom != frame.top) dotAt(x, bottom);
    }
    // The rows above already hold the corners, so the side columns start one pixel below the top
    // and stop before the bottom.
    for (int y = frame.top + 1; y < bottom; ++y) {
        dotAt(frame.left, y);
        if (right != frame.left) dotAt(right, y);
    }
}

RECT FaceInside(const RECT& bounds, int bevelWidth) {
    // Two rings of bevelWidth each lie on every side. With a bevel of 2, bounds of 0, 0, 100, 30
    // leave 4, 4, 96, 26; small bounds can leave an empty or inverted rectangle, which callers
    // have to check for.
    const int rings = 2 * bevelWidth;
    return {bounds.left + rings, bounds.top + rings, bounds.right - rings, bounds.bottom - rings};
}

void PaintFace(HDC dc, const Scaler& scale, const RECT& logicalBounds, const Face& face, HFONT font,
               std::wstring_view caption, bool focusCue) {
    PaintRings(dc, scale, logicalBounds, present::FaceRings(face.bevelWidth, face.inner));
    const RECT inside = FaceInside(logicalBounds, face.bevelWidth);
    if (inside.right > inside.left && inside.bottom > inside.top)
        Fill(dc,
             scale.Device(inside.left, inside.top, inside.right - inside.left,
                          inside.bottom - inside.top),
             face.color);
    if (focusCue) PaintFocusRect(dc, scale, inside, face.color);
    if (caption.empty()) return;
    const RECT bounds = scale.Device(logicalBounds.left, logicalBounds.top,
                                     logicalBounds.right - logicalBounds.left,
                                     logicalBounds.bottom - logicalBounds.top);
    // The font has to be selected before measuring, since both the metrics and the extent are
    // those of the DC's current font.
    const HGDIOBJ was = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE extent{};
    const int length = static_cast<int>(caption.size());
    GetTextExtentPoint32W(dc, caption.data(), length, &extent);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    // Whole-pixel centring with the quotient rounded towards zero, as the
    // Linux desktop's integer division does.
    const int x = bounds.left + (width - extent.cx) / 2;
    // A caption taller than the face overhangs it at both ends: a height of 15 and a font of 20
    // give -5 / 2 = -2, two pixels above the top.
    const int y = bounds.top + (height - metrics.tmHeight) / 2;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, face.captionColor);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    ExtTextOutW(dc, x, y, 0, nullptr, caption.data(), static_cast<UINT>(length), nullptr);
    // Only the font is put back. The text colour, background mode and alignment stay changed, so
    // later drawing on this DC has to set its own.
    SelectObject(dc, was);
}

RECT ClientRect(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

}  // namespace win::classic
