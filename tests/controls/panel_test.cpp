#include "ui/panel.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHelpEvent>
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

namespace {

using controls_test::colorAt;
using controls_test::countPixels;
using controls_test::inkBounds;
using controls_test::renderAlone;
using ui::Panel;

const std::string kHighlight = "#ffffff";
const std::string kShadow = "#808080";
const QColor kBackground(0x00, 0x00, 0xFF);

QFont captionFont() {
    QFont font;
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

// ---------------------------------------------------------------- painting

struct BevelCase {
    Panel::Bevel inner;
    int width;
};

void PrintTo(const BevelCase& c, std::ostream* os) {
    *os << (c.inner == Panel::Bevel::Raised ? "raised" : "lowered") << ", width " << c.width;
}

class PanelBevel : public ::testing::TestWithParam<BevelCase> {};

// Each pixel-wide layer from the edge inwards, checked in the middle of each
// side: the outer ring's layers are always raised, the inner ring's follow
// the inner bevel, and the background starts right after them.
TEST_P(PanelBevel, RingsLieAtExactOffsetsAndBackgroundFillsTheRest) {
    const auto [inner, width] = GetParam();
    Panel panel;
    panel.resize(60, 30);
    panel.setBevelWidth(width);
    panel.setInnerBevel(inner);
    panel.setColor(kBackground);
    const QImage image = renderAlone(panel);
    const int w = 60, h = 30;

    for (int layer = 0; layer < 2 * width; ++layer) {
        const bool raised = layer < width || inner == Panel::Bevel::Raised;
        const std::string light = raised ? kHighlight : kShadow;
        const std::string dark = raised ? kShadow : kHighlight;
        SCOPED_TRACE(::testing::Message() << "layer " << layer);
        EXPECT_EQ(colorAt(image, w / 2, layer), light) << "top";
        EXPECT_EQ(colorAt(image, layer, h / 2), light) << "left";
        EXPECT_EQ(colorAt(image, w / 2, h - 1 - layer), dark) << "bottom";
        EXPECT_EQ(colorAt(image, w - 1 - layer, h / 2), dark) << "right";
    }
    const int rings = 2 * width;
    const QRect inside(rings, rings, w - 2 * rings, h - 2 * rings);
    EXPECT_EQ(countPixels(image, inside, kBackground), inside.width() * inside.height());
    EXPECT_EQ(countPixels(image, panel.rect(), controls_test::kUnpainted), 0);
}

INSTANTIATE_TEST_SUITE_P(WidthsAndBevels, PanelBevel,
                         ::testing::Values(BevelCase{Panel::Bevel::Raised, 1},
                                           BevelCase{Panel::Bevel::Lowered, 1},
                                           BevelCase{Panel::Bevel::Raised, 2},
                                           BevelCase{Panel::Bevel::Lowered, 2}));

// The dark side of a raised ring owns the top-right and bottom-left corners.
TEST(PanelPaint, CornerPixelsOfTheOuterRing) {
    Panel panel;
    panel.resize(20, 10);
    const QImage image = renderAlone(panel);
    EXPECT_EQ(colorAt(image, 0, 0), kHighlight);
    EXPECT_EQ(colorAt(image, 19, 0), kShadow);
    EXPECT_EQ(colorAt(image, 0, 9), kShadow);
    EXPECT_EQ(colorAt(image, 19, 9), kShadow);
}

TEST(PanelPaint, DefaultsToButtonFaceWithOneRaisedPixelPerRing) {
    Panel panel;
    panel.resize(20, 10);
    EXPECT_EQ(panel.bevelWidth(), 1);
    EXPECT_EQ(panel.innerBevel(), Panel::Bevel::Raised);
    const QImage image = renderAlone(panel);
    EXPECT_EQ(colorAt(image, 10, 1), kHighlight);
    EXPECT_EQ(colorAt(image, 10, 2), "#d4d0c8");
    EXPECT_EQ(colorAt(image, 10, 5), "#d4d0c8");
}

TEST(PanelPaint, DisabledPanelLooksExactlyLikeEnabled) {
    Panel panel;
    panel.resize(180, 25);
    panel.setFont(captionFont());
    panel.setCaption(QStringLiteral("С Т О П"));
    panel.setCaptionColor(Qt::red);
    panel.setInnerBevel(Panel::Bevel::Lowered);
    panel.setBevelWidth(2);
    const QImage enabled = renderAlone(panel);
    panel.setEnabled(false);
    const QImage disabled = renderAlone(panel);
    ASSERT_GT(countPixels(enabled, panel.rect(), Qt::red), 0);
    EXPECT_TRUE(enabled == disabled);
}

TEST(PanelPaint, CaptionIsCentredInCaptionColour) {
    Panel panel;
    panel.resize(180, 25);
    panel.setFont(captionFont());
    panel.setColor(kBackground);
    panel.setCaptionColor(Qt::red);
    panel.setCaption(QStringLiteral("П У С К"));
    const QImage image = renderAlone(panel);

    const QRect inside = panel.rect().adjusted(2, 2, -2, -2);
    const QRect ink = inkBounds(image, inside, kBackground);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(countPixels(image, ink, Qt::red), 10);
    // Glyph side bearings and the capital letters' place within the line
    // allow a little slack.
    EXPECT_NEAR(ink.left(), 179 - ink.right(), 3);
    EXPECT_NEAR(ink.top(), 24 - ink.bottom(), 4);
}

// A group's caption is skipped only when visible children cover all of its
// inside; wherever they leave a gap, or are hidden, the caption shows.
TEST(PanelPaint, CaptionShowsWhereChildrenLeaveTheInsideUncovered) {
    struct Case {
        const char* name;
        QRect child;
        bool childVisible;
        QRect looked;  // where the caption must show
    };
    const Case cases[] = {
        {"left half covered", {0, 0, 90, 25}, true, {92, 2, 86, 21}},
        {"hidden child over everything", {0, 0, 180, 25}, false, {2, 2, 176, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel panel;
        panel.resize(180, 25);
        panel.setFont(captionFont());
        panel.setColor(kBackground);
        panel.setCaptionColor(Qt::red);
        // Wide enough to run over every column of the inside.
        panel.setCaption(QStringLiteral("ММММММММММММММММММММ"));
        QWidget child(&panel);
        child.setGeometry(c.child);
        child.setVisible(c.childVisible);
        // Any ink counts: which columns get pure caption colour and which
        // only its anti-aliased edges depends on the installed fonts.
        const QImage image = renderAlone(panel);
        EXPECT_FALSE(inkBounds(image, c.looked, kBackground).isEmpty());
    }
}

// A readout padded with blanks is centred as a whole: its ink sits half the
// blanks' width to the right of the unpadded text.
TEST(PanelPaint, LeadingBlanksAreKeptAndCentredWithTheText) {
    Panel panel;
    panel.resize(65, 17);
    panel.setFont(captionFont());
    panel.setColor(Qt::white);
    panel.setCaptionColor(Qt::red);
    const QRect inside = panel.rect().adjusted(2, 2, -2, -2);

    panel.setCaption(QStringLiteral("0.0 кГ"));
    const QRect plain = inkBounds(renderAlone(panel), inside, Qt::white);
    panel.setCaption(QStringLiteral("   0.0 кГ"));
    const QRect padded = inkBounds(renderAlone(panel), inside, Qt::white);

    const int blanks = QFontMetrics(captionFont()).horizontalAdvance(QStringLiteral("   "));
    ASSERT_GT(blanks, 2);
    EXPECT_NEAR(padded.left() - plain.left(), blanks / 2, 1);
    EXPECT_EQ(padded.top(), plain.top());
}

// ---------------------------------------------------------------- focus cue

struct CueCase {
    int bevelWidth;
    QColor background;
};

void PrintTo(const CueCase& c, std::ostream* os) {
    *os << "width " << c.bevelWidth << " on " << c.background.name().toStdString();
}

class PanelFocusCue : public ::testing::TestWithParam<CueCase> {};

// Focused from the keyboard, the panel shows the dotted rectangle on the
// first row of pixels inside its inner ring: every other pixel, starting at
// the corner, in the inverse of the background; nothing else changes.
// Focused another way (as a screen reader may), it shows nothing.
TEST_P(PanelFocusCue, DottedJustInsideTheInnerRingOnlyAfterTheKeyboard) {
    const auto [width, background] = GetParam();
    QWidget window;
    window.resize(200, 60);
    auto* panel = new Panel(&window);
    panel->setGeometry(10, 10, 180, 25);
    panel->setBevelWidth(width);
    panel->setColor(background);
    panel->setFont(captionFont());
    panel->setCaption(QStringLiteral("П У С К"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QImage unfocused = renderAlone(*panel);

    panel->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(panel->hasFocus());
    EXPECT_TRUE(renderAlone(*panel) == unfocused) << "a cue without the keyboard";

    panel->clearFocus();
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    ASSERT_TRUE(panel->hasFocus());
    const QImage focused = renderAlone(*panel);

    const int rings = 2 * width;
    const QRect frame = panel->rect().adjusted(rings, rings, -rings, -rings);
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

    panel->clearFocus();
    EXPECT_TRUE(renderAlone(*panel) == unfocused);
}

INSTANTIATE_TEST_SUITE_P(Widths, PanelFocusCue,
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

int countClicks(Panel& panel, const std::vector<MouseStep>& steps) {
    int clicks = 0;
    const auto connection = QObject::connect(&panel, &Panel::clicked, [&] { ++clicks; });
    for (const MouseStep& step : steps) sendMouse(panel, step);
    QObject::disconnect(connection);
    return clicks;
}

class PanelClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(PanelClick, CountsLeftPressAndReleaseInside) {
    Panel panel;
    panel.resize(90, 25);
    EXPECT_EQ(countClicks(panel, GetParam().steps), GetParam().clicks);
}

constexpr auto Press = QEvent::MouseButtonPress;
constexpr auto Release = QEvent::MouseButtonRelease;
constexpr auto DoubleClick = QEvent::MouseButtonDblClick;

INSTANTIATE_TEST_SUITE_P(
    Sequences, PanelClick,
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
                      // What Qt delivers for a fast double click.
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

TEST(PanelClickDisabled, DisabledPanelDoesNotClick) {
    Panel panel;
    panel.resize(90, 25);
    panel.setEnabled(false);
    EXPECT_EQ(countClicks(panel, {{Press, true, Qt::LeftButton}, {Release, true, Qt::LeftButton}}),
              0);
}

// A press made before the panel was disabled is forgotten: the release the
// disabled panel never saw must not be completed by a later one.
TEST(PanelClickDisabled, PressBeforeDisablingIsForgotten) {
    Panel panel;
    panel.resize(90, 25);
    int clicks = 0;
    QObject::connect(&panel, &Panel::clicked, [&] { ++clicks; });
    sendMouse(panel, {Press, true, Qt::LeftButton});
    panel.setEnabled(false);
    sendMouse(panel, {Release, true, Qt::LeftButton});
    panel.setEnabled(true);
    sendMouse(panel, {Release, true, Qt::LeftButton});
    EXPECT_EQ(clicks, 0);
}

// A command takes the focus from Tab alone: never from a click, a tap or
// the wheel. Labels, readouts and containers take none.
TEST(PanelFocus, OnlyACommandTakesFocusAndOnlyFromTab) {
    Panel panel;
    EXPECT_EQ(panel.focusPolicy(), Qt::TabFocus);
    panel.setAccessibleRole(QAccessible::StaticText);
    EXPECT_EQ(panel.focusPolicy(), Qt::NoFocus);
    panel.setAccessibleRole(QAccessible::Grouping);
    EXPECT_EQ(panel.focusPolicy(), Qt::NoFocus);
    panel.setAccessibleRole(QAccessible::Button);
    EXPECT_EQ(panel.focusPolicy(), Qt::TabFocus);
}

// ------------------------------------------------------------ keys and touch

// A shown window holding one command panel at (10, 10), active and with
// the panel focused, so that keys come the window system's way: through
// the window to the focus widget. The window counts the key events that
// reach it past the panel.
class ShownPanel : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(200, 60);
        panel = new Panel(&window);
        panel->setGeometry(10, 10, 180, 25);
        QObject::connect(panel, &Panel::clicked, [this] { ++clicks; });
        window.installEventFilter(&keysPastPanel);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        panel->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(panel->hasFocus());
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
    Panel* panel = nullptr;
    KeyCounter keysPastPanel;
    int clicks = 0;
};

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int clicks;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class PanelKey : public ShownPanel, public ::testing::WithParamInterface<KeyCase> {};

// Space, Enter and keypad Enter click once and go no further; any other
// key, and those keys with a modifier, do nothing here and pass on.
TEST_P(PanelKey, ClicksOnlyOnSpaceAndEnter) {
    const KeyCase& c = GetParam();
    QTest::keyClick(window.windowHandle(), c.key, c.modifiers);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_TRUE(panel->hasFocus());
    if (c.clicks > 0) {
        EXPECT_EQ(keysPastPanel.keys, 0) << "the key reached the window";
    } else {
        EXPECT_GT(keysPastPanel.keys, 0) << "the key was swallowed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PanelKey,
    ::testing::Values(KeyCase{"Space", Qt::Key_Space, Qt::NoModifier, 1},
                      KeyCase{"Enter", Qt::Key_Return, Qt::NoModifier, 1},
                      KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, 1},
                      KeyCase{"ShiftSpace", Qt::Key_Space, Qt::ShiftModifier, 0},
                      KeyCase{"CtrlEnter", Qt::Key_Return, Qt::ControlModifier, 0},
                      KeyCase{"AltEnter", Qt::Key_Return, Qt::AltModifier, 0},
                      KeyCase{"Letter", Qt::Key_P, Qt::NoModifier, 0},
                      KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A held key: one press, then the window system's repeats (a release and
// a press, both marked as repeats) and the final release. One click.
TEST_F(ShownPanel, HeldKeyClicksOnce) {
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
        EXPECT_EQ(keysPastPanel.keys, 0);
    }
}

// The X server sends each repeat of a held key as a release and a press
// stamped with the same time, and the toolkit does not always mark them as
// repeats: such a pair is a repeat all the same. A new press, at another
// time, clicks again.
TEST_F(ShownPanel, UnmarkedRepeatsOfAHeldKeyClickOnce) {
    auto send = [&](QEvent::Type type, quint64 time) {
        QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        event.setTimestamp(time);
        QApplication::sendEvent(panel, &event);
    };
    send(QEvent::KeyPress, 1000);
    for (quint64 time = 1660; time < 3000; time += 40) {
        send(QEvent::KeyRelease, time);
        send(QEvent::KeyPress, time);
    }
    send(QEvent::KeyRelease, 3010);
    EXPECT_EQ(clicks, 1);
    send(QEvent::KeyPress, 3200);
    send(QEvent::KeyRelease, 3207);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ShownPanel, DisabledPanelTakesNoKey) {
    panel->setEnabled(false);
    QTest::keyClick(window.windowHandle(), Qt::Key_Space);
    EXPECT_EQ(clicks, 0);
}

// Real touch events: the toolkit turns an unhandled touch into mouse events,
// so a tap is a click, and what a tap must not do, it does not.
struct TouchCase {
    const char* name;
    std::function<void(QWidget& window, QPointingDevice* device, Panel& panel)> touch;
    bool enabled;
    int clicks;
};

void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

class PanelTouch : public ShownPanel, public ::testing::WithParamInterface<TouchCase> {};

// Twice over, apart: the toolkit takes every second touch for part of a
// double click, so each case meets both of its states.
TEST_P(PanelTouch, TapIsOneClick) {
    // The test owns the touch screen it registers.
    const std::unique_ptr<QPointingDevice> touchScreen(QTest::createTouchDevice());
    QPointingDevice* const device = touchScreen.get();
    panel->setEnabled(GetParam().enabled);
    for (int round = 1; round <= 2; ++round) {
        clicks = 0;
        GetParam().touch(window, device, *panel);
        EXPECT_EQ(clicks, GetParam().clicks) << "round " << round;
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    }
}

void Tap(QWidget& window, QPointingDevice* device, Panel& panel) {
    QTest::touchEvent(&window, device).press(0, QPoint(90, 12), &panel);
    QTest::touchEvent(&window, device).release(0, QPoint(90, 12), &panel);
}

INSTANTIATE_TEST_SUITE_P(
    Touches, PanelTouch,
    ::testing::Values(TouchCase{"Tap", Tap, true, 1},
                      TouchCase{"DoubleTap",
                                [](QWidget& w, QPointingDevice* d, Panel& p) {
                                    Tap(w, d, p);
                                    Tap(w, d, p);
                                },
                                true, 1},
                      // The same two taps apart: each counts, so the double tap above
                      // was seen as one.
                      TouchCase{"TwoTapsApart",
                                [](QWidget& w, QPointingDevice* d, Panel& p) {
                                    Tap(w, d, p);
                                    QTest::qWait(
                                        QGuiApplication::styleHints()->mouseDoubleClickInterval() +
                                        100);
                                    Tap(w, d, p);
                                },
                                true, 2},
                      TouchCase{"SlidesOffBeforeLifting",
                                [](QWidget& w, QPointingDevice* d, Panel& p) {
                                    QTest::touchEvent(&w, d).press(0, QPoint(90, 12), &p);
                                    QTest::touchEvent(&w, d).move(0, QPoint(90, 40), &p);
                                    QTest::touchEvent(&w, d).release(0, QPoint(90, 40), &p);
                                },
                                true, 0},
                      TouchCase{"Disabled", Tap, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- tool tips

// The parent has a tool tip of its own, so an event the panel let through
// would show it.
TEST(PanelToolTip, HintIsNeverShownNorPassedToTheParent) {
    QWidget parent;
    parent.resize(200, 100);
    parent.setToolTip(QStringLiteral("parent tip"));
    auto* panel = new Panel(&parent);
    panel->setGeometry(10, 10, 180, 25);
    panel->setHint(QStringLiteral("Запуск дозирования"));
    parent.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->toolTip().isEmpty());

    const QPoint pos(20, 10);
    QHelpEvent toPanel(QEvent::ToolTip, pos, panel->mapToGlobal(pos));
    EXPECT_TRUE(QApplication::sendEvent(panel, &toPanel));
    EXPECT_FALSE(QToolTip::isVisible());

    // The same event sent to the parent does show a tip here: the check above
    // can see one.
    QHelpEvent toParent(QEvent::ToolTip, pos, parent.mapToGlobal(pos));
    QApplication::sendEvent(&parent, &toParent);
    EXPECT_TRUE(QToolTip::isVisible());
    QToolTip::showText(QPoint(), QString());
}

// ------------------------------------------------------------ accessibility

TEST(PanelAccessibility, IsAPushButtonNamedByCaptionAndDescribedByHint) {
    Panel panel;
    panel.setCaption(QStringLiteral("ТАРА"));
    panel.setHint(QStringLiteral("Оттарить весы"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&panel);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("ТАРА"));
    EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("Оттарить весы"));

    panel.setCaption(QStringLiteral("   0.0 кГ"));
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("   0.0 кГ"));

    EXPECT_FALSE(accessible->state().disabled);
    panel.setEnabled(false);
    EXPECT_TRUE(accessible->state().disabled);
}

TEST(PanelAccessibility, PressActionClicksOnlyWhileEnabled) {
    Panel panel;
    int clicks = 0;
    QObject::connect(&panel, &Panel::clicked, [&] { ++clicks; });
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&panel);
    ASSERT_NE(accessible, nullptr);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));

    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);
    panel.setEnabled(false);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);
}

// A caption spaced out letter by letter is named by its word, so that a
// screen reader says it; any other caption is its own name.
TEST(PanelAccessibility, CommandIsNamedByTheWordOfItsCaption) {
    struct Case {
        const char* caption;
        QAccessible::Role role;
        const char* name;
    };
    for (const Case& c :
         {Case{"П У С К", QAccessible::Button, "ПУСК"},
          Case{"С Т О П", QAccessible::Button, "СТОП"}, Case{"ТАРА", QAccessible::Button, "ТАРА"},
          Case{"ОТКРЫТЬ", QAccessible::Button, "ОТКРЫТЬ"},
          Case{"О К  Н О", QAccessible::Button, "О К  Н О"},
          Case{"= Д О З А Т О Р =", QAccessible::StaticText, "= Д О З А Т О Р ="},
          Case{"П У С К", QAccessible::StaticText, "П У С К"}}) {
        SCOPED_TRACE(c.caption);
        Panel panel;
        panel.setAccessibleRole(c.role);
        panel.setCaption(QString::fromUtf8(c.caption));
        panel.setHint(QStringLiteral("Запуск дозирования"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&panel);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("Запуск дозирования"));
    }
}

// The press action is bound to Space and Enter; a command is focusable,
// and focused while it has the focus; a label is neither.
TEST(PanelAccessibility, PressKeysAndFocusState) {
    QWidget window;
    auto* command = new Panel(&window);
    auto* label = new Panel(&window);
    label->setAccessibleRole(QAccessible::StaticText);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    command->clearFocus();  // the toolkit focused it when the window was activated
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(command);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->actionInterface()->keyBindingsForAction(
                  QAccessibleActionInterface::pressAction()),
              QStringList({QStringLiteral("Space"), QStringLiteral("Enter")}));
    EXPECT_TRUE(accessible->state().focusable);
    EXPECT_FALSE(accessible->state().focused);
    command->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(accessible->state().focused);

    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(label);
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->state().focusable);
    EXPECT_TRUE(text->actionInterface() == nullptr ||
                !text->actionInterface()->actionNames().contains(
                    QAccessibleActionInterface::pressAction()));
}

}  // namespace
