// The operator window worked from the keyboard and by touch, on the offscreen
// platform: keys, taps and clicks come the window system's way (QTest), so
// that they reach the window and its focus widget as real ones do.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

#include "ui/command.h"
#include "ui/frm_main.h"

namespace {

const char* const kCommands[] = {"StartingPanel", "StopPanel", "TaraPanel", "InBoltPanel",
                                 "OutBoltPanel"};
// The dots of the focus rectangle: the inverse of the button face.
const QColor kDot(0x2B, 0x2F, 0x37);

// Counts the focus changes of the application and the panels that took the
// focus, from its creation on.
class FocusLog : public QObject {
public:
    explicit FocusLog(TFrmMain& window) {
        QObject::connect(qApp, &QApplication::focusChanged, this, [this] { ++changes; });
        for (const char* name : kCommands)
            window.findChild<QWidget*>(name)->installEventFilter(this);
    }
    int changes = 0;
    std::vector<std::string> focusIns;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            focusIns.push_back(watched->objectName().toStdString());
        return false;
    }
};

class ConsoleInput : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qFuzzyCompare(qApp->devicePixelRatio(), 1.0)) GTEST_SKIP() << "needs scale 1";
        Open(window);
    }

    // Shown and active, with the timer stopped so that only the input
    // changes the state.
    static void Open(TFrmMain& w) {
        w.findChild<QTimer*>("Timer")->stop();
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    ui::Command* Panel(const char* name) { return PanelOf(window, name); }
    static ui::Command* PanelOf(TFrmMain& w, const char* name) {
        auto* panel = w.findChild<ui::Command*>(name);
        EXPECT_NE(panel, nullptr) << name;
        return panel;
    }

    // The name of the focused control, "" for none and "FrmMain" for the
    // window itself.
    static std::string Focus() {
        const QWidget* focused = QApplication::focusWidget();
        return focused ? focused->objectName().toStdString() : std::string();
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window.windowHandle(), key, modifiers);
    }
    void Tab(int times = 1) {
        for (int i = 0; i < times; ++i) Key(Qt::Key_Tab);
    }
    // What X11 sends for Shift+Tab.
    void Backtab() { Key(Qt::Key_Backtab, Qt::ShiftModifier); }

    static void ClickOn(TFrmMain& w, const char* name) {
        QTest::mouseClick(PanelOf(w, name), Qt::LeftButton);
    }
    void Click(const char* name) { ClickOn(window, name); }

    QImage Shot() { return ShotOf(window); }
    static QImage ShotOf(TFrmMain& w) {
        return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The pixels of the focus rectangle of panel `name`, in window
    // coordinates: every other pixel of the frame just inside its rings.
    std::vector<QPoint> CueDots(const char* name) {
        ui::Command* panel = Panel(name);
        const int rings = 2 * panel->bevelWidth();
        const QRect frame = QRect(panel->mapTo(&window, QPoint(0, 0)), panel->size())
                                .adjusted(rings, rings, -rings, -rings);
        std::vector<QPoint> dots;
        for (int y = frame.top(); y <= frame.bottom(); ++y) {
            for (int x = frame.left(); x <= frame.right(); ++x) {
                const bool edge = x == frame.left() || x == frame.right() || y == frame.top() ||
                                  y == frame.bottom();
                if (edge && (x - frame.left() + y - frame.top()) % 2 == 0) dots.emplace_back(x, y);
            }
        }
        return dots;
    }

    // Where `after` differs from `before`.
    static std::vector<QPoint> Changed(const QImage& before, const QImage& after) {
        std::vector<QPoint> changed;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                if (before.pixel(x, y) != after.pixel(x, y)) changed.emplace_back(x, y);
        return changed;
    }

    TFrmMain window;
};

// ------------------------------------------------------------------ focus

// The window opens with no control focused: the window itself holds the
// focus for the first Tab. Only the five commands can ever take it, and
// only from Tab.
TEST_F(ConsoleInput, NothingIsFocusedAtOpenAndOnlyCommandsCanBe) {
    EXPECT_EQ(Focus(), "FrmMain");
    for (const char* name : kCommands) EXPECT_FALSE(Panel(name)->hasFocus()) << name;

    const std::set<QString> commands(std::begin(kCommands), std::end(kCommands));
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        SCOPED_TRACE(widget->objectName().toStdString() + " " + widget->metaObject()->className());
        EXPECT_EQ(widget->focusPolicy(),
                  commands.count(widget->objectName()) ? Qt::TabFocus : Qt::NoFocus);
    }
}

