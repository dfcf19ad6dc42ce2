/*
 * Implements a push button that runs onClick from the mouse or the keyboard. A mouse press sets
 * pressed_ and takes the capture, and the release gives the command only if it lands inside the
 * window; Space and Enter give it on key down. Both paths end in Click, while Tab goes to onTab.
 * Painting hands the stored face and caption to classic::PaintFace.
 */
#include "win/command.h"

#include "win/console_font.h"
#include "win/text.h"

namespace win {

namespace {

constexpr wchar_t kClassName[] = L"DozatorCommand";

// Bit 30 of a key message's data: the key was already down.
constexpr LPARAM kPreviousKeyState = LPARAM{1} << 30;

}  // namespace

bool ModifierHeld() {
    // GetKeyState returns a negative value for a key that is down, and the combined value is
    // negative as soon as one of the three is.
    return (GetKeyState(VK_SHIFT) | GetKeyState(VK_CONTROL) | GetKeyState(VK_MENU)) < 0;
}

bool Command::GivesCommand(WPARAM key, LPARAM keyData, bool modifierHeld) {
    if (key != VK_SPACE && key != VK_RETURN) return false;
    // Auto-repeat sends further key-down messages with bit 30 set, so holding the key gives the
    // command once.
    return !modifierHeld && (keyData & kPreviousKeyState) == 0;
}

Command::Command(HWND parent, const design::Control& design)
    : face_{design.bevelWidth, design.inner, classic::Colour(design.color),
            classic::Colour(design.fontColor)},
      fontSize_(design.font.pixelSize),
      caption_(Wide(design.caption)) {
    // CS_DBLCLKS: the second press of a double click comes as its own
    // message, which gives nothing.
    Register(kClassName, CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW));
    const design::Rect& r = design.rect;
    // The rectangle goes in as unscaled logical pixels; Place later moves the window to device
    // pixels.
    Create(kClassName, caption_.c_str(),
           WS_CHILD | WS_CLIPSIBLINGS | (design.visible ? WS_VISIBLE : 0) |
               (design.enabled ? 0 : WS_DISABLED),
           0, r.left, r.top, r.width, r.height, parent);
}

void Command::SetInnerBevel(design::Bevel bevel) {
    if (face_.inner == bevel) return;
    face_.inner = bevel;
    InvalidateRect(hwnd(), nullptr, FALSE);
}

void Command::SetEnabled(bool enabled) {
    if (Enabled() == enabled) return;
    // EnableWindow sends WM_ENABLE before it returns, and that handler drops a press in progress.
    EnableWindow(hwnd(), enabled);
}

void Command::Click() {
    if (onClick) onClick();
}

void Command::Paint(HDC dc, const RECT&) const {
    const bool cue =
        GetFocus() == hwnd() && (SendMessageW(hwnd(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0;
    const classic::Scaler scale = Scale();
    classic::PaintFace(dc, scale, LogicalBounds(), face_,
                       ConsoleFont(scale.Px(fontSize_), scale.dpi), caption_, cue);
}

LRESULT Command::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
            // The press is the command's own; the focus stays where it is.
            pressed_ = true;
            // With the capture, the release arrives here even when the pointer has left the
            // window.
            SetCapture(hwnd());
            return 0;
        case WM_LBUTTONDBLCLK:
            // pressed_ stays false, so the release that follows gives nothing either.
            return 0;
        case WM_LBUTTONUP: {
            if (!pressed_) return 0;
            // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED straight back to this
            // window. The test inside the client area then decides alone, and Click runs with the
            // press already over.
            pressed_ = false;
            if (GetCapture() == hwnd()) ReleaseCapture();
            // Captured coordinates can be negative. The casts keep the sign: 0xFFFE becomes -2
            // rather than 65534.
            const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            const RECT client = classic::ClientRect(hwnd());
            if (PtInRect(&client, at)) Click();
            return 0;
        }
        case WM_CAPTURECHANGED:
        case WM_CANCELMODE:
            pressed_ = false;
            break;
        case WM_ENABLE:
            // A press made before the command was disabled is forgotten.
            if (!wParam) {
                pressed_ = false;
                if (GetCapture() == hwnd()) ReleaseCapture();
            }
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_UPDATEUISTATE:
            // This only marks the window; the painting comes later, once the base has passed a UI
            // state change to DefWindowProcW and Paint can query the new state.
            InvalidateRect(hwnd(), nullptr, FALSE);
            break;
        case WM_GETDLGCODE:
            // Asks a dialog-style message loop to leave these keys to the window, so that Tab and
            // Enter reach WM_KEYDOWN.
            return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
        case WM_KEYDOWN:
            if (wParam == VK_TAB) {
                const bool control = (GetKeyState(VK_CONTROL) | GetKeyState(VK_MENU)) < 0;
                // Passes true for Tab alone and false with Shift. With Ctrl or Alt held, Tab is
                // swallowed.
                if (!control && onTab) onTab(GetKeyState(VK_SHIFT) >= 0);
                return 0;
            }
            if (GivesCommand(wParam, lParam, ModifierHeld())) Click();
            return 0;
        case WM_KEYUP:
        case WM_CHAR:
            return 0;
        default:
            break;
    }
    return ChildWindow::HandleMessage(message, wParam, lParam);
}

}  // namespace win
