#include "win/shape.h"

#include "win/classic_look.h"

namespace win {

namespace {
constexpr wchar_t kClassName[] = L"DozatorShape";
}

Shape::Shape(HWND parent, const design::Control& design) : brush_(classic::Colour(design.color)) {
    // Redrawn whole when its size changes: the system would otherwise keep
    // the old rows and leave the outline where the bar's top used to be.
    Register(kClassName, CS_HREDRAW | CS_VREDRAW, LoadCursorW(nullptr, IDC_ARROW));
    const design::Rect& r = design.rect;
    Create(kClassName, L"", WS_CHILD | WS_CLIPSIBLINGS | (design.visible ? WS_VISIBLE : 0), 0,
           r.left, r.top, r.width, r.height, parent);
}

void Shape::Paint(HDC dc, const RECT&) const {
    const classic::Scaler scale = Scale();
    const RECT all = LogicalBounds();
    classic::Fill(dc, scale.Device(0, 0, all.right, all.bottom), classic::Colour(design::kBlack));
    if (all.right > 2 && all.bottom > 2)
        classic::Fill(dc, scale.Device(1, 1, all.right - 2, all.bottom - 2), brush_);
}

}  // namespace win
