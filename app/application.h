// Start-up of the program around the toolkit: the application name, and
// the toolkit's own words plus a clear line of ours, instead of its abort,
// when it cannot start.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace app {

// The program file's name without its directory and without anything from
// its first point on, the first letter unchanged and the rest lower case.
QString ApplicationNameFromPath(const QString& programPath);

// The line added to the toolkit's messages when it could not start for want
// of a graphical display.
inline constexpr const char* kNoDisplayLine =
    "dozator: a graphical display is needed (set DISPLAY or WAYLAND_DISPLAY)";

// Whether the toolkit failed to start for want of a display, judged from
// what it said while starting (`messages`, in order) and from whether the
// environment names a display (DISPLAY or WAYLAND_DISPLAY set):
// - yes when a platform said it could not open its display (X11: "could not
//   connect to display", Wayland: "Failed to create wl_display");
// - otherwise yes when the environment names no display and no platform
//   plugin was missing ("Could not find the Qt platform plugin": a platform
//   named in QT_QPA_PLATFORM that does not exist is the cause then);
// - otherwise no: the toolkit's own message says what went wrong.
bool DisplayIsMissing(const QStringList& messages, bool environmentNamesDisplay);

// Runs the simulator until its window is closed; returns the exit code.
int Run(char* programPath);

// Starts the toolkit as Run does (no argument reaches it, a missing display
// is explained) and runs `windows`, which shows the program's windows and
// runs the event loop; returns its exit code.
int RunWithToolkit(char* programPath, const std::function<int()>& windows);

}  // namespace app
