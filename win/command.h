// A command: a push button drawn as a console panel. Given with a left
// press and release inside it, or with Space, Enter or keypad Enter while
// it has the keyboard focus, which it takes from Tab alone, never from a
// click. Where it differs from a stock Win32 button:
//  - a key gives the command when pressed, once per press: a held key's
//    repeats give nothing;
//  - modified keys, arrows, Escape and the rest do nothing;
//  - a double click is one click (the second press of it is no press);
//  - the focus cue shows only once the window's keyboard cues are on
//    (WM_CHANGEUISTATE: after the keyboard has been used);
//  - disabled, it is painted exactly as enabled, and deaf.
#pragma once

#include <functional>
#include <string>

#include "design/console.h"
#include "win/child_window.h"

namespace win {

class Command : public ChildWindow {
public:
    Command(HWND parent, const design::Control& design);

    void SetInnerBevel(design::Bevel bevel);
    void SetEnabled(bool enabled);
    bool Enabled() const { return IsWindowEnabled(hwnd()) != FALSE; }
    const std::wstring& Caption() const { return caption_; }

    // Runs when the command is given.
    std::function<void()> onClick;
    // Runs for Tab and Shift+Tab pressed while the command has the focus.
    std::function<void(bool forward)> onTab;

    // Whether a key press gives the command: Space, Enter or keypad Enter,
    // no Shift, Ctrl or Alt held, and not a repeat of a held key.
    static bool GivesCommand(WPARAM key, LPARAM keyData, bool modifierHeld);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc, const RECT& dirty) const override;

private:
    void Click();

    classic::Face face_;
    int fontSize_;  // logical pixels
    std::wstring caption_;
    bool pressed_ = false;  // a left press inside, not yet released
};

// Whether Shift, Ctrl or Alt is held now.
bool ModifierHeld();

}  // namespace win
