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

namespace {

std::uint32_t PixelAt(const artwork::Bitmap& bitmap, int x, int y) {
    const int bytes = bitmap.bitsPerPixel / 8;
    const int stride = (bitmap.width * bytes + 3) / 4 * 4;
    const std::uint8_t* p = bitmap.bits + y * stride + x * bytes;
    return p[0] | (p[1] << 8) | (p[2] << 16);
}

// The source column or row that device pixel `at` (from the client's
// origin) shows of a picture whose logical edge lies at `logicalEdge`: the
// one under the device pixel's top-left corner, as the Linux desktop's
// toolkit enlarges a picture (Qt 6 at scale factor 1.5, matched pixel for
// pixel).
int SourceOf(int at, int logicalEdge, int dpi) {
    return static_cast<int>(at * static_cast<long long>(USER_DEFAULT_SCREEN_DPI) / dpi) -
           logicalEdge;
}

// The device pixel just past logical coordinate `logical`: ceiling.
int DeviceEnd(int logical, int dpi) {
    return static_cast<int>((logical * static_cast<long long>(dpi) + USER_DEFAULT_SCREEN_DPI - 1) /
                            USER_DEFAULT_SCREEN_DPI);
}

}  // namespace

const Picture::Scaled& Picture::ScaledPicture(const classic::Scaler& scale) const {
    if (scaled_.dpi == scale.dpi && scaled_.origin.x == scale.origin.x &&
        scaled_.origin.y == scale.origin.y)
        return scaled_;
    scaled_.dpi = scale.dpi;
    scaled_.origin = scale.origin;
    const int left = scale.Px(scale.origin.x);
    const int top = scale.Px(scale.origin.y);
    scaled_.width = DeviceEnd(scale.origin.x + bitmap_->width, scale.dpi) - left;
    scaled_.height = DeviceEnd(scale.origin.y + bitmap_->height, scale.dpi) - top;
    scaled_.pixels.resize(static_cast<std::size_t>(scaled_.width) * scaled_.height);
    std::vector<int> columns(static_cast<std::size_t>(scaled_.width));
    for (int x = 0; x < scaled_.width; ++x)
        columns[static_cast<std::size_t>(x)] =
            std::clamp(SourceOf(left + x, scale.origin.x, scale.dpi), 0, bitmap_->width - 1);
    for (int y = 0; y < scaled_.height; ++y) {
        const int row =
            std::clamp(SourceOf(top + y, scale.origin.y, scale.dpi), 0, bitmap_->height - 1);
        for (int x = 0; x < scaled_.width; ++x)
            scaled_.pixels[static_cast<std::size_t>(y) * scaled_.width + x] =
                PixelAt(*bitmap_, columns[static_cast<std::size_t>(x)], row);
    }
    return scaled_;
}

void Picture::Paint(HDC dc, const RECT&) const {
    const RECT client = classic::ClientRect(hwnd());
    const classic::Scaler scale = Scale();
    const Scaled* scaled =
        bitmap_ && scale.dpi != USER_DEFAULT_SCREEN_DPI ? &ScaledPicture(scale) : nullptr;
    const int pictureWidth = scaled ? scaled->width : bitmap_ ? bitmap_->width : 0;
    const int pictureHeight = scaled ? scaled->height : bitmap_ ? bitmap_->height : 0;
    const int width = std::min<int>(pictureWidth, client.right);
    const int height = std::min<int>(pictureHeight, client.bottom);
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
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biWidth = pictureWidth;
    info.bmiHeader.biHeight = -pictureHeight;  // top-down rows
    info.bmiHeader.biBitCount = static_cast<WORD>(scaled ? 32 : bitmap_->bitsPerPixel);
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(pictureWidth), static_cast<DWORD>(pictureHeight),
                      0, 0, 0, static_cast<UINT>(pictureHeight),
                      scaled ? static_cast<const void*>(scaled->pixels.data()) : bitmap_->bits,
                      &info, DIB_RGB_COLORS);
}

}  // namespace win
