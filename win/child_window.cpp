/*
 * Binds Win32 windows to C++ objects. Create passes the object to CreateWindowExW, WindowProc
 * stores it in GWLP_USERDATA at WM_NCCREATE, and from then on messages go to the virtual
 * HandleMessage. Register has to run before Create for a class name, since that is what makes
 * WindowProc its procedure. Painting goes through PaintSafely to the derived Paint, which scales
 * by the DPI and origin that Place and SetDpi keep.
 */
#include "win/child_window.h"

#include <exception>
#include <string>

#include "win/text.h"

namespace win {

namespace {

// A child's unused tilt goes up to its parent, as Windows' DefWindowProc
// sends it (and a wheel). Wine 8's DefWindowProc passes the wheel up but
// drops the tilt (WM_MOUSEHWHEEL) of a child.
LRESULT PassTiltToParent(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // GetParent also returns the owner of a popup window, so the WS_CHILD test keeps a tilt from
    // being sent to an owner.
    const HWND parent = GetParent(hwnd);
    if ((GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) && parent)
        return SendMessageW(parent, WM_MOUSEHWHEEL, wParam, lParam);
    return DefWindowProcW(hwnd, WM_MOUSEHWHEEL, wParam, lParam);
}

}  // namespace

ChildWindow::~ChildWindow() {
    // Messages the window still gets while its parent destroys it reach
    // DefWindowProc alone.
    if (hwnd_ && IsWindow(hwnd_)) SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
}

void ChildWindow::Register(const wchar_t* className, UINT style, HCURSOR cursor, int icon) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A class name already registered keeps the style, cursor and icon of its first registration;
    // those given here are then ignored.
    if (GetClassInfoExW(GetModuleHandleW(nullptr), className, &existing)) return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = cursor;
    if (icon != 0) {
        const HINSTANCE module = GetModuleHandleW(nullptr);
        windowClass.hIcon = static_cast<HICON>(
            LoadImageW(module, MAKEINTRESOURCEW(icon), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                       GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
        windowClass.hIconSm = static_cast<HICON>(
            LoadImageW(module, MAKEINTRESOURCEW(icon), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                       GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    }
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
}

void ChildWindow::Create(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle,
                         int x, int y, int width, int height, HWND parent) {
    // CreateWindowExW sends messages before it returns, so the size is stored first. hwnd_ is set
    // by WindowProc during that call, which is why the return value is not kept.
    logicalSize_ = {width, height};
    CreateWindowExW(exStyle, className, text, style, x, y, width, height, parent, nullptr,
                    GetModuleHandleW(nullptr), this);
}

void ChildWindow::Place(const RECT& rect, POINT parentOrigin, int dpi) {
    dpi_ = dpi;
    logicalOrigin_ = {rect.left, rect.top};
    logicalSize_ = {rect.right - rect.left, rect.bottom - rect.top};
    // The edges are scaled from the client area's origin and then subtracted, rather than scaling
    // the distance to the parent. At 144 DPI a parent at 1 and a child at 2 map to 2 and 3, so the
    // child lies 1 pixel in; scaling the distance of 1 alone would give 2 and open a gap.
    const classic::Scaler parent{Scale().dpi, parentOrigin};
    const RECT device = parent.Device(rect.left - parentOrigin.x, rect.top - parentOrigin.y,
                                      logicalSize_.cx, logicalSize_.cy);
    SetWindowPos(hwnd_, nullptr, device.left, device.top, device.right - device.left,
                 device.bottom - device.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // A new DPI or origin can change how lines round even when the window keeps its device size,
    // so the whole window is repainted.
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void ChildWindow::SetDpi(int dpi) {
    if (dpi == dpi_) return;
    dpi_ = dpi;
    InvalidateRect(hwnd_, nullptr, FALSE);
}

classic::Scaler ChildWindow::Scale() const { return {dpi_, logicalOrigin_}; }

LRESULT ChildWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return 1;  // Paint covers every pixel
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            const HDC dc = BeginPaint(hwnd_, &paint);
            if (dc)
                PaintSafely(dc, paint.rcPaint);
            else
                ReportPaintFailure("no device context");
            // Reached after a failed Paint too, because PaintSafely lets no exception out;
            // BeginPaint and EndPaint stay paired.
            EndPaint(hwnd_, &paint);
            return 0;
        }
        case WM_PRINTCLIENT: {
            RECT client{};
            // The caller's DC comes without an update region, so the whole client area counts as
            // dirty.
            GetClientRect(hwnd_, &client);
            PaintSafely(reinterpret_cast<HDC>(wParam), client);
            return 0;
        }
        case WM_MOUSEHWHEEL:
            return PassTiltToParent(hwnd_, wParam, lParam);
        default:
            return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

void ChildWindow::Paint(HDC, const RECT&) const {}

void ChildWindow::PaintSafely(HDC dc, const RECT& dirty) {
    // No exception may cross the system's frames back into the message
    // loop.
    try {
        Paint(dc, dirty);
    } catch (const std::exception& error) {
        ReportPaintFailure(error.what());
    } catch (...) {
        ReportPaintFailure("unknown error");
    }
}

void ChildWindow::ReportPaintFailure(const char* what) {
    if (paintFailureReported_) return;
    paintFailureReported_ = true;
    wchar_t className[64] = L"";
    GetClassNameW(hwnd_, className, static_cast<int>(std::size(className)));
    const std::wstring report =
        std::wstring(L"dozator: painting ") + className + L" failed: " + Wide(what) + L"\n";
    OutputDebugStringW(report.c_str());
}

LRESULT CALLBACK ChildWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<ChildWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<ChildWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // No object is bound before WM_NCCREATE, or once the object or the window has let go of the
    // other.
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The binding is cut first, so a message sent while this one is handled gets default
        // handling. hwnd_ stays valid for HandleMessage and is cleared after it, so an override
        // must not delete its object here.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        const LRESULT result = self->HandleMessage(message, wParam, lParam);
        self->hwnd_ = nullptr;
        return result;
    }
    return self->HandleMessage(message, wParam, lParam);
}

}  // namespace win
