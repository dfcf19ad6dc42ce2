// An unhandled fault ends the program with the fault's code, never 0, and
// at once (no crash dialog waits): each case faults in a child process with
// the program's own filter installed.
#include "win/fault_exit.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

void WriteThroughNull() {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

// A fault of the program's own making, with a code no system fault has.
constexpr DWORD kOwnFault = 0xE0D0A701;

void RaiseOwnFault() { RaiseException(kOwnFault, EXCEPTION_NONCONTINUABLE, 0, nullptr); }

// A fault inside a window procedure, reached from the message loop as the
// program's faults are: 64-bit Windows may swallow an exception raised
// there unless the filter ends the process first.
LRESULT CALLBACK FaultingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) WriteThroughNull();
    return DefWindowProcW(window, message, wParam, lParam);
}

void FaultInWindowProcedure() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = FaultingProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"DozatorFaultingWindow";
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0,
                                        HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
    if (!window) return;  // the death test then reports that it did not die
    PostMessageW(window, WM_APP, 0, 0);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
}

TEST(FaultExitDeathTest, AnUnhandledFaultEndsWithItsCode) {
    const struct {
        const char* name;
        void (*fault)();
        DWORD code;
    } cases[] = {
        {"access violation", WriteThroughNull, EXCEPTION_ACCESS_VIOLATION},
        {"raised exception", RaiseOwnFault, kOwnFault},
        {"access violation in a window procedure", FaultInWindowProcedure,
         EXCEPTION_ACCESS_VIOLATION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                win::EndWithFaultCodeOnCrash();
                c.fault();
            },
            testing::ExitedWithCode(static_cast<int>(c.code)), "");
    }
}

}  // namespace
