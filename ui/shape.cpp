#include "ui/shape.h"

#include <QPainter>

namespace ui {

Shape::Shape(QWidget* parent) : QWidget(parent), brush_(Qt::white) {}

void Shape::setBrushColor(const QColor& color) {
    if (color == brush_) return;
    brush_ = color;
    update();
}

void Shape::paintEvent(QPaintEvent*) {
    // Outline and fill both stay inside the widget's own rows and columns:
    // the black outline takes the outermost pixel on each side, so a bar one
    // or two pixels high is all outline and the fill shows from three on.
    // (A pen on drawRect() would paint one pixel beyond the right and bottom
    // edges.)
    if (width() <= 0 || height() <= 0) return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    if (inside.isValid()) painter.fillRect(inside, brush_);
}

}  // namespace ui
