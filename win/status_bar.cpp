#include "win/status_bar.h"

#include <algorithm>
#include <utility>

#include "win/classic_look.h"
#include "win/console_font.h"

namespace win {

namespace {

constexpr wchar_t kClassName[] = L"DozatorStatusBar";
constexpr const design::StatusBar& kBar = design::kStatusBar;

void PaintSizeGrip(HDC dc, const RECT& grip) {
    const int cornerX = grip.right - 1;
    const int cornerY = grip.bottom - 1;
    for (const design::GripLine& line : design::kSizeGrip) {
        const COLORREF colour =
            classic::Colour(line.highlight ? design::kHighlight : design::kShadow);
        // From `distance` left of the corner to `distance` above it, both
        // ends included.
        for (int step = 0; step <= line.distance; ++step)
            SetPixelV(dc, cornerX - line.distance + step, cornerY - step, colour);
    }
}

}  // namespace

StatusBar::StatusBar(HWND parent) : font_(ConsoleFont(kBar.font.pixelSize)) {
    Register(kClassName, 0, LoadCursorW(nullptr, IDC_ARROW));
    Create(kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, kBar.height,
           parent);
}

void StatusBar::SetPartText(int index, std::wstring text) {
    if (index < 0 || index >= kPartCount) return;
    auto& current = texts_[static_cast<std::size_t>(index)];
    if (current == text) return;
    current = std::move(text);
    const RECT part = PartRect(index);
    const RECT client = classic::ClientRect(hwnd());
    RECT visible{};
    if (IntersectRect(&visible, &part, &client)) InvalidateRect(hwnd(), &visible, FALSE);
}

RECT StatusBar::PartRect(int index) const {
    if (index < 0 || index >= kPartCount) return {};
    const RECT client = classic::ClientRect(hwnd());
    int previousEdge = 0;
    for (int i = 0; i < index; ++i) previousEdge += kBar.partWidths[static_cast<std::size_t>(i)];
    const int left = index == 0 ? 0 : previousEdge + kBar.partGap;
    const int right = index == kPartCount - 1
                          ? client.right
                          : previousEdge + kBar.partWidths[static_cast<std::size_t>(index)];
    return {left, kBar.partTop, std::max(left, right), client.bottom};
}

RECT StatusBar::GripRect() const {
    const RECT client = classic::ClientRect(hwnd());
    return {client.right - kBar.gripSize, client.bottom - kBar.gripSize, client.right,
            client.bottom};
}

void StatusBar::Paint(HDC dc, const RECT&) const {
    const RECT client = classic::ClientRect(hwnd());
    classic::Fill(dc, client, classic::Colour(design::kButtonFace));
    const HGDIOBJ was = SelectObject(dc, font_);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, classic::Colour(design::kStatusText));
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    for (int i = 0; i < kPartCount; ++i) {
        const RECT part = PartRect(i);
        if (part.right <= part.left || part.left >= client.right) continue;
        classic::PaintBevelRing(dc, part, 0, 1, false);
        const RECT inside{part.left + 1, part.top + 1, part.right - 1, part.bottom - 1};
        const std::wstring& text = texts_[static_cast<std::size_t>(i)];
        if (text.empty() || inside.right <= inside.left) continue;
        const int y = inside.top + (inside.bottom - inside.top - metrics.tmHeight) / 2;
        // ETO_IGNORELANGUAGE: every character in the order it is stored,
        // whatever its direction, as the console's bar shows it.
        ExtTextOutW(dc, inside.left + kBar.textMargin, y, ETO_CLIPPED | ETO_IGNORELANGUAGE, &inside,
                    text.data(), static_cast<UINT>(text.size()), nullptr);
    }
    SelectObject(dc, was);
    PaintSizeGrip(dc, GripRect());
}

LRESULT StatusBar::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            // Part edges and the grip move with the right edge.
            InvalidateRect(hwnd(), nullptr, FALSE);
            return 0;
        case WM_NCHITTEST: {
            // The grip is the window's: it answers the hit test there.
            POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ScreenToClient(hwnd(), &at);
            const RECT grip = GripRect();
            if (PtInRect(&grip, at)) return HTTRANSPARENT;
            break;
        }
        default:
            break;
    }
    return ChildWindow::HandleMessage(message, wParam, lParam);
}

}  // namespace win
