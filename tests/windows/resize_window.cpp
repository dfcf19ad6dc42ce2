// resize_window.exe WIDTH HEIGHT: gives the console's window a client area
// of that size through Windows itself (SetWindowPos), for the wheel test:
// under Wine 10 (Debian 13) with no window manager the X side's resize left
// the window as it was (nothing scrolled), where Wine 8 takes it.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: resize_window.exe WIDTH HEIGHT\n", stderr);
        return 2;
    }
    const std::wstring caption = std::wstring(61, L' ') + L"= Д О З А Т О Р =";
    HWND window = nullptr;
    for (int tries = 0; tries < 100 && !window; ++tries) {
        window = FindWindowW(nullptr, caption.c_str());
        if (!window) Sleep(100);
    }
    if (!window) {
        std::fputs("resize_window: no window with the console's caption\n", stderr);
        return 1;
    }
    // The client area that size, as the X side's resize gives it.
    RECT outer{0, 0, _wtoi(argv[1]), _wtoi(argv[2])};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    if (!SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE)) {
        std::fputs("resize_window: SetWindowPos failed\n", stderr);
        return 1;
    }
    return 0;
}
