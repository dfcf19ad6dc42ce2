#include "ui/command.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QInputDevice>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

namespace ui {

namespace {

// Presents a command to assistive technology as a push button named by its
// accessibleName() (its caption when it has none) and described by its
// accessibleDescription() (its hint when it has none). Pressing it does what
// a click does, at once. Focusable and focused come from the widget. It
// names no key for the press: Space and Enter press any button, and a
// screen reader would say the key after every command's name.
class CommandAccessible : public QAccessibleWidget {
public:
    explicit CommandAccessible(Command* command)
        : QAccessibleWidget(command, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name: {
                const QString name = command()->accessibleName();
                return name.isEmpty() ? command()->text() : name;
            }
            case QAccessible::Description: {
                const QString description = command()->accessibleDescription();
                return description.isEmpty() ? command()->hint() : description;
            }
            default:
                return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override {
        if (actionName == pressAction()) {
            command()->click();  // nothing while disabled
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

private:
    Command* command() const { return static_cast<Command*>(widget()); }
};

QAccessibleInterface* commandAccessibleFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(Command::staticMetaObject.className())) return nullptr;
    auto* command = qobject_cast<Command*>(object);
    return command ? new CommandAccessible(command) : nullptr;
}

bool FromTouchScreen(const QMouseEvent& event) {
    const QInputDevice* device = event.device();
    return device && device->type() == QInputDevice::DeviceType::TouchScreen;
}

}  // namespace

Command::Command(QWidget* parent) : QAbstractButton(parent) {
    face_.color = QColor(classic::kButtonFace);
    face_.captionColor = Qt::black;
    installAccessibility();
    // The X key events are watched from the first command on, so that the
    // copies of any key pressed later find their originals.
    if (UnmarkedKeyRepeats::NeededOnThisPlatform()) OriginalKeyStamps::OfThisApplication();
    // From Tab alone, never from a click or a tap.
    setFocusPolicy(Qt::TabFocus);
    // The rings and the background cover every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Command::installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(commandAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

bool Command::isCommandKey(const QKeyEvent& event) {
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

void Command::setInnerBevel(Bevel bevel) {
    if (classic::Assign(face_.inner, bevel)) update();
}

void Command::setBevelWidth(int width) {
    if (classic::Assign(face_.bevelWidth, qMax(0, width))) update();
}

void Command::setColor(const QColor& color) {
    if (classic::Assign(face_.color, color)) update();
}

void Command::setCaptionColor(const QColor& color) {
    if (classic::Assign(face_.captionColor, color)) update();
}

void Command::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The focus is shown only once the keyboard has moved it in this window
    // (Qt marks the window then), so a mouse or touch user never sees it.
    // Pressed, released, enabled or disabled: the same pixels.
    const bool cue = hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
    classic::PaintFace(painter, rect(), face_, font(), text(), cue);
}

bool Command::SecondTap(const QMouseEvent& event) {
    if (!FromTouchScreen(event) || !TouchTaps::NeededWithThisQt()) {
        return event.type() == QEvent::MouseButtonDblClick;
    }
    const auto interval =
        static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    return taps_.isSecondTap(event.timestamp(), interval);
}

void Command::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && SecondTap(*event)) {
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void Command::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is no new press: the release that
    // follows it gives nothing (QWidget's default presses again).
    if (event->button() == Qt::LeftButton && !SecondTap(*event)) {
        QAbstractButton::mousePressEvent(event);
        return;
    }
    event->accept();
}

void Command::keyPressEvent(QKeyEvent* event) {
    if (!isCommandKey(*event)) {
        // Arrows, Escape and the rest pass on, as from a plain widget.
        QWidget::keyPressEvent(event);  // NOLINT(bugprone-parent-virtual-call)
        return;
    }
    // A held key repeats its press; one press gives one command. The
    // repeats are taken too, so that they reach no other control.
    event->accept();
    // Every press takes its stamp, marked repeats too: a copy's original is
    // taken once its copy has come.
    const quint64 stamp = Stamp(*event);
    const bool repeat = event->isAutoRepeat() || (UnmarkedKeyRepeats::NeededOnThisPlatform() &&
                                                  keyRepeats_.isRepeat(event->key(), stamp));
    if (!repeat) click();
}

void Command::keyReleaseEvent(QKeyEvent* event) {
    if (isCommandKey(*event)) {
        keyRepeats_.released(event->key(), Stamp(*event));
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);  // NOLINT(bugprone-parent-virtual-call)
}

quint64 Command::Stamp(const QKeyEvent& event) {
    // A copy re-posted for assistive technology is stamped 0: it takes its
    // original's stamp back.
    if (event.timestamp() != 0 || !UnmarkedKeyRepeats::NeededOnThisPlatform())
        return event.timestamp();
    // A copy whose original is not known gets a stamp no other has: a new
    // press.
    static quint64 unknown = ~quint64{0};
    return OriginalKeyStamps::OfThisApplication()
        .take(event.type() == QEvent::KeyPress, event.nativeScanCode(), OriginalKeyStamps::Now())
        .value_or(unknown--);
}

void Command::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        // A press made before the command was disabled is forgotten.
        // QAbstractButton lifts the button but keeps the press, so that a
        // move with the button still held after it is enabled again would
        // push it down; a release it takes for one outside the button ends
        // the press.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-1, -1), QPointF(-1, -1),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QAbstractButton::mouseReleaseEvent(&release);
    }
}

bool Command::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // Hints are never shown; taking the event also keeps it from
        // reaching a parent's tool tip.
        event->accept();
        return true;
    }
    return QAbstractButton::event(event);
}

}  // namespace ui
