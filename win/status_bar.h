// The status bar, docked to the bottom of the window at full width and
// painted from the design's metrics: rows of bare face above the parts,
// each part sunken with plain text drawn strictly left to right, the last
// part running to the bar's end, and the size grip's ridges in the corner.
// The grip itself belongs to the window's frame: the window answers the
// hit test there, so dragging it resizes the window.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "design/console.h"
#include "win/child_window.h"

namespace win {

// `text` without its bidirectional marks and embeddings (LRM, RLM, ALM,
// LRE to RLO and PDF, the isolates): drawn through the system's script
// processing, which shapes Arabic and Persian time markers, the rest then
// keeps the order it is stored in (a date's right-to-left marks would put
// its year first), as the Linux desktop's bar shows it. The marks take no
// room; Wine 8 draws them as boxes.
std::wstring WithoutDirectionMarks(std::wstring_view text);

// The font a part's text is written in: the console's, unless the text
// would be cut short in it but not in the console's outline face, which is
// narrower than the design's bitmap face and as wide as the Linux
// desktop's (so the clock is whole wherever it is whole there).
HFONT FontThatFits(HDC dc, std::wstring_view text, int room, HFONT console, HFONT scalable);

class StatusBar : public ChildWindow {
public:
    static constexpr int kPartCount = static_cast<int>(design::kStatusBar.partWidths.size());

    explicit StatusBar(HWND parent);

    void SetPartText(int index, std::wstring text);
    const std::wstring& PartText(int index) const {
        return texts_.at(static_cast<std::size_t>(index));
    }

    // The part's rectangle in the bar, in device pixels; empty past the
    // right edge.
    RECT PartRect(int index) const;
    // The grip's square in the bar, in device pixels.
    RECT GripRect() const;
    // The bar's height at a DPI.
    static int Height(int dpi);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc, const RECT& dirty) const override;

private:
    // The bar's logical pixels: it lies at the client's bottom, whose
    // logical row is the device row scaled back.
    classic::Scaler BarScale() const;
    // The part's rectangle in the bar's logical pixels.
    RECT LogicalPartRect(int index) const;
    int LogicalWidth() const;

    std::array<std::wstring, kPartCount> texts_{};
};

}  // namespace win
