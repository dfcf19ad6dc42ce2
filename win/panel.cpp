/*
 * Draws a panel's face and caption from values taken out of the design once, at construction.
 * Afterwards the caption alone can change: SetCaption stores the new text and marks the panel for
 * repainting.
 */
#include "win/panel.h"

#include <utility>

#include "win/console_font.h"
#include "win/text.h"

namespace win {

namespace {
constexpr wchar_t kClassName[] = L"DozatorPanel";
}

Panel::Panel(HWND parent, const design::Control& design)
    : face_{design.bevelWidth, design.inner, classic::Colour(design.color),
            classic::Colour(design.fontColor)},
      fontSize_(design.font.pixelSize),
      caption_(Wide(design.caption)) {
    Register(kClassName, 0, LoadCursorW(nullptr, IDC_ARROW));
    const design::Rect& r = design.rect;
    Create(kClassName, caption_.c_str(),
           WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (design.visible ? WS_VISIBLE : 0), 0,
           r.left, r.top, r.width, r.height, parent);
}

void Panel::SetCaption(std::wstring caption) {
    // A caption set again unchanged costs neither a repaint nor a window text message.
    if (caption == caption_) return;
    caption_ = std::move(caption);
    // The caption is the panel's own; the window text only mirrors it for
    // tools that read window texts.
    SetWindowTextW(hwnd(), caption_.c_str());
    InvalidateRect(hwnd(), nullptr, FALSE);
}

void Panel::Paint(HDC dc, const RECT&) const {
    const classic::Scaler scale = Scale();
    // The font size stays in logical pixels and is scaled at each paint, so no stored font goes
    // stale when the DPI changes.
    classic::PaintFace(dc, scale, LogicalBounds(), face_,
                       ConsoleFont(scale.Px(fontSize_), scale.dpi), caption_, false);
}

}  // namespace win
