// The program itself, ending at once when its window has painted the first
// frame (first_frame_exit.cpp), so that a profile holds the start-up and
// nothing after it, e.g.
//   valgrind --tool=callgrind build-bench/first_frame
#include "app/application.h"

int main(int, char** argv) { return app::Run(argv[0]); }
