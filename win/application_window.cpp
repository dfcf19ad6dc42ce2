#include "win/application_window.h"

#include <vector>

namespace win {

namespace {

constexpr wchar_t kClassName[] = L"TApplication";
constexpr int kIconResource = 1;  // dozator.rc
// Posted to itself: the operator window is restored once the activation
// that asked for it is over.
constexpr UINT kRestoreMain = WM_APP;

std::wstring ModulePath() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) return std::wstring(path.data(), length);
        path.resize(path.size() * 2);
    }
}

}  // namespace

std::wstring ApplicationTitle(std::wstring_view path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    std::wstring_view name = slash == std::wstring_view::npos ? path : path.substr(slash + 1);
    name = name.substr(0, name.find(L'.'));
    std::wstring title(name);
    if (title.size() > 1) CharLowerBuffW(title.data() + 1, static_cast<DWORD>(title.size() - 1));
    return title;
}

ApplicationWindow::ApplicationWindow() {
    Register(kClassName, 0, LoadCursorW(nullptr, IDC_ARROW), kIconResource);
    // Visible at no size: a hidden owner has no button. Created visible
    // rather than shown, so that the launcher's show command is left for
    // the operator window's first ShowWindow.
    Create(kClassName, ApplicationTitle(ModulePath()).c_str(), WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0,
           nullptr);
}

ApplicationWindow::~ApplicationWindow() {
    if (hwnd()) DestroyWindow(hwnd());
}

void ApplicationWindow::RestoreMain() {
    ShowWindow(main_, SW_RESTORE);
    SetForegroundWindow(main_);
}

LRESULT ApplicationWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool mainShown = main_ && IsWindowVisible(main_) && IsWindowEnabled(main_);
    switch (message) {
        case WM_ACTIVATE:
            // Its button pressed while the operator window is minimised:
            // the window comes back, as it does from its own button.
            if (LOWORD(wParam) != WA_INACTIVE && mainShown && IsIconic(main_))
                PostMessageW(hwnd(), kRestoreMain, 0, 0);
            break;
        case kRestoreMain:
            if (mainShown && IsIconic(main_)) RestoreMain();
            return 0;
        case WM_SETFOCUS:
            // Activated through its button: the keys belong to the operator
            // window; a minimised one takes them once restored.
            if (mainShown && !IsIconic(main_)) SetFocus(main_);
            return 0;
        case WM_SYSCOMMAND:
            if (!main_) break;
            switch (wParam & 0xFFF0) {
                case SC_MINIMIZE:
                    ShowWindow(main_, SW_MINIMIZE);
                    return 0;
                case SC_RESTORE:
                    RestoreMain();
                    return 0;
                case SC_CLOSE:
                    PostMessageW(main_, WM_CLOSE, 0, 0);
                    return 0;
                default:
                    break;
            }
            break;
        case WM_CLOSE:
            if (main_) PostMessageW(main_, WM_CLOSE, 0, 0);
            return 0;
        default:
            break;
    }
    return ChildWindow::HandleMessage(message, wParam, lParam);
}

}  // namespace win
