/*
 * Paints the bar from part texts held here and from the design's metrics. Part edges are worked
 * out in logical pixels, then scaled to the device; painting and the invalidation in SetPartText
 * both take them from PartRect, so a changed text repaints the area it is drawn in. Nothing about
 * the layout is stored: widths and origin are read from the window at each use, so a resize needs
 * only a repaint.
 */
#include "win/status_bar.h"

#include <algorithm>
#include <utility>

#include "win/classic_look.h"
#include "win/console_font.h"

namespace win {

namespace {

constexpr wchar_t kClassName[] = L"DozatorStatusBar";
constexpr const design::StatusBar& kBar = design::kStatusBar;

// For a distance of 3 a line is four squares, rising from three columns left of the corner to
// three rows above it.
void PaintSizeGrip(HDC dc, const classic::Scaler& scale, int logicalWidth) {
    const int cornerX = logicalWidth - 1;
    const int cornerY = kBar.height - 1;
    for (const design::GripLine& line : design::kSizeGrip) {
        const COLORREF colour =
            classic::Colour(line.highlight ? design::kHighlight : design::kShadow);
        // From `distance` left of the corner to `distance` above it, both
        // ends included, each logical pixel on the device's.
        for (int step = 0; step <= line.distance; ++step)
            classic::Fill(dc, scale.Device(cornerX - line.distance + step, cornerY - step, 1, 1),
                          colour);
    }
}

// Puts the previous font back, so Paint can measure in one font while another is selected.
int TextWidth(HDC dc, HFONT font, std::wstring_view text) {
    const HGDIOBJ was = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc, was);
    return size.cx;
}

}  // namespace

std::wstring WithoutDirectionMarks(std::wstring_view text) {
    auto isMark = [](wchar_t c) {
        // All the marks are single UTF-16 units, so testing unit by unit is enough and surrogate
        // pairs pass through whole.
        return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
               (c >= 0x2066 && c <= 0x2069);
    };
    std::wstring kept;
    for (wchar_t c : text)
        if (!isMark(c)) kept.push_back(c);
    return kept;
}

// For a room of 100, widths of 110 and 95 choose the outline face. With 110 and 105 neither fits,
// and the console's face is kept for the caller to clip.
HFONT FontThatFits(HDC dc, std::wstring_view text, int room, HFONT console, HFONT scalable) {
    if (console == scalable || TextWidth(dc, console, text) <= room) return console;
    return TextWidth(dc, scalable, text) <= room ? scalable : console;
}

StatusBar::StatusBar(HWND parent) {
    Register(kClassName, 0, LoadCursorW(nullptr, IDC_ARROW));
    Create(kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, kBar.height,
           parent);
}

// Scaled from origin 0 and without a window, so it can be asked before a bar exists.
int StatusBar::Height(int dpi) { return classic::Scaler{dpi, {0, 0}}.Px(kBar.height); }

void StatusBar::SetPartText(int index, std::wstring text) {
    // An index out of range is ignored here, whereas PartText throws for it.
    if (index < 0 || index >= kPartCount) return;
    auto& current = texts_[static_cast<std::size_t>(index)];
    if (current == text) return;
    current = std::move(text);
    const RECT part = PartRect(index);
    const RECT client = classic::ClientRect(hwnd());
    RECT visible{};
    // A part wholly past the edge keeps its new text without a repaint; it shows once the bar is
    // widened.
    if (IntersectRect(&visible, &part, &client)) InvalidateRect(hwnd(), &visible, FALSE);
}

classic::Scaler StatusBar::BarScale() const {
    classic::Scaler scale = Scale();
    POINT top{0, 0};
    MapWindowPoints(hwnd(), GetParent(hwnd()), &top, 1);
    // At 144 DPI a bar whose top is at device row 900 of its parent starts at logical row 600.
    scale.origin = {0, MulDiv(top.y, USER_DEFAULT_SCREEN_DPI, scale.dpi)};
    return scale;
}

int StatusBar::LogicalWidth() const {
    return MulDiv(classic::ClientRect(hwnd()).right, USER_DEFAULT_SCREEN_DPI, Scale().dpi);
}

