// The operator window rendered on the offscreen platform at one device pixel
// per pixel: geometry, colours, bevels, the level bar and the binding of the
// weigher's records to the controls.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/qt_printers.h"
#include "ui/announcement.h"
#include "ui/command.h"
#include "ui/frm_main.h"
#include "ui/panel.h"
#include "ui/picture.h"
#include "ui/shape.h"
#include "ui/status_bar.h"

namespace {

const QColor kTeal(0x00, 0x80, 0x80);
const QColor kFace(0xD4, 0xD0, 0xC8);
const QColor kHighlight(0xFF, 0xFF, 0xFF);
const QColor kShadow(0x80, 0x80, 0x80);
const QColor kBlack(0, 0, 0);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);

// BunkPanel lies at (85, 10) in the client area; the bar's middle column.
constexpr int kBunkLeft = 85;
constexpr int kBunkTop = 10;
constexpr int kBarColumn = kBunkLeft + 18 + 91;

std::string Name(const QColor& c) { return c.name().toStdString(); }

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qFuzzyCompare(qApp->devicePixelRatio(), 1.0)) GTEST_SKIP() << "needs scale 1";
        window.show();
        QApplication::processEvents();
    }

    QImage Shot() {
        QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        return image;
    }
    std::string At(int x, int y) { return Name(Shot().pixelColor(x, y)); }

    template <typename T>
    T* Control(const char* name) {
        T* control = window.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // A left click at the command's centre, as the mouse would give it.
    void Click(const char* panelName) {
        ui::Command* panel = Control<ui::Command>(panelName);
        const QPointF centre = QRectF(panel->rect()).center();
        const QPointF global = panel->mapToGlobal(centre);
        QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(panel, &press);
        QApplication::sendEvent(panel, &release);
    }

    // Each tick one second after the one before.
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            ++seconds;
            window.setClock([this] {
                return sim::LocalTime{2024, 3, 5, 2, 9, seconds / 60 % 60, seconds % 60, 0};
            });
            window.TimerTimer();
        }
    }

    int seconds = 0;
    TFrmMain window;
};

// Right after creation: readout and bar from 10 kg, the design's panel
// states, the clock not yet set.
TEST_F(WindowTest, StartUpState) {
    auto* readout = Control<ui::Panel>("WeightPanel");
    EXPECT_EQ(readout->caption(), QString::fromUtf8("  10.0 кГ"));
    EXPECT_EQ(readout->geometry(), QRect(310, 307, 65, 17));
    EXPECT_EQ(Control<ui::Shape>("CmpntShape")->geometry(), QRect(18, 299, 183, 3));
    EXPECT_EQ(Control<ui::StatusBar>("StatusBar")->panelText(1), QString::fromUtf8("   00:00:00"));

    struct Expected {
        const char* name;
        bool enabled;
        ui::Bevel bevel;
    };
    for (const Expected& e : {Expected{"StartingPanel", true, ui::Bevel::Raised},
                              Expected{"StopPanel", false, ui::Bevel::Lowered},
                              Expected{"TaraPanel", true, ui::Bevel::Raised},
                              Expected{"InBoltPanel", true, ui::Bevel::Raised},
                              Expected{"OutBoltPanel", false, ui::Bevel::Lowered}}) {
        SCOPED_TRACE(e.name);
        auto* panel = Control<ui::Command>(e.name);
        EXPECT_EQ(panel->isEnabled(), e.enabled);
        EXPECT_EQ(panel->innerBevel(), e.bevel);
    }
    EXPECT_TRUE(Control<ui::Picture>("ClsBoltTopImage")->isVisible());
    EXPECT_FALSE(Control<ui::Picture>("OpnBoltTopImage")->isVisible());
    EXPECT_TRUE(Control<ui::Picture>("ClsBoltBotImage")->isVisible());
    EXPECT_FALSE(Control<ui::Picture>("OpnBoltBotImage")->isVisible());
}

