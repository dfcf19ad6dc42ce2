#include "app/application.h"

int main(int, char** argv) { return app::Run(argv[0]); }
