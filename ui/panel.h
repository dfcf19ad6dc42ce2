// A panel that acts as a push button: two 3-D bevel rings, a background
// colour and a one-line caption centred both ways. A command panel is
// clicked with the left button, a tap, or Space or Enter while it has the
// keyboard focus, which it takes from Tab alone, never from a click.
#pragma once

#include <QAccessible>
#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

class QKeyEvent;

namespace ui {

class Panel : public QWidget {
    Q_OBJECT

public:
    enum class Bevel { Raised, Lowered };

    explicit Panel(QWidget* parent = nullptr);

    // The keys that click a focused command panel: Space, Enter and keypad
    // Enter, with no modifier.
    static bool isClickKey(const QKeyEvent& event);

    // Registers the factory that presents every Panel to assistive
    // technology as a push button. Safe to call more than once; the
    // constructor calls it.
    static void installAccessibility();

    // Caption drawn on one line, centred, in font() and captionColor().
    void setCaption(const QString& caption);
    QString caption() const { return caption_; }

    void setInnerBevel(Bevel bevel);
    Bevel innerBevel() const { return innerBevel_; }

    // The outer ring is always raised; both rings are this wide.
    void setBevelWidth(int width);
    int bevelWidth() const { return bevelWidth_; }

    void setColor(const QColor& color);  // background
    QColor color() const { return color_; }

    void setCaptionColor(const QColor& color);
    QColor captionColor() const { return captionColor_; }

    // Never shown as a tool tip; exposed to assistive technology instead.
    void setHint(const QString& hint);
    QString hint() const { return hint_; }

    // How assistive technology sees the panel: a push button (the default),
    // static text (labels and readouts, named by their caption), or a
    // grouping (containers, whose own caption is never seen). Only a push
    // button takes the keyboard focus.
    void setAccessibleRole(QAccessible::Role role);
    QAccessible::Role accessibleRole() const { return accessibleRole_; }
    bool isCommand() const { return accessibleRole_ == QAccessible::Button; }

    // The one way a click reaches the command: emits clicked() while
    // enabled. Mouse, touch, keys and assistive technology all end here.
    void click();

signals:
    // A left press and release inside this panel, while enabled.
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Whether the visible child controls together cover the whole area.
    bool CoveredByChildren(const QRect& area) const;
    void leftPress(const QMouseEvent& event);

    QString caption_;
    QString hint_;
    Bevel innerBevel_ = Bevel::Raised;
    int bevelWidth_ = 1;
    QColor color_;
    QColor captionColor_;
    bool leftPressed_ = false;
    struct KeyStamp {
        int key;
        quint64 time;
    };
    std::optional<KeyStamp> lastClickKeyRelease_;
    std::optional<quint64> lastNewTap_;  // when this panel's last tap that was no double tap came
    QAccessible::Role accessibleRole_ = QAccessible::Button;
};

}  // namespace ui
