#include "ui/touch_taps.h"

#include <QLibraryInfo>
#include <QVersionNumber>

namespace ui {

bool TouchTaps::NeededWithThisQt() {
    // The library the program runs with, not the one it was built against.
    static const bool needed = QLibraryInfo::version() < QVersionNumber(6, 8);
    return needed;
}

}  // namespace ui
