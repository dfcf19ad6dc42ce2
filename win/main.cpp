// The program's entry: the operator window, owned by the application window
// that carries the taskbar button, shown as the system asks within what the
// console honours, and the message loop until the window closes.
// The command line is ignored; nothing is read from or written to a file
// or the registry.
#include <objbase.h>
#include <windows.h>

#include "win/application_window.h"
#include "win/fault_exit.h"
#include "win/frm_main.h"

win::TFrmMain* FrmMain = nullptr;

extern "C" int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    win::EndWithFaultCodeOnCrash();
    // The window hands its accessible objects to other processes through
    // COM, which the thread must have joined.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The taskbar button is the application window's, named after the
    // program file; the operator window it owns has none of its own.
    win::ApplicationWindow application;
    win::TFrmMain window(win::TFrmMain::SystemClock, win::UserLocaleValue, application.hwnd());
    application.SetMainWindow(window.hwnd());
    FrmMain = &window;
    // Shown once in the honoured mode, so that "minimised without
    // activation" never activates the window first. Windows may replace a
    // process's first ShowWindow with the launcher's own show command; a
    // mode the console does not honour is then undone by the second call.
    const int shown = win::StartupShowCommand(showCommand);
    ShowWindow(window.hwnd(), shown);
    if (shown == SW_SHOWNORMAL) ShowWindow(window.hwnd(), SW_SHOWNORMAL);
    UpdateWindow(window.hwnd());
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    FrmMain = nullptr;
    if (SUCCEEDED(com)) CoUninitialize();
    return static_cast<int>(message.wParam);
}
