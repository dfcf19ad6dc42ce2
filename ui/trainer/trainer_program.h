// The trainer program's windows: the operator console and the trainer's
// window beside it, the exercises from the built-in files and the
// instructors' folders, the history in the user's data directory. Closing
// either window ends the program.
#pragma once

namespace ui::trainer {

// Shows both windows and runs the event loop; returns the exit code. The
// application object must exist.
int RunTrainer();

}  // namespace ui::trainer