struct OrderCase {
    const char* name;
    std::vector<const char*> clicks;     // the mouse's commands first
    std::vector<const char*> forwards;   // where Tab lands, from nothing focused
    std::vector<const char*> backwards;  // where Shift+Tab lands, from nothing focused
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class TabOrder : public ConsoleInput, public ::testing::WithParamInterface<OrderCase> {};

// Tab walks the enabled commands in the console's order, skipping the
// disabled ones, round the end; Shift+Tab walks back.
TEST_P(TabOrder, VisitsTheAvailableCommandsRoundTheEnd) {
    for (const char* name : GetParam().clicks) Click(name);
    std::vector<std::string> forwards, backwards;
    for (size_t i = 0; i < GetParam().forwards.size(); ++i) {
        Tab();
        forwards.push_back(Focus());
    }
    window.setFocus();  // nothing focused again
    for (size_t i = 0; i < GetParam().backwards.size(); ++i) {
        Backtab();
        backwards.push_back(Focus());
    }
    EXPECT_EQ(forwards,
              std::vector<std::string>(GetParam().forwards.begin(), GetParam().forwards.end()));
    EXPECT_EQ(backwards,
              std::vector<std::string>(GetParam().backwards.begin(), GetParam().backwards.end()));
}

INSTANTIATE_TEST_SUITE_P(
    States, TabOrder,
    ::testing::Values(OrderCase{"AtOpen",
                                {},
                                {"StartingPanel", "TaraPanel", "InBoltPanel", "StartingPanel",
                                 "TaraPanel"},
                                {"InBoltPanel", "TaraPanel", "StartingPanel", "InBoltPanel"}},
                      OrderCase{"Dosing",
                                {"StartingPanel"},
                                {"StopPanel", "InBoltPanel", "StopPanel", "InBoltPanel"},
                                {"InBoltPanel", "StopPanel", "InBoltPanel"}},
                      OrderCase{"GateOpen",
                                {"InBoltPanel"},
                                {"StartingPanel", "OutBoltPanel", "StartingPanel"},
                                {"OutBoltPanel", "StartingPanel", "OutBoltPanel"}},
                      OrderCase{"DosingAndGateOpen",
                                {"StartingPanel", "InBoltPanel"},
                                {"StopPanel", "OutBoltPanel", "StopPanel"},
                                {"OutBoltPanel", "StopPanel", "OutBoltPanel"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefocusCase {
    const char* name;
    std::vector<const char*> clicks;  // the mouse's commands first
    int tabs;                         // then Tab this often
    const char* focused;              // to reach this command
    Qt::Key key;                      // given with this key; none: a click on it
    const char* next;                 // where the focus goes
};

void PrintTo(const RefocusCase& c, std::ostream* os) { *os << c.name; }

class Refocus : public ConsoleInput, public ::testing::WithParamInterface<RefocusCase> {};

// A command that disables its own, focused panel: the focus moves once, to
// the next command the command's final records make available, never to
// one enabled only half-way through. One change, so one announcement.
TEST_P(Refocus, MovesOnceToTheNextAvailableCommand) {
    const RefocusCase& c = GetParam();
    for (const char* name : c.clicks) Click(name);
    Tab(c.tabs);
    ASSERT_EQ(Focus(), c.focused);
    FocusLog log(window);
    if (c.key == Qt::Key_unknown) {
        Click(c.focused);
    } else {
        Key(c.key);
    }
    EXPECT_FALSE(Panel(c.focused)->isEnabled());
    EXPECT_EQ(Focus(), c.next);
    EXPECT_EQ(log.changes, 1);
    EXPECT_EQ(log.focusIns, std::vector<std::string>{c.next});
    // The cue came along: the new panel shows it.
    const QImage shot = Shot();
    for (const QPoint& dot : CueDots(c.next))
        ASSERT_EQ(shot.pixelColor(dot).name(), kDot.name()) << c.next;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, Refocus,
    ::testing::Values(
        // Start enables stop and disables tare: stop, though it was still
        // disabled when start was.
        RefocusCase{"StartToStop", {}, 1, "StartingPanel", Qt::Key_Space, "StopPanel"},
        // Stop at 10 kg enables tare again.
        RefocusCase{"StopToTara", {"StartingPanel"}, 1, "StopPanel", Qt::Key_Return, "TaraPanel"},
        RefocusCase{"OpenToClose", {}, 3, "InBoltPanel", Qt::Key_Return, "OutBoltPanel"},
        RefocusCase{"CloseRoundToStart",
                    {"InBoltPanel"},
                    2,
                    "OutBoltPanel",
                    Qt::Key_Space,
                    "StartingPanel"},
        // A click on the focused panel moves the focus the same way.
        RefocusCase{
            "ClickOnTheFocusedStart", {}, 1, "StartingPanel", Qt::Key_unknown, "StopPanel"}),
    [](const auto& info) { return std::string(info.param.name); });

// In a window smaller than the console the focused command is scrolled
// into sight.
TEST_F(ConsoleInput, FocusIsScrolledIntoSight) {
    window.resize(300, 200);
    QApplication::processEvents();
    auto* area = window.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->horizontalScrollBar()->value(), 0);
    Backtab();
    ASSERT_EQ(Focus(), "InBoltPanel");
    ui::Command* open = Panel("InBoltPanel");
    const QRect inView(open->mapTo(area->viewport(), QPoint(0, 0)), open->size());
    EXPECT_TRUE(area->viewport()->rect().contains(inView))
        << inView.x() << "," << inView.y() << " in " << area->viewport()->width() << "x"
        << area->viewport()->height();
}

// ------------------------------------------------------------------- keys

// Space, Enter and keypad Enter on the focused tare panel do what a click
// does, to the last record, and nothing else: the focus stays and no
// control around the panel sees the key.
TEST_F(ConsoleInput, SpaceAndEnterActAsAClickAndNothingElse) {
    struct KeySeen : QObject {
        int keys = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            keys += event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
            return false;
        }
    };
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Space, Qt::NoModifier},
                                                              {Qt::Key_Return, Qt::NoModifier},
                                                              {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& [key, modifiers] : keys) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        TFrmMain keyed;
        TFrmMain clicked;
        Open(clicked);
        ClickOn(clicked, "TaraPanel");
        Open(keyed);
        QTest::keyClick(keyed.windowHandle(), Qt::Key_Tab);
        QTest::keyClick(keyed.windowHandle(), Qt::Key_Tab);
        ASSERT_EQ(Focus(), "TaraPanel");
        KeySeen seen;
        for (QWidget* around = PanelOf(keyed, "TaraPanel")->parentWidget(); around;
             around = around->parentWidget())
            around->installEventFilter(&seen);

        QTest::keyClick(keyed.windowHandle(), key, modifiers);
        EXPECT_EQ(keyed.weigher().Weight, 0.0);
        EXPECT_EQ(keyed.weigher().Display, clicked.weigher().Display);
        EXPECT_EQ(Focus(), "TaraPanel");
        EXPECT_EQ(seen.keys, 0);
    }
}

// Enter held down on the start panel for two seconds: the key repeats, in
// pairs of a release and a press marked as repeats, while the timer ticks.
// Start is given once; the repeats that reach the stop panel, focused
// after start, give nothing.
TEST_F(ConsoleInput, HoldingEnterGivesOneCommand) {
    window.findChild<QTimer*>("Timer")->start();
    std::map<std::string, int> clicks;
    for (const char* name : kCommands)
        QObject::connect(Panel(name), &ui::Command::clicked, [&clicks, name] { ++clicks[name]; });
    Tab();
    ASSERT_EQ(Focus(), "StartingPanel");

    QWindow* handle = window.windowHandle();
    QTest::simulateEvent(handle, true, Qt::Key_Return, Qt::NoModifier, "\r", false, 1);
    QElapsedTimer held;
    held.start();
    int repeats = 0;
    while (held.elapsed() < 2000) {
        QTest::qWait(30);
        QTest::simulateEvent(handle, false, Qt::Key_Return, Qt::NoModifier, "\r", true, 1);
        QTest::simulateEvent(handle, true, Qt::Key_Return, Qt::NoModifier, "\r", true, 1);
        ++repeats;
    }
    QTest::simulateEvent(handle, false, Qt::Key_Return, Qt::NoModifier, "\r", false, 1);

    EXPECT_GT(repeats, 30);
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"StartingPanel", 1}}));
    EXPECT_TRUE(window.weigher().Dosing);
    EXPECT_GT(window.weigher().Weight, 10.0);  // the ticks went on meanwhile
    EXPECT_EQ(Focus(), "StopPanel");
}

