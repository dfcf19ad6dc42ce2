// What an unhandled fault does to the program: it ends with the fault's
// code, never 0.
#pragma once

namespace win {

// Installs the process's unhandled-exception filter that ends the program
// with the fault's code at once: without it, Wine sometimes ends such a
// process with exit code 0, and its crash dialog could wait for a user.
void EndWithFaultCodeOnCrash();

}  // namespace win