// Pixels at the design's geometry, away from ring corners.
TEST_F(WindowTest, InitialPicture) {
    const QImage shot = Shot();
    auto at = [&](int x, int y) { return Name(shot.pixelColor(x, y)); };

    EXPECT_EQ(at(40, 40), Name(kTeal));
    EXPECT_EQ(at(350, 200), Name(kTeal));
    EXPECT_EQ(at(595, 300), Name(kTeal));

    // StartingPanel (403, 37), bevel width 2, inner raised.
    for (int row : {37, 38, 39, 40}) EXPECT_EQ(at(493, row), Name(kHighlight)) << row;
    for (int row : {58, 59, 60, 61}) EXPECT_EQ(at(493, row), Name(kShadow)) << row;
    for (int column : {403, 404, 405, 406}) EXPECT_EQ(at(column, 49), Name(kHighlight));
    EXPECT_EQ(at(420, 41), Name(kFace));
    // StopPanel (403, 87), bevel width 2, inner lowered.
    EXPECT_EQ(at(493, 87), Name(kHighlight));
    EXPECT_EQ(at(493, 88), Name(kHighlight));
    EXPECT_EQ(at(493, 89), Name(kShadow));
    EXPECT_EQ(at(493, 90), Name(kShadow));
    EXPECT_EQ(at(493, 108), Name(kHighlight));
    EXPECT_EQ(at(493, 109), Name(kHighlight));
    EXPECT_EQ(at(493, 110), Name(kShadow));
    EXPECT_EQ(at(493, 111), Name(kShadow));
    // HeadManagementPanel (403, 12), bevel width 1, inner lowered.
    EXPECT_EQ(at(420, 12), Name(kHighlight));
    EXPECT_EQ(at(420, 13), Name(kShadow));
    EXPECT_EQ(at(420, 35), Name(kHighlight));
    EXPECT_EQ(at(420, 36), Name(kShadow));

    // OutBoltPanel is clipped by ManageBoltPanel (right edge 582): its
    // inner ring's light columns cover the parent's right bevel, and the
    // columns beyond show ManagementPanel's own right rings.
    EXPECT_EQ(at(581, 146), Name(kHighlight));
    EXPECT_EQ(at(582, 146), Name(kHighlight));
    EXPECT_EQ(at(583, 146), Name(kHighlight));  // ManagementPanel inner ring, lowered
    EXPECT_EQ(at(584, 146), Name(kShadow));     // ManagementPanel outer ring, raised
    // ManageBoltPanel covers ManagementPanel's bottom rows.
    EXPECT_EQ(at(450, 160), Name(kShadow));  // ManageBoltPanel's own outer ring

    // The bar at 10 kg: black, yellow, black on lines 299 to 301 of BunkPanel.
    EXPECT_EQ(at(kBarColumn, kBunkTop + 299), Name(kBlack));
    EXPECT_EQ(at(kBarColumn, kBunkTop + 300), Name(kYellow));
    EXPECT_EQ(at(kBarColumn, kBunkTop + 301), Name(kBlack));
    EXPECT_NE(at(kBarColumn, kBunkTop + 298), Name(kBlack));
    EXPECT_NE(at(kBarColumn, kBunkTop + 298), Name(kYellow));

    // Readout and dose label: red text on white.
    auto redInside = [&](QRect area) {
        int red = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (shot.pixelColor(x, y) == kRed) ++red;
        return red;
    };
    EXPECT_GT(redInside({312, 309, 61, 13}), 20);
    EXPECT_GT(redInside({20, 75, 61, 13}), 20);
    EXPECT_EQ(at(372, 315), Name(kHighlight));  // readout background, right of the text
    EXPECT_EQ(at(21, 81), Name(kHighlight));    // dose label background

    // The status bar: 19 rows at the bottom, a sunken panel across the width.
    EXPECT_EQ(at(300, 467), Name(kTeal));
    int shadowRows = 0, highlightRows = 0;
    for (int y = 468; y < 487; ++y) {
        if (shot.pixelColor(300, y) == kShadow) ++shadowRows;
        if (shot.pixelColor(300, y) == kHighlight) ++highlightRows;
    }
    EXPECT_GE(shadowRows, 1);
    EXPECT_GE(highlightRows, 1);
}