// The gap comes out of the part's own width: with widths of 100 and 50 and a gap of 2, a second
// part that is not the last runs from 102 to 150.
RECT StatusBar::LogicalPartRect(int index) const {
    if (index < 0 || index >= kPartCount) return {};
    int previousEdge = 0;
    for (int i = 0; i < index; ++i) previousEdge += kBar.partWidths[static_cast<std::size_t>(i)];
    const int left = index == 0 ? 0 : previousEdge + kBar.partGap;
    const int right = index == kPartCount - 1
                          ? LogicalWidth()
                          : previousEdge + kBar.partWidths[static_cast<std::size_t>(index)];
    // On a bar too narrow to reach the last part, its right edge would fall left of its left one.
    // It becomes empty instead, which PartRect and Paint test for.
    return {left, kBar.partTop, std::max(left, right), kBar.height};
}

RECT StatusBar::PartRect(int index) const {
    const RECT logical = LogicalPartRect(index);
    if (logical.right <= logical.left) return {};
    const RECT client = classic::ClientRect(hwnd());
    RECT part = BarScale().Device(logical.left, logical.top, logical.right - logical.left,
                                  logical.bottom - logical.top);
    // The bottom, and the last part's right edge, come from the client itself: scaling to logical
    // pixels and back can round them a pixel off.
    part.bottom = client.bottom;
    if (index == kPartCount - 1) part.right = std::max(part.left, client.right);
    return part;
}

RECT StatusBar::GripRect() const {
    const RECT client = classic::ClientRect(hwnd());
    const int size = Scale().Px(kBar.gripSize);
    return {client.right - size, client.bottom - size, client.right, client.bottom};
}

void StatusBar::Paint(HDC dc, const RECT&) const {
    const classic::Scaler scale = BarScale();
    const RECT client = classic::ClientRect(hwnd());
    classic::Fill(dc, client, classic::Colour(design::kButtonFace));
    const int fontSize = scale.Px(kBar.font.pixelSize);
    const HFONT console = ConsoleFont(fontSize, scale.dpi);
    const HGDIOBJ was = SelectObject(dc, console);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, classic::Colour(design::kStatusText));
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const int logicalWidth = LogicalWidth();
    for (int i = 0; i < kPartCount; ++i) {
        const RECT logical = LogicalPartRect(i);
        // Only the last part's right edge follows the bar's width, so the others need the second
        // test to be left out when they start past the edge.
        if (logical.right <= logical.left || logical.left >= logicalWidth) continue;
        classic::PaintBevelRing(dc, scale, logical, 0, 1, false);
        const RECT part = PartRect(i);
        const int ring = scale.Px(1);
        const RECT inside{part.left + ring, part.top + ring, part.right - ring, part.bottom - ring};
        const std::wstring& text = texts_[static_cast<std::size_t>(i)];
        if (text.empty() || inside.right <= inside.left) continue;
        const int x = inside.left + scale.Px(kBar.textMargin);
        // Selected anew for each part, so that an outline face chosen for one does not carry over
        // to the next. The room runs from the text's start to the inner edge of the bevel.
        SelectObject(
            dc, FontThatFits(dc, text, inside.right - x, console, ScalableConsoleFont(fontSize)));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        // Uses the metrics of the font just selected: a height of 13 in 17 rows starts 2 rows
        // down.
        const int y = inside.top + (inside.bottom - inside.top - metrics.tmHeight) / 2;
        // Only the drawn copy loses its marks; PartText still returns the text as it was set.
        const std::wstring drawn = WithoutDirectionMarks(text);
        ExtTextOutW(dc, x, y, ETO_CLIPPED, &inside, drawn.data(), static_cast<UINT>(drawn.size()),
                    nullptr);
    }
    SelectObject(dc, was);
    // Drawn last, because the last part runs under the corner and would cover the ridges.
    PaintSizeGrip(dc, scale, logicalWidth);
}

LRESULT StatusBar::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            // Part edges and the grip move with the right edge.
            InvalidateRect(hwnd(), nullptr, FALSE);
            return 0;
        // The position is in screen coordinates, which are negative on a monitor left of or above
        // the primary one. Without the cast to short, -100 would be read as 65436.
        case WM_NCHITTEST: {
            // The grip is the window's: it answers the hit test there.
            POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ScreenToClient(hwnd(), &at);
            const RECT grip = GripRect();
            // Passes the hit test on to the window underneath, which works only between windows of
            // the same thread.
            if (PtInRect(&grip, at)) return HTTRANSPARENT;
            break;
        }
        default:
            break;
    }
    return ChildWindow::HandleMessage(message, wParam, lParam);
}

}  // namespace win
