// What assistive technology reads through MSAA (and UI Automation through
// its MSAA proxy): each control window answers WM_GETOBJECT with the
// system's own object for it (place, parent, children, navigation), its
// name, role, description, value, state and default action taken from the
// design's accessible names instead. Attached from outside by subclassing,
// so the control classes stay as they are.
//
// Changes are signalled with NotifyWinEvent when they happen, once each:
// a command's state when it is enabled or disabled, a picture's when it is
// shown or hidden, a readout's value when its text changes. The end of a
// motion is told as a system alert (EVENT_SYSTEM_ALERT) raised on the
// window's alert child, an object of the alert role named by the phrase:
// the event screen readers speak from MSAA; or, when the focus moves with
// it, as the new focus's description.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "design/console.h"

namespace win {

// How one window presents itself.
struct AccessibleFace {
    long role = 0;             // ROLE_SYSTEM_*; 0: the system's
    std::wstring name;         // empty: none
    std::wstring description;  // empty: none
    bool textIsValue = false;  // a readout: its window text is its value
    bool command = false;      // focusable, with a default action that gives it
    bool topLevel = false;     // the window itself: its frame too, and the alert child
};

// A control as the design presents it; a shape is left to the system
// (role 0).
AccessibleFace FaceOf(const design::Control& control);
// The window, named by its word rather than the spaced-out caption.
AccessibleFace WindowFace();

// The states a window with `face` reports.
long AccessibleState(const AccessibleFace& face, bool visible, bool enabled, bool focused);

// A command's default action, as a button's is called on a Russian system.
inline constexpr wchar_t kPressAction[] = L"Нажать";
// The window's child that carries the last phrase told.
inline constexpr long kAlertChild = 1000;

// Makes `hwnd` present `face`; `press` gives a command (run only while the
// window is enabled).
void MakeAccessible(HWND hwnd, AccessibleFace face, std::function<void()> press = {});

// Tells `phrase` as an alert of the top-level window `hwnd`, made
// accessible with WindowFace(); nothing for an empty phrase. For a phrase
// where the focus stays.
void RaiseAlert(HWND hwnd, std::wstring_view phrase);

// Makes `phrase` the description of the command `hwnd` (empty: its own
// again), with no event: set before the focus moves to it, the phrase is
// read after its name with the focus. An alert raised with a focus move
// would cut the focus speech off (NVDA cancels speech for an alert).
void TellWithFocus(HWND hwnd, std::wstring_view phrase);

}  // namespace win
