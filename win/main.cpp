// The program's entry: the one window, shown as the system asks within
// what the console honours, and the message loop until the window closes.
// The command line is ignored; nothing is read from or written to a file
// or the registry.
#include <windows.h>

#include "win/frm_main.h"

namespace {

// An unhandled fault ends the program with the fault's code: without this
// filter, Wine sometimes ends such a process with exit code 0.
LONG WINAPI EndWithFaultCode(EXCEPTION_POINTERS* fault) {
    TerminateProcess(GetCurrentProcess(),
                     fault && fault->ExceptionRecord ? fault->ExceptionRecord->ExceptionCode : 1);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

win::TFrmMain* FrmMain = nullptr;

extern "C" int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    SetUnhandledExceptionFilter(EndWithFaultCode);
    win::TFrmMain window;
    FrmMain = &window;
    ShowWindow(window.hwnd(), SW_SHOWNORMAL);
    if (const int shown = win::StartupShowCommand(showCommand); shown != SW_SHOWNORMAL)
        ShowWindow(window.hwnd(), shown);
    UpdateWindow(window.hwnd());
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    FrmMain = nullptr;
    return static_cast<int>(message.wParam);
}