// -------------------------------------------------------------- focus cue

// The first Tab shows the dotted rectangle on the start panel and changes
// no other pixel; the next Tab moves it to tare and leaves start as it was.
TEST_F(ConsoleInput, CueFollowsTheKeyboardFocus) {
    const QImage untouched = Shot();
    Tab();
    const QImage onStart = Shot();
    const std::vector<QPoint> startDots = CueDots("StartingPanel");
    EXPECT_EQ(Changed(untouched, onStart), startDots);
    for (const QPoint& dot : startDots) ASSERT_EQ(onStart.pixelColor(dot).name(), kDot.name());

    Tab();
    const QImage onTara = Shot();
    EXPECT_EQ(Changed(untouched, onTara), CueDots("TaraPanel"));
}

// Mouse clicks neither focus nor show a cue: after start, stop, open and
// close, which bring the console back to its opening state, the window is
// pixel for pixel the window that nobody touched; after start alone, it is
// a window started through its accessible press action.
TEST_F(ConsoleInput, MouseClicksShowNoFocus) {
    for (const char* name : {"StartingPanel", "StopPanel", "InBoltPanel", "OutBoltPanel"})
        Click(name);
    EXPECT_EQ(Focus(), "FrmMain");
    TFrmMain untouched;
    Open(untouched);
    EXPECT_EQ(window.weigher().Display, untouched.weigher().Display);
    EXPECT_TRUE(ShotOf(window) == ShotOf(untouched));

    TFrmMain clicked;
    TFrmMain pressed;
    Open(clicked);
    ClickOn(clicked, "StartingPanel");
    Open(pressed);
    QAccessible::queryAccessibleInterface(PanelOf(pressed, "StartingPanel"))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(clicked.weigher().Dosing);
    EXPECT_EQ(clicked.weigher().Display, pressed.weigher().Display);
    EXPECT_TRUE(ShotOf(clicked) == ShotOf(pressed));
}

