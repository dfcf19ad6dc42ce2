// The floor for the start-up figures: the toolkit's own window with the
// program's caption, background colour, client size and place, and nothing
// of ours. Shared by bare_window and floor_with so that both floors are the
// same window.
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

inline void MakeBareWindow(QWidget& window) {
    window.setWindowTitle(QString(61, u' ') + QString::fromUtf8("= Д О З А Т О Р ="));
    QPalette teal = window.palette();
    teal.setColor(QPalette::Window, QColor(0x00, 0x80, 0x80));
    window.setPalette(teal);
    window.setAutoFillBackground(true);
    window.resize(604, 487);
    window.move(335, 78);
}
