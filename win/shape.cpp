#include "win/shape.h"

#include <algorithm>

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

void Shape::SetRows(int left, int top, int width, int height) {
    SetWindowPos(hwnd(), nullptr, left, top, width, std::max(0, height),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Shape::Paint(HDC dc, const RECT&) const {
    const RECT all = classic::ClientRect(hwnd());
    classic::Fill(dc, all, classic::Colour(design::kBlack));
    const RECT inside{all.left + 1, all.top + 1, all.right - 1, all.bottom - 1};
    classic::Fill(dc, inside, brush_);
}

}  // namespace win
