#include "ui/panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QRegion>

namespace ui {

namespace {

// Presents a panel to assistive technology as what it shows: a label or a
// readout is static text named by its caption; a container is a grouping
// without a name. Neither takes the focus nor has an action.
class PanelAccessible : public QAccessibleWidget {
public:
    explicit PanelAccessible(Panel* panel) : QAccessibleWidget(panel, panel->accessibleRole()) {}

    QAccessible::Role role() const override { return panel()->accessibleRole(); }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        return role() == QAccessible::Grouping ? QString() : panel()->caption();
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

Panel::Panel(QWidget* parent) : QWidget(parent) {
    face_.color = QColor(classic::kButtonFace);
    face_.captionColor = Qt::black;
    installAccessibility();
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

void Panel::setAccessibleRole(QAccessible::Role role) { accessibleRole_ = role; }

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
    if (classic::Assign(face_.inner, bevel)) update();
}

void Panel::setBevelWidth(int width) {
    if (classic::Assign(face_.bevelWidth, qMax(0, width))) update();
}

void Panel::setColor(const QColor& color) {
    if (classic::Assign(face_.color, color)) update();
}

void Panel::setCaptionColor(const QColor& color) {
    if (classic::Assign(face_.captionColor, color)) update();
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
    // A group's caption lies under the controls that fill it and is never
    // seen; shaping and drawing it would be start-up work for nothing.
    const bool captionSeen =
        !caption_.isEmpty() && !CoveredByChildren(classic::FaceInside(rect(), face_.bevelWidth));
    classic::PaintFace(painter, rect(), face_, font(), captionSeen ? caption_ : QString(), false);
}

}  // namespace ui
