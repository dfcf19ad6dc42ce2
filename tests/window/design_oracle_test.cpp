// The oracle of the window's design: every control of the built window,
// and the timer, checked against a table written out here by hand from the
// console's original design. It reads nothing of design/console.h on
// purpose: a change made there (or in the code that builds the window from
// it) makes this test fail, and the table here must then be changed with
// it, so that no change of the design passes unnoticed.
//
// The readout and the level bar show the weigher's start (10 kg), which the
// window applies as it is created; every other value is the design's.
// What the controls look like on screen, pixel by pixel, is checked by
// WindowTest.InitialPicture and WindowTest.MimicInPlace (window_test.cpp),
// and their Tab order by the TabOrder cases of keyboard_touch_test.cpp.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/qt_printers.h"
#include "ui/command.h"
#include "ui/frm_main.h"
#include "ui/panel.h"
#include "ui/picture.h"
#include "ui/shape.h"
#include "ui/status_bar.h"

namespace {

enum class Kind { Panel, Command, Picture, Shape, StatusBar };

constexpr QRgb kFace = 0xFFD4D0C8;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kNavy = 0xFF000080;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kYellow = 0xFFFFFF00;
constexpr QRgb kTeal = 0xFF008080;

constexpr auto kRaised = ui::Bevel::Raised;
constexpr auto kLowered = ui::Bevel::Lowered;

struct Expected {
    const char* name;
    Kind kind;
    const char* parent;
    QRect rect;  // in the parent's coordinates
    const char* caption = "";
    QRgb face = 0;  // a shape's fill
    QRgb captionColour = 0;
    int fontPixels = 11;
    int bevelWidth = 0;
    ui::Bevel inner = kRaised;
    bool enabled = true;
    bool visible = true;
    const char* hint = "";
};

// clang-format off
const std::vector<Expected> kOracle = {
    {"ManagementPanel", Kind::Panel, "Canvas", {401, 10, 184, 151}, "ManagementPanel", kFace, kNavy, 11, 1, kLowered},
    {"HeadManagementPanel", Kind::Panel, "ManagementPanel", {2, 2, 180, 25}, "= Панель  управления  =", kFace, kBlue, 12, 1, kLowered},
    {"StartingPanel", Kind::Command, "ManagementPanel", {2, 27, 180, 25}, "П У С К", kFace, kNavy, 11, 2, kRaised, true, true, "Запуск дозирования"},
    {"StopPanel", Kind::Command, "ManagementPanel", {2, 77, 180, 25}, "С Т О П", kFace, kRed, 12, 2, kLowered, false, true, "Общий СТОР"},
    {"TaraPanel", Kind::Command, "ManagementPanel", {2, 52, 180, 25}, "ТАРА", kFace, kNavy, 11, 2, kRaised, true, true, "Оттарить весы"},
    {"ManageBoltPanel", Kind::Panel, "ManagementPanel", {2, 102, 180, 49}, "ManageBoltPanel", kFace, kNavy, 11, 1, kLowered},
    {"HeadManageBoltPanel", Kind::Panel, "ManageBoltPanel", {2, 2, 176, 20}, "= Задвижка весов =", kFace, kBlue, 12, 1, kLowered},
    {"InBoltPanel", Kind::Command, "ManageBoltPanel", {2, 22, 90, 25}, "ОТКРЫТЬ", kFace, kNavy, 11, 2, kRaised, true, true, "Открыть ЗАДВИЖКУ весов"},
    {"OutBoltPanel", Kind::Command, "ManageBoltPanel", {92, 22, 90, 25}, "ЗАКРЫТЬ", kFace, kNavy, 11, 2, kLowered, false, true, "Закрыть ЗАДВИЖКУ весов"},
    {"DoseExcPanel", Kind::Panel, "Canvas", {18, 73, 65, 17}, "1000.0 кГ", kWhite, kRed, 12, 1, kLowered},
    {"WeightPanel", Kind::Panel, "Canvas", {310, 307, 65, 17}, "  10.0 кГ", kWhite, kRed, 12, 1, kLowered},
    {"BunkPanel", Kind::Panel, "Canvas", {85, 10, 220, 424}, "BunkPanel", kWhite, kNavy, 11, 1, kLowered},
    {"ClsBoltTopImage", Kind::Picture, "BunkPanel", {2, 2, 219, 60}},
    {"OpnBoltTopImage", Kind::Picture, "BunkPanel", {2, 2, 219, 60}, "", 0, 0, 11, 0, kRaised, true, false},
    {"DosatopImage", Kind::Picture, "BunkPanel", {2, 58, 219, 305}},
    {"OpnBoltBotImage", Kind::Picture, "BunkPanel", {2, 363, 219, 61}, "", 0, 0, 11, 0, kRaised, true, false},
    {"ClsBoltBotImage", Kind::Picture, "BunkPanel", {2, 363, 219, 61}},
    {"CmpntShape", Kind::Shape, "BunkPanel", {18, 299, 183, 3}, "", kYellow},
    {"StatusBar", Kind::StatusBar, "FrmMain", {0, 468, 604, 19}, "   00:00:00"},
};
// clang-format on

std::string Name(QRgb rgb) { return QColor(rgb).name().toStdString(); }

// The look a panel and a command share.
template <typename Control>
void CheckFace(const Control* control, const Expected& e) {
    EXPECT_EQ(Name(control->color().rgba()), Name(e.face));
    EXPECT_EQ(Name(control->captionColor().rgba()), Name(e.captionColour));
    EXPECT_EQ(control->bevelWidth(), e.bevelWidth);
    EXPECT_EQ(control->innerBevel(), e.inner);
}

class DesignOracle : public ::testing::Test {
protected:
    // Shown, so that the layout has placed the status bar.
    void SetUp() override {
        if (!qFuzzyCompare(qApp->devicePixelRatio(), 1.0)) GTEST_SKIP() << "needs scale 1";
        window.show();
        QApplication::processEvents();
    }

