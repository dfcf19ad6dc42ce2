#include "ui/status_bar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include "ui/classic_look.h"

namespace ui {

namespace {

using classic::kButtonFace;
using classic::kHighlight;
using classic::kShadow;

// The classic bar's metrics, from the design.
constexpr int kBarHeight = design::kStatusBar.height;
constexpr int kPanelTop = design::kStatusBar.partTop;       // rows of bare face above the panels
constexpr int kPanelGap = design::kStatusBar.partGap;       // face between one panel and the next
constexpr int kTextMargin = design::kStatusBar.textMargin;  // inside the bevel, before the text
constexpr int kGripSize = design::kStatusBar.gripSize;      // the grip's square, bottom right

// The design's ridges running diagonally across the corner, each a pair of
// shadow lines with a highlight line above and to the left of them.
void paintSizeGrip(QPainter& painter, const QRect& grip) {
    const QPoint corner = grip.bottomRight();
    for (const design::GripLine& line : design::kSizeGrip) {
        painter.setPen(QColor(line.highlight ? kHighlight : kShadow));
        painter.drawLine(corner.x() - line.distance, corner.y(), corner.x(),
                         corner.y() - line.distance);
    }
}

// Presents the bar to assistive technology as a status bar whose name is
// the text of its panels, so the clock can be read even where it lies
// beyond the window's edge.
class StatusBarAccessible : public QAccessibleWidget {
public:
    explicit StatusBarAccessible(StatusBar* bar) : QAccessibleWidget(bar, QAccessible::StatusBar) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const auto* bar = static_cast<const StatusBar*>(widget());
        QStringList texts;
        for (int i = 0; i < bar->panelCount(); ++i) {
            const QString text = bar->panelText(i).trimmed();
            if (!text.isEmpty()) texts << text;
        }
        return texts.join(u' ');
    }
};

QAccessibleInterface* statusBarAccessibleFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(StatusBar::staticMetaObject.className())) return nullptr;
    auto* bar = qobject_cast<StatusBar*>(object);
    return bar ? new StatusBarAccessible(bar) : nullptr;
}

// Draws text strictly left to right from a point on its baseline: every
// character in the order it is stored, whatever its direction, as the
// console's status bar shows it. Qt::TextForceLeftToRight is not enough:
// Qt (seen with 6.4) runs the bidirectional algorithm on the text whatever
// that flag says and takes the flag only as the paragraph's direction, so
// a date with right-to-left marks (Qt's ar_EG pattern "d\u200F/M\u200F/yyyy")
// showed 15/12/2026 as "152026/12/". The text is therefore drawn inside
// LEFT-TO-RIGHT OVERRIDE ... POP DIRECTIONAL FORMATTING, which makes every
// character a left-to-right one; neither control takes any room.
void drawTextLeftToRight(QPainter& painter, const QPoint& baseline, const QString& text) {
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.drawText(baseline, QChar(0x202D) + text + QChar(0x202C));
}

}  // namespace

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) {
    static const bool accessible = [] {
        QAccessible::installFactory(statusBarAccessibleFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The face colour covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StatusBar::setPanelWidths(const QVector<int>& widths) {
    widths_ = widths;
    texts_ = QVector<QString>(widths.size());
    update();
}

void StatusBar::setPanelText(int index, const QString& text) {
    if (index < 0 || index >= panelCount() || texts_[index] == text) return;
    texts_[index] = text;
    if (QAccessible::isActive()) {
        QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&nameChanged);
    }
    // Only the part of the panel that can be seen is repainted; a panel
    // beyond the right edge costs nothing.
    const QRect visible = panelRect(index).intersected(rect());
    if (!visible.isEmpty()) update(visible);
}

QString StatusBar::panelText(int index) const {
    if (index < 0 || index >= panelCount()) return {};
    return texts_[index];
}

QRect StatusBar::panelRect(int index) const {
    if (index < 0 || index >= panelCount()) return {};
    int previousEdge = 0;  // the right edge of the panel before this one
    for (int i = 0; i < index; ++i) previousEdge += widths_[i];
    const int left = index == 0 ? 0 : previousEdge + kPanelGap;
    const int right = index == panelCount() - 1 ? width() : previousEdge + widths_[index];
    return QRect(left, kPanelTop, qMax(0, right - left), height() - kPanelTop);
}

QRect StatusBar::gripRect() const {
    return QRect(width() - kGripSize, height() - kGripSize, kGripSize, kGripSize);
}

QSize StatusBar::sizeHint() const {
    // Panels lie beyond the right edge when the bar is narrow, so their
    // widths must not make the window wider.
    return QSize(kGripSize, kBarHeight);
}

QSize StatusBar::minimumSizeHint() const { return QSize(kGripSize, kBarHeight); }

void StatusBar::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(kButtonFace));

    painter.setFont(font());
    painter.setPen(QColor(classic::kStatusText));
    const QFontMetrics metrics(font());
    for (int i = 0; i < panelCount(); ++i) {
        const QRect panel = panelRect(i);
        if (panel.isEmpty() || !panel.intersects(event->rect())) continue;
        classic::PaintBevelRing(painter, panel, 0, 1, false);
        const QRect inside = panel.adjusted(1, 1, -1, -1);
        if (texts_[i].isEmpty() || inside.isEmpty()) continue;
        painter.save();
        painter.setClipRect(inside);
        const int baseline =
            inside.top() + (inside.height() - metrics.height()) / 2 + metrics.ascent();
        drawTextLeftToRight(painter, QPoint(inside.left() + kTextMargin, baseline), texts_[i]);
        painter.restore();
    }

    paintSizeGrip(painter, gripRect());
}

void StatusBar::mousePressEvent(QMouseEvent* event) {
    // The grip resizes the top-level window through the window manager,
    // like the window's own bottom-right corner; a maximised or full-screen
    // window is left alone.
    QWidget* topLevel = window();
    QWindow* handle = topLevel->windowHandle();
    if (event->button() == Qt::LeftButton && gripRect().contains(event->position().toPoint()) &&
        handle && !(topLevel->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        handle->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

}  // namespace ui
