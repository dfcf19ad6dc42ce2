#include "ui/panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QRegion>
#include <utility>

namespace ui {

namespace {

// Presents a panel to assistive technology as what it shows. A label or a
// readout is static text: its text, and its value, is the caption; its name
// is the panel's accessible name, or the caption when it has none (the
// readout is named "Вес" and holds the weight). A container is a grouping
// without a name or text. Neither takes the focus nor has an action.
//
// The text interface carries the caption to AT-SPI, which has no other way
// to a static text's value once the name is something else.
class PanelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PanelAccessible(Panel* panel) : QAccessibleWidget(panel, panel->accessibleRole()) {}

    QAccessible::Role role() const override { return panel()->accessibleRole(); }

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                if (!panel()->accessibleName().isEmpty()) return panel()->accessibleName();
                return shown();
            case QAccessible::Value:
                return shown();
            default:
                return QAccessibleWidget::text(t);
        }
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface && presentsText())
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The caption as read-only text: no cursor, nothing selected.
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        return shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(shown().size()); }
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }
    void scrollToSubstring(int, int) override {}

    // Where the characters are painted, in screen coordinates.
    QRect characterRect(int offset) const override {
        const QString caption = shown();
        if (offset < 0 || offset >= caption.size()) return QRect();
        const QFontMetrics metrics(panel()->font());
        const QRect line = classic::CaptionRect(panel()->rect(), metrics, caption);
        const QRect character(line.left() + metrics.horizontalAdvance(caption.left(offset)),
                              line.top(), metrics.horizontalAdvance(caption.at(offset)),
                              line.height());
        return QRect(panel()->mapToGlobal(character.topLeft()), character.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        for (int offset = 0; offset < characterCount(); ++offset)
            if (characterRect(offset).contains(point)) return offset;
        return -1;
    }

private:
    Panel* panel() const { return static_cast<Panel*>(widget()); }
    bool presentsText() const { return role() != QAccessible::Grouping; }
    QString shown() const { return presentsText() ? panel()->caption() : QString(); }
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
    const QString was = std::exchange(caption_, caption);
    update();
    if (!QAccessible::isActive() || accessibleRole_ == QAccessible::Grouping) return;
    QAccessibleTextUpdateEvent textChanged(this, 0, was, caption_);
    QAccessible::updateAccessibility(&textChanged);
    if (accessibleName().isEmpty()) {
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
