// The floor for the start-up figures: the toolkit's own window with the
// program's client size, place, caption and background colour, and nothing
// of ours.
#include "bench/bare_window.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    MakeBareWindow(window);
    window.show();
    return QApplication::exec();
}
