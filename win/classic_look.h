// The classic look the console is drawn in, with GDI: the design's fixed
// colours (never the system palette, which Wine and high-contrast themes
// change), the 3-D bevel ring, the dotted focus rectangle and the face that
// panels and commands share. The same drawing as the Linux desktop's
// ui/classic_look.h, pixel for pixel.
#pragma once

#include <windows.h>

#include <string_view>

#include "design/console.h"

namespace win::classic {

constexpr COLORREF Colour(design::Rgb rgb) { return RGB(rgb.r, rgb.g, rgb.b); }

// The design's logical pixels (at 96 DPI) on a device of `dpi` dots per
// inch, as the Linux desktop's scale factor maps them: a coordinate is
// scaled from the client area's origin and rounded half up, so that
// rectangles meeting in logical pixels meet on the device, and a 1-pixel
// line is one or two device pixels wide by where it lies.
struct Scaler {
    int dpi = USER_DEFAULT_SCREEN_DPI;
    // The painted window's logical origin in the client area.
    POINT origin{0, 0};

    // A logical coordinate or length from the client's origin, in device
    // pixels.
    constexpr int Px(int logical) const {
        const long long twice = 2LL * logical * dpi + USER_DEFAULT_SCREEN_DPI;
        const long long divisor = 2LL * USER_DEFAULT_SCREEN_DPI;
        return static_cast<int>(twice >= 0 ? twice / divisor : -((-twice + divisor - 1) / divisor));
    }
    // A rectangle in the window's own logical coordinates, in its device
    // coordinates.
    constexpr RECT Device(int left, int top, int width, int height) const {
        const int x = Px(origin.x);
        const int y = Px(origin.y);
        return {Px(origin.x + left) - x, Px(origin.y + top) - y, Px(origin.x + left + width) - x,
                Px(origin.y + top + height) - y};
    }
};

// Fills `rect` with one colour.
void Fill(HDC dc, const RECT& rect, COLORREF colour);

// One bevel ring, `width` pixels wide, its outer edge `inset` pixels inside
// `bounds` (logical, mapped by `scale`). Each layer: the top row (all but its last pixel) and the
// left column (all but its last pixel) in the top-left colour, the bottom row and the right column
// in the bottom-right colour, which so owns the top-right and bottom-left corners.
void PaintBevelRing(HDC dc, const Scaler& scale, const RECT& bounds, int inset, int width,
                    bool raised);

// The dotted focus rectangle along the edge of `frame`: every other pixel,
// in the checkerboard that starts at its top-left corner, in the inverse of
// the colour under it.
void PaintFocusRect(HDC dc, const Scaler& scale, const RECT& frame, COLORREF under);

struct Face {
    int bevelWidth = 1;
    design::Bevel inner = design::Bevel::Raised;
    COLORREF color = Colour(design::kButtonFace);
    COLORREF captionColor = Colour(design::kBlack);
};

// The inside of a face: what the two rings leave.
RECT FaceInside(const RECT& bounds, int bevelWidth);

// The whole face: the raised outer ring, the inner ring, the colour inside,
// the focus rectangle just inside the rings when `focusCue`, and the
// caption on one line, centred both ways on whole device pixels (its
// advance wide and the font's height high), drawn last and unclipped by the
// rings. `bounds` and the bevel are logical; `font` is the device's.
void PaintFace(HDC dc, const Scaler& scale, const RECT& bounds, const Face& face, HFONT font,
               std::wstring_view caption, bool focusCue);

// The DC's window-relative rectangle of a window's client area.
RECT ClientRect(HWND window);

}  // namespace win::classic