// The captions of the three container panels lie under their children.
TEST_F(WindowTest, ContainerCaptionsAreNeverVisible) {
    const QImage before = Shot();
    for (const char* name : {"ManagementPanel", "ManageBoltPanel", "BunkPanel"}) {
        SCOPED_TRACE(name);
        auto* panel = Control<ui::Panel>(name);
        const QString caption = panel->caption();
        panel->setCaption(QString());
        QApplication::processEvents();
        EXPECT_EQ(Shot(), before);
        panel->setCaption(caption);
        // The caption would show if the children did not cover it.
        const bool visible = panel->isVisible();
        EXPECT_TRUE(visible);
    }
}

TEST_F(WindowTest, FullDoseAndTare) {
    Click("StartingPanel");
    EXPECT_TRUE(window.weigher().Dosing);
    Ticks(20);
    EXPECT_EQ(window.weigher().Weight, 1000.0);
    EXPECT_EQ(Control<ui::Panel>("WeightPanel")->y(), 70);
    EXPECT_EQ(Control<ui::Panel>("WeightPanel")->caption(), QString::fromUtf8("1000.0 кГ"));
    QImage shot = Shot();
    EXPECT_EQ(Name(shot.pixelColor(kBarColumn, kBunkTop + 62)), Name(kBlack));
    EXPECT_EQ(Name(shot.pixelColor(kBarColumn, kBunkTop + 63)), Name(kYellow));
    EXPECT_NE(Name(shot.pixelColor(kBarColumn, kBunkTop + 61)), Name(kBlack));
    EXPECT_NE(Name(shot.pixelColor(kBarColumn, kBunkTop + 61)), Name(kYellow));

    // Empty the hopper, close the gate, tare.
    Click("InBoltPanel");
    Ticks(16);
    EXPECT_EQ(window.weigher().Weight, 10.0);
    Click("OutBoltPanel");
    Click("StopPanel");
    ASSERT_TRUE(Control<ui::Command>("TaraPanel")->isEnabled());
    Click("TaraPanel");
    EXPECT_EQ(Control<ui::Panel>("WeightPanel")->caption(), QString::fromUtf8("   0.0 кГ"));
    EXPECT_EQ(Control<ui::Panel>("WeightPanel")->y(), 309);
    shot = Shot();
    EXPECT_EQ(Name(shot.pixelColor(kBarColumn, kBunkTop + 301)), Name(kBlack));
    EXPECT_NE(Name(shot.pixelColor(kBarColumn, kBunkTop + 300)), Name(kBlack));
    EXPECT_NE(Name(shot.pixelColor(kBarColumn, kBunkTop + 300)), Name(kYellow));
    EXPECT_NE(Name(shot.pixelColor(kBarColumn, kBunkTop + 302)), Name(kBlack));

    // The next tick recomputes the bar from 0 kg: nothing is drawn.
    Ticks(1);
    EXPECT_EQ(Control<ui::Shape>("CmpntShape")->height(), 0);
    shot = Shot();
    EXPECT_NE(Name(shot.pixelColor(kBarColumn, kBunkTop + 301)), Name(kBlack));
}

