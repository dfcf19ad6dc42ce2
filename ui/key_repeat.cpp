#include "ui/key_repeat.h"

#include <QGuiApplication>

namespace ui {

bool UnmarkedKeyRepeats::NeededOnThisPlatform() {
    static const bool xcb = QGuiApplication::platformName() == QLatin1String("xcb");
    return xcb;
}

}  // namespace ui
