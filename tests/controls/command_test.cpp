// The command: a QAbstractButton drawn as a console panel, with the
// overrides of QAbstractButton's defaults that the console's keyboard,
// mouse, touch and screen-reader behaviour needs (see ui/command.h).
#include "ui/command.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFont>
#include <QHelpEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QStyleHints>
#include <QTest>
#include <QToolTip>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "render_helpers.h"
#include "ui/panel.h"

namespace {

using controls_test::colorAt;
using controls_test::countPixels;
using controls_test::renderAlone;
using ui::Command;

QFont captionFont() {
    QFont font;
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

// ---------------------------------------------------------------- painting

// A command is painted by the same function as a panel: the same look and
// caption give the same pixels.
TEST(CommandPaint, SameFaceAsAPanel) {
    for (const ui::Bevel inner : {ui::Bevel::Raised, ui::Bevel::Lowered}) {
        for (const int width : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << "width " << width);
            Command command;
            ui::Panel panel;
            command.resize(180, 25);
            panel.resize(180, 25);
            command.setFont(captionFont());
            panel.setFont(captionFont());
            command.setText(QStringLiteral("П У С К"));
            panel.setCaption(QStringLiteral("П У С К"));
            command.setInnerBevel(inner);
            panel.setInnerBevel(inner);
            command.setBevelWidth(width);
            panel.setBevelWidth(width);
            command.setCaptionColor(Qt::red);
            panel.setCaptionColor(Qt::red);
            const QImage image = renderAlone(command);
            ASSERT_GT(countPixels(image, command.rect(), Qt::red), 0);
            EXPECT_TRUE(image == renderAlone(panel));
        }
    }
}

// Disabled, or held down by the mouse, it is painted exactly as enabled
// and up (QAbstractButton's style would grey it out and sink it).
TEST(CommandPaint, DisabledAndDownLookExactlyLikeEnabled) {
    Command command;
    command.resize(180, 25);
    command.setFont(captionFont());
    command.setText(QStringLiteral("С Т О П"));
    command.setCaptionColor(Qt::red);
    command.setInnerBevel(ui::Bevel::Lowered);
    command.setBevelWidth(2);
    const QImage enabled = renderAlone(command);
    ASSERT_GT(countPixels(enabled, command.rect(), Qt::red), 0);
    command.setDown(true);
    EXPECT_TRUE(renderAlone(command) == enabled);
    command.setDown(false);
    command.setEnabled(false);
    EXPECT_TRUE(renderAlone(command) == enabled);
}

// ---------------------------------------------------------------- focus cue

struct CueCase {
    int bevelWidth;
    QColor background;
};

void PrintTo(const CueCase& c, std::ostream* os) {
    *os << "width " << c.bevelWidth << " on " << c.background.name().toStdString();
}

class CommandFocusCue : public ::testing::TestWithParam<CueCase> {};

// Focused from the keyboard, the command shows the dotted rectangle on the
// first row of pixels inside its inner ring: every other pixel, starting at
// the corner, in the inverse of the background; nothing else changes.
// Focused another way (as a screen reader may), it shows nothing.
TEST_P(CommandFocusCue, DottedJustInsideTheInnerRingOnlyAfterTheKeyboard) {
    const auto [width, background] = GetParam();
    QWidget window;
    window.resize(200, 60);
    auto* command = new Command(&window);
    command->setGeometry(10, 10, 180, 25);
    command->setBevelWidth(width);
    command->setColor(background);
    command->setFont(captionFont());
    command->setText(QStringLiteral("П У С К"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QImage unfocused = renderAlone(*command);

    command->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(command->hasFocus());
    EXPECT_TRUE(renderAlone(*command) == unfocused) << "a cue without the keyboard";

    command->clearFocus();
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    ASSERT_TRUE(command->hasFocus());
    const QImage focused = renderAlone(*command);

    const int rings = 2 * width;
    const QRect frame = command->rect().adjusted(rings, rings, -rings, -rings);
    const QColor dot(background.rgb() ^ 0x00FFFFFFu);
    int dots = 0;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            const bool onFrame = frame.contains(x, y) && (x == frame.left() || x == frame.right() ||
                                                          y == frame.top() || y == frame.bottom());
            const bool isDot = onFrame && (x - frame.left() + y - frame.top()) % 2 == 0;
            const QColor expected = isDot ? dot : unfocused.pixelColor(x, y);
            ASSERT_EQ(colorAt(focused, x, y), expected.name().toStdString()) << x << "," << y;
            dots += isDot;
        }
    }
    EXPECT_EQ(dots, frame.width() + frame.height() - 2);

    command->clearFocus();
    EXPECT_TRUE(renderAlone(*command) == unfocused);
}

INSTANTIATE_TEST_SUITE_P(Widths, CommandFocusCue,
                         ::testing::Values(CueCase{2, QColor(0xD4, 0xD0, 0xC8)},
                                           CueCase{1, QColor(0xFF, 0xFF, 0xFF)}));

// ------------------------------------------------------------------ clicks

struct MouseStep {
    QEvent::Type type;
    bool inside;
    Qt::MouseButton button;
};

struct ClickCase {
    const char* name;
    std::vector<MouseStep> steps;
    int clicks;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

void sendMouse(QWidget& widget, const MouseStep& step) {
    const QPointF pos = step.inside ? QPointF(10, 10) : QPointF(widget.width() + 20, 10);
    const bool release = step.type == QEvent::MouseButtonRelease;
    QMouseEvent event(step.type, pos, widget.mapToGlobal(pos), step.button,
                      release ? Qt::NoButton : step.button, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

int countClicks(Command& command, const std::vector<MouseStep>& steps) {
    int clicks = 0;
    const auto connection = QObject::connect(&command, &Command::clicked, [&] { ++clicks; });
    for (const MouseStep& step : steps) sendMouse(command, step);
    QObject::disconnect(connection);
    return clicks;
}

class CommandClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(CommandClick, CountsLeftPressAndReleaseInside) {
    Command command;
    command.resize(90, 25);
    EXPECT_EQ(countClicks(command, GetParam().steps), GetParam().clicks);
}

constexpr auto Press = QEvent::MouseButtonPress;
constexpr auto Release = QEvent::MouseButtonRelease;
constexpr auto DoubleClick = QEvent::MouseButtonDblClick;
constexpr auto Move = QEvent::MouseMove;

INSTANTIATE_TEST_SUITE_P(
    Sequences, CommandClick,
    ::testing::Values(ClickCase{"PressReleaseInside",
                                {{Press, true, Qt::LeftButton}, {Release, true, Qt::LeftButton}},
                                1},
                      ClickCase{"ReleaseOutside",
                                {{Press, true, Qt::LeftButton}, {Release, false, Qt::LeftButton}},
                                0},
                      ClickCase{"ReleaseWithoutPress", {{Release, true, Qt::LeftButton}}, 0},
                      ClickCase{"RightButton",
                                {{Press, true, Qt::RightButton}, {Release, true, Qt::RightButton}},
                                0},
                      ClickCase{"RightReleaseDoesNotEndLeftPress",
                                {{Press, true, Qt::LeftButton},
                                 {Release, true, Qt::RightButton},
                                 {Release, true, Qt::LeftButton}},
                                1},
                      // What Qt delivers for a fast double click: one click
                      // (QAbstractButton's default presses again on the
                      // double click and gives two).
                      ClickCase{"DoubleClick",
                                {{Press, true, Qt::LeftButton},
                                 {Release, true, Qt::LeftButton},
                                 {DoubleClick, true, Qt::LeftButton},
                                 {Release, true, Qt::LeftButton}},
                                1},
                      ClickCase{"TwoSeparateClicks",
                                {{Press, true, Qt::LeftButton},
                                 {Release, true, Qt::LeftButton},
                                 {Press, true, Qt::LeftButton},
                                 {Release, true, Qt::LeftButton}},
                                2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandClickDisabled, DisabledCommandDoesNotClick) {
    Command command;
    command.resize(90, 25);
    command.setEnabled(false);
    EXPECT_EQ(
        countClicks(command, {{Press, true, Qt::LeftButton}, {Release, true, Qt::LeftButton}}), 0);
}

// A press made before the command was disabled is forgotten: neither the
// release the disabled command never saw, nor a later release, nor a move
// back in with the button held completes it.
TEST(CommandClickDisabled, PressBeforeDisablingIsForgotten) {
    Command command;
    command.resize(90, 25);
    int clicks = 0;
    QObject::connect(&command, &Command::clicked, [&] { ++clicks; });
    sendMouse(command, {Press, true, Qt::LeftButton});
    command.setEnabled(false);
    sendMouse(command, {Release, true, Qt::LeftButton});
    command.setEnabled(true);
    sendMouse(command, {Release, true, Qt::LeftButton});
    EXPECT_EQ(clicks, 0);

    sendMouse(command, {Press, true, Qt::LeftButton});
    command.setEnabled(false);
    command.setEnabled(true);
    sendMouse(command, {Move, true, Qt::LeftButton});
    EXPECT_FALSE(command.isDown());
    sendMouse(command, {Release, true, Qt::LeftButton});
    EXPECT_EQ(clicks, 0);
}

// ------------------------------------------------------------------- focus

// A command takes the focus from Tab alone: its policy is Qt::TabFocus
// (QAbstractButton's is Qt::StrongFocus), so a real click gives the command
// and leaves the focus where it was.
TEST(CommandFocus, TabOnlyNeverFromAClick) {
    QWidget window;
    window.resize(200, 60);
    auto* command = new Command(&window);
    command->setGeometry(10, 10, 180, 25);
    EXPECT_EQ(command->focusPolicy(), Qt::TabFocus);
    int clicks = 0;
    QObject::connect(command, &Command::clicked, [&] { ++clicks; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.setFocus();
    QTest::mouseClick(command, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(command->hasFocus());
}

// ------------------------------------------------------------ keys and touch

// A shown window holding two commands side by side, active and with the
// first one focused, so that keys come the window system's way: through the
// window to the focus widget. The window counts the key events that reach
// it past the command.
class ShownCommand : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(200, 60);
        command = new Command(&window);
        command->setGeometry(10, 10, 90, 25);
        neighbour = new Command(&window);
        neighbour->setGeometry(100, 10, 90, 25);
        QObject::connect(command, &Command::clicked, [this] { ++clicks; });
        window.installEventFilter(&keysPastCommand);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        command->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(command->hasFocus());
    }

    // Counts the key presses and releases sent to the object it filters.
    struct KeyCounter : QObject {
        int keys = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) ++keys;
            return false;
        }
    };

    QWidget window;
    Command* command = nullptr;
    Command* neighbour = nullptr;
    KeyCounter keysPastCommand;
    int clicks = 0;
};

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int clicks;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class CommandKey : public ShownCommand, public ::testing::WithParamInterface<KeyCase> {};

// Space, Enter and keypad Enter click once and go no further; any other
// key, and those keys with a modifier, do nothing here and pass on. The
// arrows move nothing: the focus stays (QAbstractButton moves it to the
// neighbour with arrows).
TEST_P(CommandKey, ClicksOnlyOnSpaceAndEnter) {
    const KeyCase& c = GetParam();
    QTest::keyClick(window.windowHandle(), c.key, c.modifiers);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_TRUE(command->hasFocus());
    if (c.clicks > 0) {
        EXPECT_EQ(keysPastCommand.keys, 0) << "the key reached the window";
    } else {
        EXPECT_GT(keysPastCommand.keys, 0) << "the key was swallowed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CommandKey,
    ::testing::Values(KeyCase{"Space", Qt::Key_Space, Qt::NoModifier, 1},
                      KeyCase{"Enter", Qt::Key_Return, Qt::NoModifier, 1},
                      KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, 1},
                      KeyCase{"ShiftSpace", Qt::Key_Space, Qt::ShiftModifier, 0},
                      KeyCase{"CtrlEnter", Qt::Key_Return, Qt::ControlModifier, 0},
                      KeyCase{"AltEnter", Qt::Key_Return, Qt::AltModifier, 0},
                      KeyCase{"Letter", Qt::Key_P, Qt::NoModifier, 0},
                      KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, 0},
                      KeyCase{"Left", Qt::Key_Left, Qt::NoModifier, 0},
                      KeyCase{"Right", Qt::Key_Right, Qt::NoModifier, 0},
                      KeyCase{"Up", Qt::Key_Up, Qt::NoModifier, 0},
                      KeyCase{"Down", Qt::Key_Down, Qt::NoModifier, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The command is given when the key goes down, not when it comes up
// (QAbstractButton clicks on the release of Space and ignores Enter).
TEST_F(ShownCommand, ActsOnThePress) {
    QWindow* handle = window.windowHandle();
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Space, Qt::NoModifier},
                                                              {Qt::Key_Return, Qt::NoModifier},
                                                              {Qt::Key_Enter, Qt::KeypadModifier}};
    int expected = 0;
    for (const auto& [key, modifiers] : keys) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        QTest::simulateEvent(handle, true, key, modifiers, QString(), false, 1);
        EXPECT_EQ(clicks, ++expected) << "not given on the press";
        QTest::simulateEvent(handle, false, key, modifiers, QString(), false, 1);
        EXPECT_EQ(clicks, expected) << "given again on the release";
    }
}

// A held key: one press, then the window system's repeats (a release and
// a press, both marked as repeats) and the final release. One click.
TEST_F(ShownCommand, HeldKeyClicksOnce) {
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        clicks = 0;
        QWindow* handle = window.windowHandle();
        QTest::simulateEvent(handle, true, key, Qt::NoModifier, QString(), false, 1);
        for (int repeat = 0; repeat < 25; ++repeat) {
            QTest::simulateEvent(handle, false, key, Qt::NoModifier, QString(), true, 1);
            QTest::simulateEvent(handle, true, key, Qt::NoModifier, QString(), true, 1);
        }
        QTest::simulateEvent(handle, false, key, Qt::NoModifier, QString(), false, 1);
        EXPECT_EQ(clicks, 1) << QKeySequence(key).toString().toStdString();
        EXPECT_EQ(keysPastCommand.keys, 0);
    }
}

// An unmarked release and press stamped with the same time count as a
// repeat only on the xcb platform, whose plugin leaves some repeats
// unmarked (ui/key_repeat.h; the rule itself is tested in
// key_repeat_test.cpp, and on a real X server by tests/e2e/x11_keyboard.sh).
// Elsewhere such a pair is a new press.
TEST_F(ShownCommand, UnmarkedRepeatRuleOnlyOnXcb) {
    const bool xcb = QGuiApplication::platformName() == QLatin1String("xcb");
    EXPECT_EQ(ui::UnmarkedKeyRepeats::NeededOnThisPlatform(), xcb);
    auto send = [&](QEvent::Type type, quint64 time) {
        QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        event.setTimestamp(time);
        QApplication::sendEvent(command, &event);
    };
    send(QEvent::KeyPress, 1000);
    send(QEvent::KeyRelease, 1660);
    send(QEvent::KeyPress, 1660);
    send(QEvent::KeyRelease, 1700);
    EXPECT_EQ(clicks, xcb ? 1 : 2);
}

TEST_F(ShownCommand, DisabledCommandTakesNoKey) {
    command->setEnabled(false);
    QTest::keyClick(window.windowHandle(), Qt::Key_Space);
    EXPECT_EQ(clicks, 0);
}

// Real touch events: the toolkit turns an unhandled touch into mouse events,
// so a tap is a click, and what a tap must not do, it does not.
struct TouchCase {
    const char* name;
    std::function<void(QWidget& window, QPointingDevice* device, Command& command)> touch;
    bool enabled;
    int clicks;
};

void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

class CommandTouch : public ShownCommand, public ::testing::WithParamInterface<TouchCase> {};

// Twice over, apart: Qt 6.4 takes every second touch for part of a double
// click, so each case meets both of its states.
TEST_P(CommandTouch, TapIsOneClick) {
    // The test owns the touch screen it registers.
    const std::unique_ptr<QPointingDevice> touchScreen(QTest::createTouchDevice());
    QPointingDevice* const device = touchScreen.get();
    command->setEnabled(GetParam().enabled);
    for (int round = 1; round <= 2; ++round) {
        clicks = 0;
        GetParam().touch(window, device, *command);
        EXPECT_EQ(clicks, GetParam().clicks) << "round " << round;
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    }
}

void Tap(QWidget& window, QPointingDevice* device, Command& command) {
    QTest::touchEvent(&window, device).press(0, QPoint(45, 12), &command);
    QTest::touchEvent(&window, device).release(0, QPoint(45, 12), &command);
}

INSTANTIATE_TEST_SUITE_P(
    Touches, CommandTouch,
    ::testing::Values(TouchCase{"Tap", Tap, true, 1},
                      TouchCase{"DoubleTap",
                                [](QWidget& w, QPointingDevice* d, Command& c) {
                                    Tap(w, d, c);
                                    Tap(w, d, c);
                                },
                                true, 1},
                      // The same two taps apart: each counts, so the double tap above
                      // was seen as one.
                      TouchCase{"TwoTapsApart",
                                [](QWidget& w, QPointingDevice* d, Command& c) {
                                    Tap(w, d, c);
                                    QTest::qWait(
                                        QGuiApplication::styleHints()->mouseDoubleClickInterval() +
                                        100);
                                    Tap(w, d, c);
                                },
                                true, 2},
                      TouchCase{"SlidesOffBeforeLifting",
                                [](QWidget& w, QPointingDevice* d, Command& c) {
                                    QTest::touchEvent(&w, d).press(0, QPoint(45, 12), &c);
                                    QTest::touchEvent(&w, d).move(0, QPoint(45, 40), &c);
                                    QTest::touchEvent(&w, d).release(0, QPoint(45, 40), &c);
                                },
                                true, 0},
                      TouchCase{"Disabled", Tap, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- tool tips

// The parent has a tool tip of its own, so an event the command let through
// would show it.
TEST(CommandToolTip, HintIsNeverShownNorPassedToTheParent) {
    QWidget parent;
    parent.resize(200, 100);
    parent.setToolTip(QStringLiteral("parent tip"));
    auto* command = new Command(&parent);
    command->setGeometry(10, 10, 180, 25);
    command->setHint(QStringLiteral("Запуск дозирования"));
    parent.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(command->toolTip().isEmpty());

    const QPoint pos(20, 10);
    QHelpEvent toCommand(QEvent::ToolTip, pos, command->mapToGlobal(pos));
    EXPECT_TRUE(QApplication::sendEvent(command, &toCommand));
    EXPECT_FALSE(QToolTip::isVisible());

    // The same event sent to the parent does show a tip here: the check above
    // can see one.
    QHelpEvent toParent(QEvent::ToolTip, pos, parent.mapToGlobal(pos));
    QApplication::sendEvent(&parent, &toParent);
    EXPECT_TRUE(QToolTip::isVisible());
    QToolTip::showText(QPoint(), QString());
}

// ------------------------------------------------------------ accessibility

// A push button named by its accessible name and described by its
// accessible description; without them, by its caption and its hint.
TEST(CommandAccessibility, PushButtonNamedAndDescribedByItsProperties) {
    Command command;
    command.setText(QStringLiteral("С Т О П"));
    command.setHint(QStringLiteral("Общий СТОР"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&command);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("С Т О П"));
    EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("Общий СТОР"));

    command.setAccessibleName(QStringLiteral("СТОП"));
    command.setAccessibleDescription(QStringLiteral("Общий СТОП"));
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("СТОП"));
    EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("Общий СТОП"));

    EXPECT_FALSE(accessible->state().disabled);
    command.setEnabled(false);
    EXPECT_TRUE(accessible->state().disabled);
}

// The press action clicks at once (QAbstractButton's own interface clicks
// through animateClick(), 100 ms later), and only while enabled.
TEST(CommandAccessibility, PressActionClicksAtOnceOnlyWhileEnabled) {
    Command command;
    int clicks = 0;
    QObject::connect(&command, &Command::clicked, [&] { ++clicks; });
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&command);
    ASSERT_NE(accessible, nullptr);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));

    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(command.isDown());
    command.setEnabled(false);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);
}

// The press action names no key (a screen reader would say it after every
// command's name; Space and Enter press any button); a command is
// focusable, and focused while it has the focus.
TEST(CommandAccessibility, PressKeysAndFocusState) {
    QWidget window;
    auto* command = new Command(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    command->clearFocus();  // the toolkit focused it when the window was activated
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(command);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->actionInterface()->keyBindingsForAction(
                  QAccessibleActionInterface::pressAction()),
              QStringList());
    EXPECT_TRUE(accessible->state().focusable);
    EXPECT_FALSE(accessible->state().focused);
    command->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(accessible->state().focused);
}

}  // namespace