// A click on another command gives that command and leaves the keyboard
// focus, and its cue, where they were.
TEST_F(ConsoleInput, ClickDoesNotMoveTheKeyboardFocus) {
    Tab();
    Click("TaraPanel");
    EXPECT_EQ(window.weigher().Weight, 0.0);
    EXPECT_EQ(Focus(), "StartingPanel");
    const QImage shot = Shot();
    for (const QPoint& dot : CueDots("StartingPanel"))
        ASSERT_EQ(shot.pixelColor(dot).name(), kDot.name());
}

// ------------------------------------------------------------------ touch

// A touch-only session with real touch events: a tap starts dosing, a later
// tap on stop stops it, a double tap on open opens the gate once, a touch
// sliding off close before it lifts and a tap on the disabled stop do
// nothing. No tap focuses or shows a cue: the window ends pixel for pixel
// like one given the same commands through the accessible press action.
TEST_F(ConsoleInput, TouchSession) {
    // The test owns the touch screen it registers.
    const std::unique_ptr<QPointingDevice> touchScreen(QTest::createTouchDevice());
    QPointingDevice* const device = touchScreen.get();
    const int apart = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50;
    auto tap = [&](const char* name) {
        ui::Command* panel = Panel(name);
        const QPoint centre = panel->rect().center();
        QTest::touchEvent(&window, device).press(0, centre, panel);
        QTest::touchEvent(&window, device).release(0, centre, panel);
    };
    std::map<std::string, int> clicks;
    for (const char* name : kCommands)
        QObject::connect(Panel(name), &ui::Command::clicked, [&clicks, name] { ++clicks[name]; });

    tap("StartingPanel");
    EXPECT_TRUE(window.weigher().Dosing);
    QTest::qWait(apart);
    tap("StopPanel");
    EXPECT_FALSE(window.weigher().Dosing);
    QTest::qWait(apart);
    tap("InBoltPanel");
    tap("InBoltPanel");
    EXPECT_TRUE(window.weigher().Discharging);
    QTest::qWait(apart);
    ui::Command* close = Panel("OutBoltPanel");
    QTest::touchEvent(&window, device).press(0, close->rect().center(), close);
    QTest::touchEvent(&window, device).move(0, close->rect().center() + QPoint(0, 40), close);
    QTest::touchEvent(&window, device).release(0, close->rect().center() + QPoint(0, 40), close);
    EXPECT_TRUE(window.weigher().Discharging);
    QTest::qWait(apart);
    tap("StopPanel");

    EXPECT_EQ(clicks, (std::map<std::string, int>{
                          {"StartingPanel", 1}, {"StopPanel", 1}, {"InBoltPanel", 1}}));
    EXPECT_EQ(Focus(), "FrmMain");

    TFrmMain pressed;
    Open(pressed);
    for (const char* name : {"StartingPanel", "StopPanel", "InBoltPanel"}) {
        QAccessible::queryAccessibleInterface(PanelOf(pressed, name))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
    }
    EXPECT_EQ(window.weigher().Display, pressed.weigher().Display);
    EXPECT_TRUE(ShotOf(window) == ShotOf(pressed));
}

}  // namespace
