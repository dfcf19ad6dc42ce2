// A plain painted panel: two 3-D bevel rings, a background colour and a
// one-line caption centred both ways. The console's groups, headers and
// readouts are panels; they take no input and never the focus (the
// commands are ui::Command).
#pragma once

#include <QAccessible>
#include <QColor>
#include <QString>
#include <QWidget>

#include "ui/classic_look.h"

namespace ui {

class Panel : public QWidget {
    Q_OBJECT

public:
    using Bevel = design::Bevel;

    explicit Panel(QWidget* parent = nullptr);

    // Registers the factory that presents every Panel to assistive
    // technology by its role. Safe to call more than once; the constructor
    // calls it.
    static void installAccessibility();

    // Caption drawn on one line, centred, in font() and captionColor().
    void setCaption(const QString& caption);
    QString caption() const { return caption_; }

    void setInnerBevel(Bevel bevel);
    Bevel innerBevel() const { return face_.inner; }

    // The outer ring is always raised; both rings are this wide.
    void setBevelWidth(int width);
    int bevelWidth() const { return face_.bevelWidth; }

    void setColor(const QColor& color);  // background
    QColor color() const { return face_.color; }

    void setCaptionColor(const QColor& color);
    QColor captionColor() const { return face_.captionColor; }

    // How assistive technology sees the panel: a grouping (the default; a
    // container whose own caption is never seen) or static text (labels
    // and readouts: the caption is their text, and their name unless
    // accessibleName() gives another).
    void setAccessibleRole(QAccessible::Role role);
    QAccessible::Role accessibleRole() const { return accessibleRole_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Whether the visible child controls together cover the whole area.
    bool CoveredByChildren(const QRect& area) const;

    QString caption_;
    classic::Face face_;
    QAccessible::Role accessibleRole_ = QAccessible::Grouping;
};

}  // namespace ui
