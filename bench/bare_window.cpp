// The floor for the start-up figures: the toolkit's own window with the
// program's client size, place, caption and background colour, and nothing
// of ours.
#include <QApplication>
#include <QPalette>
#include <QString>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QString(61, u' ') + QString::fromUtf8("= Д О З А Т О Р ="));
    QPalette teal = window.palette();
    teal.setColor(QPalette::Window, QColor(0x00, 0x80, 0x80));
    window.setPalette(teal);
    window.setAutoFillBackground(true);
    window.resize(604, 487);
    window.move(335, 78);
    window.show();
    return QApplication::exec();
}
