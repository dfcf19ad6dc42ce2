// A status bar with fixed-width sunken panels and a size grip. The last
// panel always runs to the bar's right end; panels may lie beyond the
// bar's right edge and then are neither seen nor painted.
#pragma once

#include <QString>
#include <QVector>
#include <QWidget>

namespace ui {

class StatusBar : public QWidget {
    Q_OBJECT

public:
    explicit StatusBar(QWidget* parent = nullptr);

    // Replaces all panels; texts start empty.
    void setPanelWidths(const QVector<int>& widths);
    int panelCount() const { return static_cast<int>(widths_.size()); }

    void setPanelText(int index, const QString& text);
    QString panelText(int index) const;

    // The panel's rectangle in the bar's coordinates (the last one reaches
    // the right end).
    QRect panelRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRect gripRect() const;

    QVector<int> widths_;
    QVector<QString> texts_;
};

}  // namespace ui
