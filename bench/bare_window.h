// The floor for the start-up figures: the toolkit's own window with the
// program's caption, background colour, client size and place, and nothing
// of ours. Shared by bare_window and floor_with so that both floors are the
// same window.
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

#include "design/console.h"

inline void MakeBareWindow(QWidget& window) {
    constexpr const design::Window& design = design::kWindow;
    window.setWindowTitle(
        QString(design.titleIndent, u' ') +
        QString::fromUtf8(design.title.data(), static_cast<qsizetype>(design.title.size())));
    QPalette background = window.palette();
    background.setColor(QPalette::Window, QColor(design.color.Argb()));
    window.setPalette(background);
    window.setAutoFillBackground(true);
    window.resize(design.clientWidth, design.clientHeight);
    window.move(design.left, design.top);
}
