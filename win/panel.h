// A plain painted panel: two 3-D bevel rings, a background colour and a
// one-line caption centred both ways. The console's groups, headers and
// readouts are panels; they take no input and never the focus.
#pragma once

#include <string>

#include "design/console.h"
#include "win/child_window.h"

namespace win {

class Panel : public ChildWindow {
public:
    // A child of `parent` with the design's place, look and caption.
    Panel(HWND parent, const design::Control& design);

    void SetCaption(std::wstring caption);
    const std::wstring& Caption() const { return caption_; }

protected:
    // Also for WM_PRINTCLIENT, with which a picture over the panel shows it
    // through its empty part.
    void Paint(HDC dc, const RECT& dirty) const override;

private:
    classic::Face face_;
    int fontSize_;  // logical pixels
    std::wstring caption_;
};

}  // namespace win