// Colours drawn from JPEG pictures are compared with a tolerance: chroma
// subsampling smears the pixels next to a dark line.
bool Near(const QColor& a, const QColor& b, int tolerance = 40) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The hopper's white inside lies on lines 67 to 301 and columns 18 to 200
// of BunkPanel: exactly the bar's columns, ending on the bar's bottom line.
TEST_F(WindowTest, MimicInPlace) {
    const QImage shot = Shot();
    auto bunk = [&](int x, int y) { return shot.pixelColor(kBunkLeft + x, kBunkTop + y); };
    const QColor white(255, 255, 255);
    for (int y : {67, 150, 250, 298}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(Near(bunk(18, y), white)) << Name(bunk(18, y));
        EXPECT_TRUE(Near(bunk(200, y), white)) << Name(bunk(200, y));
        EXPECT_FALSE(Near(bunk(15, y), white)) << Name(bunk(15, y));
        EXPECT_FALSE(Near(bunk(203, y), white)) << Name(bunk(203, y));
    }
    EXPECT_TRUE(Near(bunk(100, 67), white));
    EXPECT_FALSE(Near(bunk(100, 64), white));
    // The bar covers the inside's full width on its bottom line.
    EXPECT_EQ(Name(bunk(18, 301)), Name(kBlack));
    EXPECT_EQ(Name(bunk(200, 301)), Name(kBlack));
    EXPECT_FALSE(Near(bunk(100, 304), white));
}

// The open gate leaves are seen only while a gate is shown open.
TEST_F(WindowTest, OpenLeavesFollowTheGates) {
    const QColor leaf(128, 197, 164);
    const QPoint topLeaf(kBunkLeft + 2 + 90, kBunkTop + 2 + 20);
    const QPoint bottomLeaf(kBunkLeft + 2 + 108, kBunkTop + 363 + 30);
    auto shows = [&](QPoint p) { return Near(Shot().pixelColor(p), leaf); };
    EXPECT_FALSE(shows(topLeaf));
    EXPECT_FALSE(shows(bottomLeaf));
    Click("StartingPanel");
    Click("InBoltPanel");
    EXPECT_TRUE(shows(topLeaf));
    EXPECT_TRUE(shows(bottomLeaf));
    Ticks(21);  // the first tick empties the hopper, twenty more fill it to the dose
    EXPECT_FALSE(window.weigher().Dosing);
    EXPECT_FALSE(shows(topLeaf));
    EXPECT_TRUE(shows(bottomLeaf));
    Click("OutBoltPanel");
    EXPECT_FALSE(shows(bottomLeaf));
}

// The gate pictures follow the commands and the tick.
TEST_F(WindowTest, GatePicturesSwap) {
    auto visible = [&](const char* name) { return Control<ui::Picture>(name)->isVisible(); };
    Click("StartingPanel");
    EXPECT_TRUE(visible("OpnBoltTopImage"));
    EXPECT_FALSE(visible("ClsBoltTopImage"));
    Click("InBoltPanel");
    EXPECT_TRUE(visible("OpnBoltBotImage"));
    EXPECT_FALSE(visible("ClsBoltBotImage"));
    Ticks(20);  // 10 + 20 * 50 - 20 * 65 ... the discharge ends first, dosing goes on
    Ticks(20);
    EXPECT_FALSE(window.weigher().Dosing);
    EXPECT_FALSE(visible("OpnBoltTopImage"));
    EXPECT_TRUE(visible("ClsBoltTopImage"));
    EXPECT_TRUE(visible("OpnBoltBotImage"));  // emptied, still shown open
    Click("StopPanel");
    EXPECT_FALSE(visible("OpnBoltBotImage"));
    EXPECT_TRUE(visible("ClsBoltBotImage"));
}

// A disabled panel takes no click.
TEST_F(WindowTest, DisabledPanelDoesNothing) {
    const sim::DisplayRecords before = window.weigher().Display;
    Click("StopPanel");
    Click("OutBoltPanel");
    EXPECT_EQ(window.weigher().Display, before);
    EXPECT_FALSE(window.weigher().Dosing);
}

