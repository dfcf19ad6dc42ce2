// A start-up the toolkit cannot make is put down to a missing display only
// on facts: the platform said it could not open its display, or the
// environment names none and the platform asked for exists. The messages
// are the toolkit's own (Qt 6.4 on Debian 12).
#include <gtest/gtest.h>

#include <QStringList>

#include "app/application.h"

namespace {

const QString kNoPlugin = QStringLiteral(
    "This application failed to start because no Qt platform plugin could be initialized. "
    "Reinstalling the application may fix this problem.\n\n"
    "Available platform plugins are: wayland-egl, minimal, linuxfb, offscreen, xcb, eglfs, vnc, "
    "vkkhrdisplay, minimalegl, wayland.");
const QString kXcbNotLoaded = QStringLiteral(
    "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.");
const QString kWaylandNotLoaded = QStringLiteral(
    "Could not load the Qt platform plugin \"wayland\" in \"\" even though it was found.");

TEST(DisplayIsMissing, OnlyWhenTheFactsSaySo) {
    enum Environment { kNamesNone, kNamesDisplay };
    const struct {
        const char* what;
        QStringList messages;
        Environment environment;
        bool missing;
    } cases[] = {
        {"no DISPLAY, X11 tried",
         {"could not connect to display ", kXcbNotLoaded, kNoPlugin},
         kNamesNone,
         true},
        {"DISPLAY names no server",
         {"could not connect to display :987", kXcbNotLoaded, kNoPlugin},
         kNamesDisplay,
         true},
        {"WAYLAND_DISPLAY names no compositor, then X11 without DISPLAY",
         {"Failed to create wl_display (No such file or directory)", kWaylandNotLoaded,
          "could not connect to display ", kXcbNotLoaded, kNoPlugin},
         kNamesDisplay,
         true},
        {"the environment names none and the toolkit says nothing of a display",
         {kXcbNotLoaded, kNoPlugin},
         kNamesNone,
         true},
        {"a platform that does not exist, no display named",
         {"Could not find the Qt platform plugin \"doesnotexist\" in \"\"", kNoPlugin},
         kNamesNone,
         false},
        {"a platform that does not exist, a display named",
         {"Could not find the Qt platform plugin \"doesnotexist\" in \"\"", kNoPlugin},
         kNamesDisplay,
         false},
        {"the display is there, the plugin broke",
         {"Cannot load library /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqxcb.so: "
          "(libxcb-cursor.so.0: cannot open shared object file)",
          kXcbNotLoaded, kNoPlugin},
         kNamesDisplay,
         false},
        {"another fatal message with a display named",
         {"QFontDatabase: no fonts"},
         kNamesDisplay,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(app::DisplayIsMissing(c.messages, c.environment == kNamesDisplay), c.missing);
    }
}

}  // namespace
