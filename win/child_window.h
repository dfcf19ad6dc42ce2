// The base of the console's window classes: one Win32 window class per
// control kind, each window bound to its C++ object, which handles its
// messages. The object owns nothing of the window's lifetime: the parent
// destroys its child windows, and the window forgets its object then.
// Painting is the base's: every window paints each of its pixels itself
// (no background erase) through Paint, for WM_PAINT and WM_PRINTCLIENT.
#pragma once

#include <windows.h>

#include "win/classic_look.h"

namespace win {

class ChildWindow {
public:
    ChildWindow() = default;
    ChildWindow(const ChildWindow&) = delete;
    ChildWindow& operator=(const ChildWindow&) = delete;
    virtual ~ChildWindow();

    HWND hwnd() const { return hwnd_; }

    // Places the window at `rect`, in the design's logical pixels from the
    // client area's origin, at `dpi`; `parentOrigin` is where its parent
    // lies in the same pixels.
    void Place(const RECT& rect, POINT parentOrigin, int dpi);
    // The DPI the window paints at.
    void SetDpi(int dpi);
    POINT LogicalOrigin() const { return logicalOrigin_; }

protected:
    // Registers the class once per process; every class shares WindowProc.
    // A class with an icon takes the program's icon resource `icon`.
    static void Register(const wchar_t* className, UINT style, HCURSOR cursor, int icon = 0);

    // Creates the window of `className` bound to this object.
    void Create(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, int x,
                int y, int width, int height, HWND parent);

    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Paints the window into `dc` in its client coordinates; `dirty` is the
    // part that needs it (the system clips to it). A window its children
    // cover paints nothing.
    virtual void Paint(HDC dc, const RECT& dirty) const;

    // The window's logical pixels on its device, and its logical size.
    classic::Scaler Scale() const;
    RECT LogicalBounds() const { return {0, 0, logicalSize_.cx, logicalSize_.cy}; }

private:
    // A failure while painting is reported once per window, to the
    // debugger output; the window stays as far as it was painted and the
    // program goes on.
    void PaintSafely(HDC dc, const RECT& dirty);
    void ReportPaintFailure(const char* what);

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = nullptr;
    bool paintFailureReported_ = false;
    int dpi_ = USER_DEFAULT_SCREEN_DPI;
    POINT logicalOrigin_{0, 0};
    SIZE logicalSize_{0, 0};
};

}  // namespace win
