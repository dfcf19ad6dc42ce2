// A picture control: shows its picture unscaled from the top-left corner,
// clipped to the control. It is not opaque: where the picture does not
// reach, its parent panel shows through.
#pragma once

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
    const artwork::Bitmap* bitmap_;
};

}  // namespace win
