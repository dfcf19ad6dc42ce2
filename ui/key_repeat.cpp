#include "ui/key_repeat.h"

#include <QtGui/qguiapplication_platform.h>

#include <QGuiApplication>

#if QT_CONFIG(xcb) && __has_include(<xcb/xcb.h>)
#define DOZATOR_ASKS_X_KEYMAP 1
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace ui {

bool UnmarkedKeyRepeats::NeededOnThisPlatform() {
    static const bool xcb = QGuiApplication::platformName() == QLatin1String("xcb");
    return xcb;
}

bool UnmarkedKeyRepeats::HeldDownNow(quint32 nativeScanCode) {
#ifdef DOZATOR_ASKS_X_KEYMAP
    if (!NeededOnThisPlatform() || nativeScanCode > 255) return false;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    // One round trip, made only for a copy's release.
    xcb_query_keymap_reply_t* keymap =
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    if (!keymap) return false;
    const bool down = (keymap->keys[nativeScanCode / 8] >> (nativeScanCode % 8)) & 1u;
    std::free(keymap);
    return down;
#else
    Q_UNUSED(nativeScanCode);
    return false;
#endif
}

}  // namespace ui
