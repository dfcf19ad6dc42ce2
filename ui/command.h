// A command: a push button drawn as a console panel (two 3-D bevel rings, a
// background colour and a caption centred both ways, painted by the same
// function as ui::Panel). It is given with the left button, a tap, or
// Space, Enter or keypad Enter while it has the keyboard focus, which it
// takes from Tab alone, never from a click. Where it differs from
// QAbstractButton's defaults:
//  - Space, Enter and keypad Enter give the command when pressed (not when
//    released), once per press: a held key's repeats give nothing, also the
//    unmarked ones of Qt's xcb platform, and the copies Qt's AT-SPI bridge
//    re-posts while assistive technology listens (ui/key_repeat.h);
//  - arrow keys and every other key pass on to the parent (QAbstractButton
//    moves the focus with arrows);
//  - a double click is one click (QAbstractButton presses again on the
//    double click), and on a Qt that misjudges touch double taps they are
//    told by their time (ui/touch_taps.h);
//  - the focus policy is Qt::TabFocus;
//  - the hint is never shown as a tool tip;
//  - disabled, it is painted exactly as enabled;
//  - assistive technology presses it at once (QAbstractButton's own
//    accessible interface clicks 100 ms later, through animateClick()).
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include "ui/classic_look.h"
#include "ui/key_repeat.h"
#include "ui/touch_taps.h"

class QKeyEvent;

namespace ui {

class Command : public QAbstractButton {
    Q_OBJECT

public:
    using Bevel = design::Bevel;

    explicit Command(QWidget* parent = nullptr);

    // The keys that give a focused command: Space, Enter and keypad Enter,
    // with no modifier.
    static bool isCommandKey(const QKeyEvent& event);

    // Registers the factory that presents every Command to assistive
    // technology. Safe to call more than once; the constructor calls it.
    static void installAccessibility();

    // The caption is the button's text(), drawn on one line, centred, in
    // font() and captionColor().

    void setInnerBevel(Bevel bevel);
    Bevel innerBevel() const { return face_.inner; }

    // The outer ring is always raised; both rings are this wide.
    void setBevelWidth(int width);
    int bevelWidth() const { return face_.bevelWidth; }

    void setColor(const QColor& color);  // background
    QColor color() const { return face_.color; }

    void setCaptionColor(const QColor& color);
    QColor captionColor() const { return face_.captionColor; }

    // Never shown as a tool tip. Assistive technology reads the widget's
    // accessibleName() and accessibleDescription(), which the window sets.
    void setHint(const QString& hint) { hint_ = hint; }
    QString hint() const { return hint_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Whether a left press (or double click) from a touch screen is a
    // double tap's second tap, when the running Qt cannot tell.
    bool SecondTap(const QMouseEvent& event);
    // A key event's X time stamp; a copy's is its original's.
    static quint64 Stamp(const QKeyEvent& event);

    classic::Face face_;
    QString hint_;
    UnmarkedKeyRepeats keyRepeats_;
    TouchTaps taps_;
};

}  // namespace ui
