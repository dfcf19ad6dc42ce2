/*
 * Scrolls by moving one large canvas window, with the controls on it, behind a smaller viewport.
 * Scroll bars, wheel and EnsureVisible each work out a wanted position and pass it to ScrollTo,
 * which limits it, stores it in position_ and moves both the bar thumbs and the canvas. Layout
 * runs when the viewport or the content changes size; it sets the bar ranges first, because they
 * decide how much client is left, and then sizes the canvas.
 */
#include "win/scroll_area.h"

#include <algorithm>

#include "win/classic_look.h"

namespace win {

namespace {

constexpr wchar_t kCanvasClass[] = L"DozatorCanvas";
constexpr wchar_t kScrollAreaClass[] = L"DozatorScrollArea";
// A scroll bar's arrow moves by this much; the margin kept round a control
// brought into view (logical pixels).
constexpr int kLineStep = 20;
constexpr int kVisibleMargin = 50;

}  // namespace

// With 3 lines of 20 pixels, a notch of 120 gives 7200 / 120 = 60 pixels. A fine turn of 1 gives
// 60 / 120 = 0 pixels and leaves 60, so the next one yields a whole pixel. The caller keeps
// `remainder` between messages, one for each bar; `pageStep` must not be negative, or the clamp's
// bounds would cross.
int WheelPixels(int delta, int lines, int lineStep, int pageStep, bool byPage, int& remainder) {
    if (byPage) {
        remainder = 0;
        // Half a notch over a 400-pixel page scrolls 200; paging keeps no remainder.
        return std::clamp(MulDiv(delta, pageStep, WHEEL_DELTA), -pageStep, pageStep);
    }
    // The wheel turned back: what an earlier turn left is dropped.
    if ((remainder > 0 && delta < 0) || (remainder < 0 && delta > 0)) remainder = 0;
    remainder += delta * lines * lineStep;
    // Division truncates toward zero, so what is left keeps the sign of the turn, on which the
    // test for a turned-back wheel relies.
    const int pixels = remainder / WHEEL_DELTA;
    remainder -= pixels * WHEEL_DELTA;
    // Pixels cut off by the page limit are dropped, not carried over: they have already left the
    // remainder.
    return std::clamp(pixels, -pageStep, pageStep);
}

Canvas::Canvas(HWND parent, COLORREF colour) : colour_(colour) {
    Register(kCanvasClass, 0, LoadCursorW(nullptr, IDC_ARROW));
    // Created without a size; ScrollArea::Layout gives it one.
    Create(kCanvasClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0,
           0, parent);
}

void Canvas::Paint(HDC dc, const RECT& dirty) const { classic::Fill(dc, dirty, colour_); }

ScrollArea::ScrollArea(HWND parent, COLORREF colour, int contentWidth, int contentHeight)
    : colour_(colour), contentWidth_(contentWidth), contentHeight_(contentHeight) {
    Register(kScrollAreaClass, 0, LoadCursorW(nullptr, IDC_ARROW));
    Create(kScrollAreaClass, L"",
           WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL, 0,
           0, 0, contentWidth, contentHeight, parent);
    // A WM_SIZE that arrives during the area's own creation finds no canvas and is skipped, so the
    // first layout has to be asked for here, once the canvas exists.
    canvas_ = std::make_unique<Canvas>(hwnd(), colour);
    Layout();
}

void ScrollArea::SetContentSize(int width, int height) {
    if (width == contentWidth_ && height == contentHeight_) return;
    contentWidth_ = width;
    contentHeight_ = height;
    Layout();
}

void ScrollArea::Layout() {
    const RECT client = classic::ClientRect(hwnd());
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    // The range includes its last value. Content of 800 in a client of 600 gives 0 to 799 with a
    // page of 600, so the thumb stops at 200, the same limit ScrollTo applies; with a page of 800
    // the bar disappears.
    info.nMax = contentWidth_ - 1;
    info.nPage = static_cast<UINT>(std::max<LONG>(0, client.right));
    SetScrollInfo(hwnd(), SB_HORZ, &info, TRUE);
    info.nMax = contentHeight_ - 1;
    info.nPage = static_cast<UINT>(std::max<LONG>(0, client.bottom));
    SetScrollInfo(hwnd(), SB_VERT, &info, TRUE);
    // Showing or hiding a bar resizes the client and comes back here; the
    // position is then kept within what the client leaves.
    const RECT now = classic::ClientRect(hwnd());
    ScrollTo(position_.x, position_.y);
    // ScrollTo returns early when the position stands and never sets a size, so the canvas is
    // placed and sized here in either case. It is made at least as large as the client, to fill a
    // viewport bigger than the content.
    SetWindowPos(canvas_->hwnd(), nullptr, -position_.x, -position_.y,
                 std::max<int>(now.right, contentWidth_), std::max<int>(now.bottom, contentHeight_),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void ScrollArea::ScrollTo(int x, int y) {
    const RECT client = classic::ClientRect(hwnd());
    // The inner maximum keeps the clamp's bounds in order when the client is larger than the
    // content; the only position is then 0.
    x = std::clamp(x, 0, std::max<int>(0, contentWidth_ - client.right));
    y = std::clamp(y, 0, std::max<int>(0, contentHeight_ - client.bottom));
    if (x == position_.x && y == position_.y) return;
    position_ = {x, y};
    SetScrollPos(hwnd(), SB_HORZ, x, TRUE);
    SetScrollPos(hwnd(), SB_VERT, y, TRUE);
    SetWindowPos(canvas_->hwnd(), nullptr, -x, -y, 0, 0,
                 SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
}

void ScrollArea::Scroll(int bar, WPARAM request) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    // Read afresh for nTrackPos, which holds the dragged thumb's full 32-bit position; the message
    // itself carries just 16 bits of it.
    GetScrollInfo(hwnd(), bar, &info);
    int to = info.nPos;
    switch (LOWORD(request)) {
        case SB_LINEUP:
            to -= Scale().Px(kLineStep);
            break;
        case SB_LINEDOWN:
            to += Scale().Px(kLineStep);
            break;
        case SB_PAGEUP:
            to -= static_cast<int>(info.nPage);
            break;
        case SB_PAGEDOWN:
            to += static_cast<int>(info.nPage);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            to = info.nTrackPos;
            break;
        case SB_TOP:
            to = 0;
            break;
        case SB_BOTTOM:
            // Lies beyond the last reachable position, as a page step may too; ScrollTo brings it
            // back.
            to = info.nMax;
            break;
        default:
            // Other requests, such as the end of a scroll, leave the position alone.
            return;
    }
    if (bar == SB_HORZ)
        ScrollTo(to, position_.y);
    else
        ScrollTo(position_.x, to);
}

void ScrollArea::Wheel(bool tilt, WPARAM wParam) {
    // Qt on X11 turns a wheel with Alt held to the horizontal bar.
    const bool horizontal = tilt || GetKeyState(VK_MENU) < 0;
    // Stands if the system setting cannot be read.
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    const bool byPage =
        (GET_KEYSTATE_WPARAM(wParam) & (MK_SHIFT | MK_CONTROL)) != 0 || lines == WHEEL_PAGESCROLL;
    const RECT client = classic::ClientRect(hwnd());
    // The cap on lines keeps the product in WheelPixels within an int even for the largest delta.
    const int pixels =
        WheelPixels(GET_WHEEL_DELTA_WPARAM(wParam), static_cast<int>(std::min<UINT>(lines, 100)),
                    Scale().Px(kLineStep), horizontal ? client.right : client.bottom, byPage,
                    wheelRemainder_[horizontal ? 1 : 0]);
    // A tilt's positive turn is to the right; a wheel's is up, or to the
    // left when Alt turns it to the horizontal bar.
    if (tilt)
        ScrollTo(position_.x + pixels, position_.y);
    else if (horizontal)
        ScrollTo(position_.x - pixels, position_.y);
    else
        ScrollTo(position_.x, position_.y - pixels);
}

void ScrollArea::EnsureVisible(HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    // Measured in the canvas, which moves with its controls, so the rectangle does not depend on
    // the scroll position and can be compared with it directly.
    MapWindowPoints(nullptr, canvas_->hwnd(), reinterpret_cast<POINT*>(&rect), 2);
    const RECT client = classic::ClientRect(hwnd());
    // Qt's rule: the margin shrinks to what the viewport leaves.
    const int marginX =
        std::min<int>(Scale().Px(kVisibleMargin), (client.right - (rect.right - rect.left)) / 2);
    // A control 340 high in a client of 400 gets 30 rather than 50. One higher than the client
    // gives a negative margin, which counts as 0 below.
    const int marginY =
        std::min<int>(Scale().Px(kVisibleMargin), (client.bottom - (rect.bottom - rect.top)) / 2);
    int x = position_.x;
    int y = position_.y;
    // At position 0 in a client 600 wide, a control from 700 to 800 with a margin of 50 needs 850
    // in view, so x becomes 250.
    if (rect.left - std::max(0, marginX) < x)
        x = rect.left - std::max(0, marginX);
    else if (rect.right + std::max(0, marginX) > x + client.right)
        x = rect.right + std::max(0, marginX) - client.right;
    if (rect.top - std::max(0, marginY) < y)
        y = rect.top - std::max(0, marginY);
    else if (rect.bottom + std::max(0, marginY) > y + client.bottom)
        y = rect.bottom + std::max(0, marginY) - client.bottom;
    // A margin reaching past the canvas's edge is cut off here by the clamp.
    ScrollTo(x, y);
}

void ScrollArea::Paint(HDC dc, const RECT& dirty) const { classic::Fill(dc, dirty, colour_); }

LRESULT ScrollArea::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            if (canvas_) Layout();
            return 0;
        case WM_HSCROLL:
            Scroll(SB_HORZ, wParam);
            return 0;
        case WM_VSCROLL:
            Scroll(SB_VERT, wParam);
            return 0;
        // Taken here always: the window forwards the wheel it gets to this
        // area, and a child's unused wheel comes up to it.
        case WM_MOUSEWHEEL:
            Wheel(false, wParam);
            return 0;
        case WM_MOUSEHWHEEL:
            Wheel(true, wParam);
            return 0;
        default:
            return ChildWindow::HandleMessage(message, wParam, lParam);
    }
}

}  // namespace win
