#include "win/classic_look.h"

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

void FillStrip(HDC dc, int left, int top, int width, int height, COLORREF colour) {
    const RECT strip{left, top, left + width, top + height};
    Fill(dc, strip, colour);
}

}  // namespace

void PaintBevelRing(HDC dc, const RECT& bounds, int inset, int width, bool raised) {
    const COLORREF light = Colour(design::kHighlight);
    const COLORREF dark = Colour(design::kShadow);
    const COLORREF topLeft = raised ? light : dark;
    const COLORREF bottomRight = raised ? dark : light;
    for (int layer = inset; layer < inset + width; ++layer) {
        const int left = bounds.left + layer;
        const int top = bounds.top + layer;
        const int w = bounds.right - bounds.left - 2 * layer;
        const int h = bounds.bottom - bounds.top - 2 * layer;
        if (w <= 0 || h <= 0) return;
        FillStrip(dc, left, top, w - 1, 1, topLeft);
        FillStrip(dc, left, top, 1, h - 1, topLeft);
        FillStrip(dc, left, top + h - 1, w, 1, bottomRight);
        FillStrip(dc, left + w - 1, top, 1, h, bottomRight);
    }
}

void PaintFocusRect(HDC dc, const RECT& frame, COLORREF under) {
    if (frame.right <= frame.left || frame.bottom <= frame.top) return;
    const COLORREF dot = under ^ 0x00FFFFFF;
    auto dotAt = [&](int x, int y) {
        if ((x - frame.left + y - frame.top) % 2 == 0) SetPixelV(dc, x, y, dot);
    };
    const int right = frame.right - 1;
    const int bottom = frame.bottom - 1;
    for (int x = frame.left; x <= right; ++x) {
        dotAt(x, frame.top);
        if (bottom != frame.top) dotAt(x, bottom);
    }
    for (int y = frame.top + 1; y < bottom; ++y) {
        dotAt(frame.left, y);
        if (right != frame.left) dotAt(right, y);
    }
}

RECT FaceInside(const RECT& bounds, int bevelWidth) {
    const int rings = 2 * bevelWidth;
    return {bounds.left + rings, bounds.top + rings, bounds.right - rings, bounds.bottom - rings};
}

void PaintFace(HDC dc, const RECT& bounds, const Face& face, HFONT font, std::wstring_view caption,
               bool focusCue) {
    PaintBevelRing(dc, bounds, 0, face.bevelWidth, true);
    PaintBevelRing(dc, bounds, face.bevelWidth, face.bevelWidth, face.innerRaised);
    const RECT inside = FaceInside(bounds, face.bevelWidth);
    Fill(dc, inside, face.color);
    if (focusCue) PaintFocusRect(dc, inside, face.color);
    if (caption.empty()) return;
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
    const int y = bounds.top + (height - metrics.tmHeight) / 2;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, face.captionColor);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    ExtTextOutW(dc, x, y, 0, nullptr, caption.data(), static_cast<UINT>(length), nullptr);
    SelectObject(dc, was);
}

RECT ClientRect(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

}  // namespace win::classic
