// Start-up of the program around the toolkit: the application name, and a
// clear message instead of the toolkit's abort when no display is there.
#pragma once

#include <QString>

namespace app {

// The program file's name without its directory and without anything from
// its first point on, the first letter unchanged and the rest lower case.
QString ApplicationNameFromPath(const QString& programPath);

// Runs the simulator until its window is closed; returns the exit code.
int Run(char* programPath);

}  // namespace app