// Assistive technology sees the commands as push buttons named by the
// design's accessible names (the word of the caption, without the letter
// spacing, so that a screen reader says "ПУСК" instead of spelling it),
// described by the design's descriptions (the hint, except for stop, whose
// hint has a slip of the keyboard), bound to Space and Enter, focusable and,
// after a Tab, focused; the readout and the clock as text, the readout named
// "Вес" with the weight as its value and text. Pressing a command does what
// a click does, at once.
TEST_F(WindowTest, AccessibleCommandsReadoutAndClock) {
    auto face = [&](const char* name) {
        return QAccessible::queryAccessibleInterface(window.findChild<QWidget*>(name));
    };
    struct Command {
        const char* name;
        const char* spoken;
        const char* description;
    };
    const Command commands[] = {Command{"StartingPanel", "ПУСК", "Запуск дозирования"},
                                Command{"StopPanel", "СТОП", "Общий СТОП"},
                                Command{"TaraPanel", "ТАРА", "Оттарить весы"},
                                Command{"InBoltPanel", "ОТКРЫТЬ", "Открыть ЗАДВИЖКУ весов"},
                                Command{"OutBoltPanel", "ЗАКРЫТЬ", "Закрыть ЗАДВИЖКУ весов"}};
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* command = face(c.name);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->role(), QAccessible::Button);
        EXPECT_EQ(command->text(QAccessible::Name), QString::fromUtf8(c.spoken));
        EXPECT_EQ(command->text(QAccessible::Description), QString::fromUtf8(c.description));
        // No key named: a reader would say it after every command's name.
        EXPECT_EQ(command->actionInterface()->keyBindingsForAction(
                      QAccessibleActionInterface::pressAction()),
                  QStringList());
        EXPECT_TRUE(command->state().focusable);
        EXPECT_FALSE(command->state().focused);
    }
    EXPECT_TRUE(face("StopPanel")->state().disabled);
    EXPECT_FALSE(face("StartingPanel")->state().disabled);
    for (const char* name : {"HeadManagementPanel", "ManagementPanel", "WeightPanel", "StatusBar"})
        EXPECT_FALSE(face(name)->state().focusable) << name;

    // The first Tab focuses start, in one focus change (which the toolkit
    // announces as one focus event).
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    int focusChanges = 0;
    const auto counting =
        QObject::connect(qApp, &QApplication::focusChanged, [&] { ++focusChanges; });
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    QObject::disconnect(counting);
    EXPECT_EQ(focusChanges, 1);
    for (const Command& c : commands)
        EXPECT_EQ(face(c.name)->state().focused, c.name == std::string("StartingPanel")) << c.name;

    QAccessibleInterface* readout = face("WeightPanel");
    EXPECT_EQ(readout->role(), QAccessible::StaticText);
    EXPECT_EQ(readout->text(QAccessible::Name), QString::fromUtf8("Вес"));
    EXPECT_EQ(readout->text(QAccessible::Value), QString::fromUtf8("  10.0 кГ"));
    EXPECT_EQ(face("ManagementPanel")->text(QAccessible::Name), QString());

    // Pressing the disabled stop does nothing; pressing start starts dosing.
    face("StopPanel")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(window.weigher().Dosing);
    face("StartingPanel")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(window.weigher().Dosing);
    EXPECT_TRUE(face("StartingPanel")->state().disabled);
    EXPECT_TRUE(face("StopPanel")->state().focused);  // the focus left the disabled start
    Ticks(1);
    EXPECT_EQ(readout->text(QAccessible::Name), QString::fromUtf8("Вес"));
    EXPECT_EQ(readout->text(QAccessible::Value), QString::fromUtf8("  60.0 кГ"));
    QAccessibleTextInterface* weight = readout->textInterface();
    ASSERT_NE(weight, nullptr);
    EXPECT_EQ(weight->text(0, weight->characterCount()), QString::fromUtf8("  60.0 кГ"));

    QAccessibleInterface* clock = face("StatusBar");
    EXPECT_EQ(clock->role(), QAccessible::StatusBar);
    EXPECT_EQ(clock->text(QAccessible::Name),
              QString::fromStdString(window.weigher().Display.ClockText).trimmed());
}

