// The level bar: a rectangle filled with one colour and outlined by a
// 1-pixel black pen, all inside the widget's own rows.
#pragma once

#include <QColor>
#include <QWidget>

namespace ui {

class Shape : public QWidget {
    Q_OBJECT

public:
    explicit Shape(QWidget* parent = nullptr);

    void setBrushColor(const QColor& color);
    QColor brushColor() const { return brush_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor brush_;
};

}  // namespace ui
