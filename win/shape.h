// The level bar: a rectangle filled in the design's colour with a 1-pixel
// black outline, both inside the control's own rows and columns, so that a
// bar one or two pixels high is all outline.
#pragma once

#include "design/console.h"
#include "win/child_window.h"

namespace win {

class Shape : public ChildWindow {
public:
    Shape(HWND parent, const design::Control& design);

protected:
    void Paint(HDC dc, const RECT& dirty) const override;

private:
    COLORREF brush_;
};

}  // namespace win