// The readouts and labels as assistive technology sees them: the two
// readouts named by what they show ("Вес", "Доза") and the headers by their
// words, each with the caption as its value and text. The window is named
// by its word too; its caption stays as designed.
TEST_F(WindowTest, AccessibleReadoutsAndLabels) {
    struct Shown {
        const char* name;
        const char* spoken;
        const char* value;
    };
    for (const Shown& s :
         {Shown{"WeightPanel", "Вес", "  10.0 кГ"}, Shown{"DoseExcPanel", "Доза", "1000.0 кГ"},
          Shown{"HeadManagementPanel", "Панель управления", "= Панель  управления  ="},
          Shown{"HeadManageBoltPanel", "Задвижка весов", "= Задвижка весов ="}}) {
        SCOPED_TRACE(s.name);
        QAccessibleInterface* face =
            QAccessible::queryAccessibleInterface(Control<ui::Panel>(s.name));
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::StaticText);
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(s.spoken));
        EXPECT_EQ(face->text(QAccessible::Value), QString::fromUtf8(s.value));
        ASSERT_NE(face->textInterface(), nullptr);
        EXPECT_EQ(face->textInterface()->text(0, face->textInterface()->characterCount()),
                  QString::fromUtf8(s.value));
    }
}

TEST_F(WindowTest, AccessibleWindowNamedByTheWord) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8("Дозатор"));
    EXPECT_EQ(window.windowTitle(), QString(61, u' ') + QString::fromUtf8("= Д О З А Т О Р ="));
}

// What the window gives assistive technology to say, step by step: each
// focus move with the description the command has when the focus arrives,
// and each time the notice is shown, with its name. (On the offscreen
// platform the toolkit's accessibility is never active, so its update
// handler gets no events; the widgets are watched instead.)
class FocusRecorder : public QObject {
public:
    std::vector<std::string> lines;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            if (auto* command = qobject_cast<ui::Command*>(watched))
                lines.push_back("focus " + command->objectName().toStdString() + ": " +
                                command->accessibleDescription().toStdString());
        }
        if (event->type() == QEvent::Show) {
            if (auto* notice = qobject_cast<ui::Notice*>(watched)) {
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(notice);
                EXPECT_EQ(face->role(), QAccessible::Notification);
                EXPECT_FALSE(face->state().invisible);
                lines.push_back("told: " + face->text(QAccessible::Name).toStdString());
            }
        }
        return false;
    }
};

class SpokenWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        qApp->installEventFilter(&recorder);
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override { qApp->removeEventFilter(&recorder); }

    // Runs a step and returns what it gave to say.
    std::vector<std::string> Step(const std::function<void()>& step) {
        step();
        return std::exchange(recorder.lines, {});
    }
    std::function<void()> Key(Qt::Key key) {
        return [this, key] { QTest::keyClick(window.windowHandle(), key); };
    }

    FocusRecorder recorder;
};

