// A picture control: shows its picture unscaled from the top-left corner,
// clipped to the control; at another DPI enlarged as the Linux desktop
// enlarges it (nearest neighbour over the picture's logical place). It is not opaque: where
// the picture does not reach, its parent panel shows through.
#pragma once

#include <cstdint>
#include <vector>

#include "design/console.h"
#include "win/artwork.h"
#include "win/child_window.h"

namespace win {

class Picture : public ChildWindow {
public:
    Picture(HWND parent, const design::Control& design);

    void SetShown(bool shown);

protected:
    void Paint(HDC dc, const RECT& dirty) const override;

private:
    // The picture at a DPI other than 96: 32-bit top-down rows, made
    // again when the DPI or the picture's place changes.
    struct Scaled {
        int dpi = 0;
        POINT origin{0, 0};
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels;
    };
    const Scaled& ScaledPicture(const classic::Scaler& scale) const;

    const artwork::Bitmap* bitmap_;
    mutable Scaled scaled_;
};

}  // namespace win
