// The window's client above the status bar: a viewport with scroll bars
// around a canvas that holds the controls. The canvas is at least the
// controls' extent; a smaller viewport shows scroll bars.
#pragma once

#include <memory>

#include "win/child_window.h"

namespace win {

// One wheel message's scroll, in device pixels toward the start (up or
// left) for a positive `delta`, as Qt's scroll area takes a wheel: each
// notch (WHEEL_DELTA) scrolls `lines` line steps, a finer wheel's part of a
// notch is kept in `remainder` (1/WHEEL_DELTA pixels) until it makes a
// whole pixel and dropped when the wheel turns back; with `byPage` (Shift
// or Ctrl held) a notch scrolls a page; never more than a page at once.
int WheelPixels(int delta, int lines, int lineStep, int pageStep, bool byPage, int& remainder);

class Canvas : public ChildWindow {
public:
    Canvas(HWND parent, COLORREF colour);

protected:
    void Paint(HDC dc, const RECT& dirty) const override;

private:
    COLORREF colour_;
};

class ScrollArea : public ChildWindow {
public:
    ScrollArea(HWND parent, COLORREF colour, int contentWidth, int contentHeight);

    HWND canvas() const { return canvas_->hwnd(); }

    // Scrolls so that `child` (a window inside the canvas) is in view with
    // a margin round it where there is room, as the Linux desktop does.
    void EnsureVisible(HWND child);

    // The extent of the controls, in device pixels.
    void SetContentSize(int width, int height);

    // The scroll position.
    POINT Position() const { return position_; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc, const RECT& dirty) const override;

private:
    void Layout();
    void ScrollTo(int x, int y);
    void Scroll(int bar, WPARAM request);
    // WM_MOUSEWHEEL, or WM_MOUSEHWHEEL (`tilt`).
    void Wheel(bool tilt, WPARAM wParam);

    COLORREF colour_;
    int contentWidth_;
    int contentHeight_;
    POINT position_{0, 0};
    // The parts of a pixel the wheel has turned, per bar.
    int wheelRemainder_[2] = {0, 0};
    std::unique_ptr<Canvas> canvas_;
};

}  // namespace win