// A whole dose from the keyboard: one phrase when a motion ends or a
// command changes the load, none while the load moves, none for the clock.
// A phrase that comes with a focus move is the description the command
// has when the focus arrives (ui/announcement.h); a command visited by Tab
// has its own description back. Before Qt 6.8 one that comes where the
// focus stays is the notice's name, shown anew, also when it is the same
// phrase again; from Qt 6.8 it goes out as an announcement event, which
// this platform does not deliver.
TEST_F(SpokenWindowTest, PhrasesAtTheEndsOfMotionsOnly) {
    using Lines = std::vector<std::string>;
    auto focus = [&](const std::string& to, const std::string& phrase) {
        return Lines{"focus " + to + ": " + phrase};
    };
    auto told = [&](const std::string& phrase) {
        return ui::kNoticeShowsItself ? Lines{"told: " + phrase} : Lines{};
    };
    EXPECT_EQ(Step(Key(Qt::Key_Tab)), Lines({"focus StartingPanel: Запуск дозирования"}));
    // Dosing starts: the focus moves on, nothing is told.
    EXPECT_EQ(Step(Key(Qt::Key_Return)), Lines({"focus StopPanel: Общий СТОП"}));
    EXPECT_EQ(Step([&] { Ticks(4); }), Lines());
    // Stop at 210 kg: tare is disabled, open is next.
    EXPECT_EQ(Step(Key(Qt::Key_Return)),
              focus("InBoltPanel", "Общий стоп, задвижки закрыты, 210.0 кГ"));
    EXPECT_EQ(Step([&] {
                  Key(Qt::Key_Tab)();
                  Key(Qt::Key_Backtab)();
              }),
              Lines({"focus StartingPanel: Запуск дозирования",
                     "focus InBoltPanel: Открыть ЗАДВИЖКУ весов"}));
    // Emptying starts; three steps down, then it settles at the residue
    // with the gate still open; then only the clock goes on.
    EXPECT_EQ(Step(Key(Qt::Key_Space)), Lines({"focus OutBoltPanel: Закрыть ЗАДВИЖКУ весов"}));
    EXPECT_EQ(Step([&] { Ticks(3); }), Lines());
    EXPECT_EQ(Step([&] { Ticks(1); }), told("Бункер выгружен, нижняя задвижка открыта, 10.0 кГ"));
    EXPECT_EQ(Step([&] { Ticks(5); }), Lines());
    // Close: start is next.
    EXPECT_EQ(Step(Key(Qt::Key_Return)),
              focus("StartingPanel", "Нижняя задвижка закрыта, 10.0 кГ"));
    EXPECT_EQ(Step(Key(Qt::Key_Tab)), Lines({"focus TaraPanel: Оттарить весы"}));
    EXPECT_EQ(Step(Key(Qt::Key_Space)), told("Весы оттарированы, 0.0 кГ"));
    EXPECT_EQ(Step(Key(Qt::Key_Space)), told("Весы оттарированы, 0.0 кГ"));
    EXPECT_EQ(Step([&] { Ticks(2); }), Lines());
}

// The named images a screen reader finds in the window: every picture in
// the accessibility tree without the invisible state. Qt keeps a hidden
// widget in the tree (a parent lists all its child widgets) but marks it
// invisible, which AT-SPI passes on as neither "visible" nor "showing";
// screen readers skip such objects.
QStringList SeenImages(QAccessibleInterface* node) {
    QStringList seen;
    if (node->role() == QAccessible::Graphic && !node->state().invisible &&
        !node->text(QAccessible::Name).isEmpty())
        seen << node->text(QAccessible::Name);
    for (int i = 0; i < node->childCount(); ++i) seen << SeenImages(node->child(i));
    return seen;
}