    TFrmMain window;
};

TEST_F(DesignOracle, TwentyControlsOfTheWindow) {
    ASSERT_EQ(kOracle.size() + 1, 20u);  // and the timer, below
    for (const Expected& e : kOracle) {
        SCOPED_TRACE(e.name);
        QWidget* widget = window.findChild<QWidget*>(e.name);
        ASSERT_NE(widget, nullptr);
        ASSERT_NE(widget->parentWidget(), nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName().toStdString(), e.parent);
        EXPECT_EQ(widget->geometry(), e.rect);
        EXPECT_EQ(widget->font().pixelSize(), e.fontPixels);
        EXPECT_TRUE(widget->font().bold());
        EXPECT_EQ(widget->isEnabled(), e.enabled);
        EXPECT_EQ(!widget->isHidden(), e.visible);
        switch (e.kind) {
            case Kind::Panel: {
                auto* panel = qobject_cast<ui::Panel*>(widget);
                ASSERT_NE(panel, nullptr);
                EXPECT_EQ(panel->caption(), QString::fromUtf8(e.caption));
                CheckFace(panel, e);
                break;
            }
            case Kind::Command: {
                auto* command = qobject_cast<ui::Command*>(widget);
                ASSERT_NE(command, nullptr);
                EXPECT_EQ(command->text(), QString::fromUtf8(e.caption));
                EXPECT_EQ(command->hint(), QString::fromUtf8(e.hint));
                CheckFace(command, e);
                break;
            }
            case Kind::Picture: {
                auto* picture = qobject_cast<ui::Picture*>(widget);
                ASSERT_NE(picture, nullptr);
                EXPECT_FALSE(picture->failed());
                break;
            }
            case Kind::Shape: {
                auto* shape = qobject_cast<ui::Shape*>(widget);
                ASSERT_NE(shape, nullptr);
                EXPECT_EQ(Name(shape->brushColor().rgba()), Name(e.face));
                break;
            }
            case Kind::StatusBar: {
                auto* bar = qobject_cast<ui::StatusBar*>(widget);
                ASSERT_NE(bar, nullptr);
                ASSERT_EQ(bar->panelCount(), 2);
                EXPECT_EQ(bar->panelRect(0).width(), 780);
                EXPECT_EQ(bar->panelText(0), QString());
                EXPECT_EQ(bar->panelText(1), QString::fromUtf8(e.caption));
                break;
            }
        }
    }
    // Nothing else: every panel, command, picture and shape is in the table.
    int controls = 0;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        controls += qobject_cast<ui::Panel*>(widget) || qobject_cast<ui::Command*>(widget) ||
                    qobject_cast<ui::Picture*>(widget) || qobject_cast<ui::Shape*>(widget) ||
                    qobject_cast<ui::StatusBar*>(widget);
    }
    EXPECT_EQ(controls, static_cast<int>(kOracle.size()));
}

// The accessible names and descriptions of the commands: the caption's
// word, and the hint, except for stop, whose hint has a slip of the
// keyboard that is not read out.
TEST_F(DesignOracle, CommandsAccessibleNamesAndDescriptions) {
    struct Spoken {
        const char* name;
        const char* spoken;
        const char* description;
    };
    for (const Spoken& s :
         {Spoken{"StartingPanel", "ПУСК", "Запуск дозирования"},
          Spoken{"StopPanel", "СТОП", "Общий СТОП"}, Spoken{"TaraPanel", "ТАРА", "Оттарить весы"},
          Spoken{"InBoltPanel", "ОТКРЫТЬ", "Открыть ЗАДВИЖКУ весов"},
          Spoken{"OutBoltPanel", "ЗАКРЫТЬ", "Закрыть ЗАДВИЖКУ весов"}}) {
        SCOPED_TRACE(s.name);
        auto* command = window.findChild<ui::Command*>(s.name);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->accessibleName(), QString::fromUtf8(s.spoken));
        EXPECT_EQ(command->accessibleDescription(), QString::fromUtf8(s.description));
    }
    for (const char* name :
         {"HeadManagementPanel", "HeadManageBoltPanel", "DoseExcPanel", "WeightPanel"}) {
        EXPECT_EQ(window.findChild<ui::Panel*>(name)->accessibleRole(), QAccessible::StaticText)
            << name;
    }
    for (const char* name : {"ManagementPanel", "ManageBoltPanel", "BunkPanel"}) {
        EXPECT_EQ(window.findChild<ui::Panel*>(name)->accessibleRole(), QAccessible::Grouping)
            << name;
    }
}

// The window and the timer, the twentieth control.
TEST_F(DesignOracle, WindowAndTimer) {
    EXPECT_EQ(window.objectName(), QStringLiteral("FrmMain"));
    EXPECT_EQ(window.windowTitle(), QString(61, u' ') + QString::fromUtf8("= Д О З А Т О Р ="));
    EXPECT_EQ(window.size(), QSize(604, 487));
    EXPECT_EQ(window.pos(), QPoint(335, 78));
    EXPECT_EQ(window.font().pixelSize(), 11);
    QWidget* canvas = window.findChild<QWidget*>("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->minimumSize(), QSize(585, 434));
    EXPECT_EQ(Name(canvas->palette().color(QPalette::Window).rgba()), Name(kTeal));

    auto* timer = window.findChild<QTimer*>("Timer");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(timer->isActive());
}

}  // namespace
