#include "ui/panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QStyleHints>

#include "ui/classic_look.h"

namespace ui {

namespace {

using classic::kButtonFace;

// A caption spaced out letter by letter ("П У С К") without its spacing
// ("ПУСК"), so that a screen reader says the word instead of spelling it;
// any other caption as it is.
QString WithoutLetterSpacing(const QString& caption) {
    const QString text = caption.trimmed();
    if (text.size() < 3) return caption;
    QString word;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool blank = text.at(i).isSpace();
        if (blank != (i % 2 == 1)) return caption;
        if (!blank) word += text.at(i);
    }
    return word;
}

// Presents a panel to assistive technology as what it acts as. A command
// is a push button: its caption's word is its name, the hint its
// description, and pressing it does what a click does. A label or readout
// is static text named by its caption; a container is a grouping without a
// name. Focusable and focused come from the widget: only commands take the
// focus.
class PanelAccessible : public QAccessibleWidget {
public:
    explicit PanelAccessible(Panel* panel) : QAccessibleWidget(panel, panel->accessibleRole()) {}

    QAccessible::Role role() const override { return panel()->accessibleRole(); }

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                switch (role()) {
                    case QAccessible::Grouping:
                        return QString();
                    case QAccessible::Button:
                        return WithoutLetterSpacing(panel()->caption());
                    default:
                        return panel()->caption();
                }
            case QAccessible::Description:
                return panel()->hint();
            default:
                return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override {
        if (role() != QAccessible::Button) return QAccessibleWidget::actionNames();
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override {
        if (actionName == pressAction() && role() == QAccessible::Button) {
            panel()->click();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString& actionName) const override {
        if (actionName == pressAction() && role() == QAccessible::Button) {
            return {QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText),
                    QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText)};
        }
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

private:
    Panel* panel() const { return static_cast<Panel*>(widget()); }
};

QAccessibleInterface* panelAccessibleFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(Panel::staticMetaObject.className())) return nullptr;
    auto* panel = qobject_cast<Panel*>(object);
    return panel ? new PanelAccessible(panel) : nullptr;
}

}  // namespace

Panel::Panel(QWidget* parent)
    : QWidget(parent), color_(QColor(kButtonFace)), captionColor_(Qt::black) {
    installAccessibility();
    setAccessibleRole(accessibleRole_);
    // The rings and the background cover every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Panel::installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(panelAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

bool Panel::isClickKey(const QKeyEvent& event) {
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    switch (event.key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return true;
        default:
            return false;
    }
}

void Panel::setAccessibleRole(QAccessible::Role role) {
    accessibleRole_ = role;
    // A command takes the focus from Tab, never from a click or a tap.
    setFocusPolicy(isCommand() ? Qt::TabFocus : Qt::NoFocus);
}

void Panel::click() {
    // Input never reaches a disabled panel; neither does a click by any
    // other way.
    if (isEnabled()) emit clicked();
}

void Panel::setCaption(const QString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&nameChanged);
    }
}

void Panel::setInnerBevel(Bevel bevel) {
    if (bevel == innerBevel_) return;
    innerBevel_ = bevel;
    update();
}

void Panel::setBevelWidth(int width) {
    width = qMax(0, width);
    if (width == bevelWidth_) return;
    bevelWidth_ = width;
    update();
}

void Panel::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void Panel::setCaptionColor(const QColor& color) {
    if (color == captionColor_) return;
    captionColor_ = color;
    update();
}

void Panel::setHint(const QString& hint) {
    if (hint == hint_) return;
    hint_ = hint;
    if (QAccessible::isActive()) {
        QAccessibleEvent descriptionChanged(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&descriptionChanged);
    }
}

bool Panel::CoveredByChildren(const QRect& area) const {
    QRegion uncovered(area);
    for (const QObject* object : children()) {
        const auto* child = qobject_cast<const QWidget*>(object);
        if (child && !child->isHidden()) uncovered -= child->geometry();
    }
    return uncovered.isEmpty();
}

void Panel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect bounds = rect();

    classic::PaintBevelRing(painter, bounds, 0, bevelWidth_, true);
    classic::PaintBevelRing(painter, bounds, bevelWidth_, bevelWidth_,
                            innerBevel_ == Bevel::Raised);
    const int rings = 2 * bevelWidth_;
    const QRect inside = bounds.adjusted(rings, rings, -rings, -rings);
    if (inside.isValid()) painter.fillRect(inside, color_);
    // The focus is shown only once the keyboard has moved it in this window
    // (Qt marks the window then), so a mouse or touch user never sees it.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange))
        classic::PaintFocusRect(painter, inside, color_);

    // A group's caption lies under the controls that fill it and is never
    // seen; shaping and drawing it would be start-up work for nothing.
    if (caption_.isEmpty() || CoveredByChildren(inside)) return;
    // Centre the whole string, blanks included, on whole pixels so that the
    // glyphs stay sharp. The caption is drawn last and may run over the
    // rings when it is wider than the inside.
    painter.setFont(font());
    painter.setPen(captionColor_);
    const QFontMetrics metrics(font());
    const int x = (width() - metrics.horizontalAdvance(caption_)) / 2;
    const int y = (height() - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(QPoint(x, y), caption_);
}

void Panel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) leftPress(*event);
    event->accept();
}

void Panel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !leftPressed_) return;
    leftPressed_ = false;
    if (rect().contains(event->position().toPoint())) click();
}

void Panel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        leftPress(*event);
    } else {
        leftPressed_ = false;
    }
    event->accept();
}

void Panel::leftPress(const QMouseEvent& event) {
    // The second press of a double click is not a new press: the release
    // that follows it must not click again. The toolkit tells a mouse's
    // double click apart, but not a touch screen's double tap: for touch
    // point 0 (seen with Qt 6.4) it reports every second tap as a double
    // click however late it comes, and a quick second tap as a plain press
    // when the first was reported so. A tap is therefore judged by its
    // time: within the double-click interval of this panel's last new tap,
    // it is the second tap of a double tap.
    bool second = event.type() == QEvent::MouseButtonDblClick;
    const QInputDevice* device = event.device();
    if (device && device->type() == QInputDevice::DeviceType::TouchScreen) {
        const auto interval =
            static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        second = lastNewTap_.has_value() && event.timestamp() - *lastNewTap_ < interval;
        if (second) {
            lastNewTap_.reset();
        } else {
            lastNewTap_ = event.timestamp();
        }
    }
    leftPressed_ = !second;
}

void Panel::keyPressEvent(QKeyEvent* event) {
    if (!isCommand() || !isClickKey(*event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A held key repeats its press; one press gives one command. The X
    // server sends each repeat as a release and a press stamped with the
    // same time, which the toolkit does not always mark as a repeat (on
    // Xvfb, in three runs of four, most of them went unmarked). The repeats
    // are taken too, so that they reach no other control.
    event->accept();
    const bool repeat = event->isAutoRepeat() ||
                        (lastClickKeyRelease_ && lastClickKeyRelease_->key == event->key() &&
                         lastClickKeyRelease_->time == event->timestamp());
    if (!repeat) click();
}

void Panel::keyReleaseEvent(QKeyEvent* event) {
    if (isCommand() && isClickKey(*event)) {
        lastClickKeyRelease_ = KeyStamp{event->key(), event->timestamp()};
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

bool Panel::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ToolTip:
            // Hints are never shown; swallowing the event also keeps it from
            // reaching a parent's tool tip.
            event->accept();
            return true;
        case QEvent::EnabledChange:
            // A release lost while disabled must not complete an old press.
            leftPressed_ = false;
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

}  // namespace ui
