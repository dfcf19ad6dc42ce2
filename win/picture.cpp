#include "win/picture.h"

#include <algorithm>

#include "win/classic_look.h"

namespace win {

namespace {
constexpr wchar_t kClassName[] = L"DozatorPicture";
}

Picture::Picture(HWND parent, const design::Control& design)
    : bitmap_(artwork::Picture(design.picture)) {
    Register(kClassName, 0, LoadCursorW(nullptr, IDC_ARROW));
    const design::Rect& r = design.rect;
    Create(kClassName, L"", WS_CHILD | WS_CLIPSIBLINGS | (design.visible ? WS_VISIBLE : 0), 0,
           r.left, r.top, r.width, r.height, parent);
}

void Picture::SetShown(bool shown) {
    if ((IsWindowVisible(hwnd()) != FALSE) != shown)
        ShowWindow(hwnd(), shown ? SW_SHOWNA : SW_HIDE);
}

void Picture::Paint(HDC dc, const RECT&) const {
    const RECT client = classic::ClientRect(hwnd());
    const int width = bitmap_ ? std::min<int>(bitmap_->width, client.right) : 0;
    const int height = bitmap_ ? std::min<int>(bitmap_->height, client.bottom) : 0;
    if (width < client.right || height < client.bottom) {
        // The parent shows through where the picture does not reach: it
        // paints itself into this DC, shifted to this control's place.
        const int saved = SaveDC(dc);
        ExcludeClipRect(dc, 0, 0, width, height);
        const HWND parent = GetParent(hwnd());
        POINT origin{0, 0};
        MapWindowPoints(hwnd(), parent, &origin, 1);
        SetViewportOrgEx(dc, -origin.x, -origin.y, nullptr);
        SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        RestoreDC(dc, saved);
    }
    if (!bitmap_) return;
    // The whole picture; the window clips it to the control.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = bitmap_->width;
    info.bmiHeader.biHeight = -bitmap_->height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bitmap_->bitsPerPixel);
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(bitmap_->width),
                      static_cast<DWORD>(bitmap_->height), 0, 0, 0,
                      static_cast<UINT>(bitmap_->height), bitmap_->bits, &info, DIB_RGB_COLORS);
}

}  // namespace win