// The gate pictures are images named by the gate's state, and only the ones
// shown are seen: at creation both gates closed; through a whole cycle the
// names follow the pictures on screen. The hopper's picture has no name.
TEST_F(WindowTest, AccessibleGatesFollowThePictures) {
    const QString topClosed = QString::fromUtf8("Верхняя задвижка закрыта");
    const QString topOpen = QString::fromUtf8("Верхняя задвижка открыта");
    const QString bottomOpen = QString::fromUtf8("Нижняя задвижка открыта");
    const QString bottomClosed = QString::fromUtf8("Нижняя задвижка закрыта");
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(root, nullptr);
    auto seen = [&] {
        QStringList names = SeenImages(root);
        names.sort();
        return names;
    };
    auto sorted = [](QStringList names) {
        names.sort();
        return names;
    };

    // Every picture is an image; the hidden ones are in the tree, marked
    // invisible, with their names.
    for (const char* name : {"ClsBoltTopImage", "OpnBoltTopImage", "DosatopImage",
                             "OpnBoltBotImage", "ClsBoltBotImage"}) {
        QAccessibleInterface* picture =
            QAccessible::queryAccessibleInterface(Control<ui::Picture>(name));
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_EQ(picture->role(), QAccessible::Graphic) << name;
        EXPECT_EQ(picture->state().invisible, !Control<ui::Picture>(name)->isVisible()) << name;
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Control<ui::Picture>("OpnBoltTopImage"))
                  ->text(QAccessible::Name),
              topOpen);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Control<ui::Picture>("DosatopImage"))
                  ->text(QAccessible::Name),
              QString());

    struct Step {
        const char* what;
        std::function<void()> act;
        QStringList expected;
    };
    const Step steps[] = {
        {"at creation", [] {}, {topClosed, bottomClosed}},
        {"ОТКРЫТЬ at rest", [&] { Click("InBoltPanel"); }, {topClosed, bottomOpen}},
        {"ЗАКРЫТЬ", [&] { Click("OutBoltPanel"); }, {topClosed, bottomClosed}},
        {"ПУСК", [&] { Click("StartingPanel"); }, {topOpen, bottomClosed}},
        {"filled to the dose", [&] { Ticks(20); }, {topClosed, bottomClosed}},
        {"СТОП", [&] { Click("StopPanel"); }, {topClosed, bottomClosed}},
        {"ОТКРЫТЬ when filled", [&] { Click("InBoltPanel"); }, {topClosed, bottomOpen}},
        {"emptied", [&] { Ticks(16); }, {topClosed, bottomOpen}},
        {"ЗАКРЫТЬ when emptied", [&] { Click("OutBoltPanel"); }, {topClosed, bottomClosed}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(seen(), sorted(step.expected));
    }
    EXPECT_FALSE(window.weigher().Dosing);
    EXPECT_FALSE(window.weigher().Discharging);
}

// Counts paint events of the window and all its descendants.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* root) {
        root->installEventFilter(this);
        for (QWidget* child : root->findChildren<QWidget*>()) child->installEventFilter(this);
    }
    QStringList painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted << watched->objectName();
        return false;
    }
};

// A tick with nothing moving changes only the clock text: nothing is
// painted while the clock panel lies beyond the right edge, and only the
// status bar once the window is wide enough to show it.
TEST_F(WindowTest, IdleTickRepaintsOnlyTheClock) {
    Ticks(1);
    QApplication::processEvents();
    PaintCounter counter(&window);
    const std::string clock = window.weigher().Display.ClockText;
    Ticks(1);
    ASSERT_NE(window.weigher().Display.ClockText, clock);
    QApplication::processEvents();
    EXPECT_TRUE(counter.painted.isEmpty()) << counter.painted.join(", ").toStdString();

    window.resize(1000, 487);
    QApplication::processEvents();
    counter.painted.clear();
    Ticks(1);
    QApplication::processEvents();
    EXPECT_EQ(counter.painted, QStringList{"StatusBar"});
}

// Smaller than the controls' extent: scroll bars, status bar still at the
// bottom at full width.
TEST_F(WindowTest, ScrollsWhenSmall) {
    auto* area = window.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    window.resize(300, 200);
    QApplication::processEvents();
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    auto* bar = Control<ui::StatusBar>("StatusBar");
    EXPECT_EQ(bar->geometry(), QRect(0, 200 - 19, 300, 19));
}

// The real timer ticks through the event loop, and closing the window ends
// the loop with exit code 0.
TEST_F(WindowTest, TicksAndClosesThroughTheEventLoop) {
    const std::string clockBefore = window.weigher().Display.ClockText;
    Click("StartingPanel");
    QTimer::singleShot(2300, &window, [&] { window.close(); });
    const int code = QApplication::exec();
    EXPECT_EQ(code, 0);
    EXPECT_NE(window.weigher().Display.ClockText, clockBefore);
    EXPECT_GE(window.weigher().Weight, 110.0);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
