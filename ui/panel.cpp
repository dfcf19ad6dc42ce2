#include "ui/panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "ui/classic_look.h"

namespace ui {

namespace {

using classic::kButtonFace;

// Presents a panel to assistive technology as what it acts as. A command
// is a push button: the caption is its name, the hint its description, and
// pressing it does what a mouse click does. A label or readout is static
// text named by its caption; a container is a grouping without a name.
class PanelAccessible : public QAccessibleWidget {
public:
    explicit PanelAccessible(Panel* panel) : QAccessibleWidget(panel, panel->accessibleRole()) {}

    QAccessible::Role role() const override { return panel()->accessibleRole(); }

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                return role() == QAccessible::Grouping ? QString() : panel()->caption();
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
            // Input never reaches a disabled panel; neither does this.
            if (panel()->isEnabled()) emit panel()->clicked();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString& actionName) const override {
        // Commands are given with the mouse only.
        if (actionName == pressAction()) return {};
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
    setFocusPolicy(Qt::NoFocus);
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

void Panel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect bounds = rect();

    classic::PaintBevelRing(painter, bounds, 0, bevelWidth_, true);
    classic::PaintBevelRing(painter, bounds, bevelWidth_, bevelWidth_,
                            innerBevel_ == Bevel::Raised);
    const int rings = 2 * bevelWidth_;
    const QRect inside = bounds.adjusted(rings, rings, -rings, -rings);
    if (inside.isValid()) painter.fillRect(inside, color_);

    if (caption_.isEmpty()) return;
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
    if (event->button() == Qt::LeftButton) leftPressed_ = true;
    event->accept();
}

void Panel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !leftPressed_) return;
    leftPressed_ = false;
    if (rect().contains(event->position().toPoint())) emit clicked();
}

void Panel::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is not a new press: the release
    // that follows it must not click again.
    leftPressed_ = false;
    event->accept();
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
