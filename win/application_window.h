// The program's own hidden application window, as the console's original
// toolkit has one: it carries the taskbar button and owns the operator
// window, so the button shows the program file's name rather than the
// window's caption. It is shown at no size (a window the system never
// shows has no button) and hands activation, minimising, restoring and
// closing on to the window it owns.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "win/child_window.h"

namespace win {

// The name the taskbar button shows for the program file at `path`: the
// file's name without its directory and without everything from its first
// point on, its first letter unchanged and the rest in lower case
// ("Dozator.EXE" gives "Dozator").
std::wstring ApplicationTitle(std::wstring_view path);

class ApplicationWindow : public ChildWindow {
public:
    // Creates the window shown at no size, titled by the running program's
    // file name.
    ApplicationWindow();
    ~ApplicationWindow() override;

    // The window the button stands for: activation, minimise, restore and
    // close go to it.
    void SetMainWindow(HWND main) { main_ = main; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void RestoreMain();

    HWND main_ = nullptr;
};

}  // namespace win
