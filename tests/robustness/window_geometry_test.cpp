// The window resized to its smallest size and to 4000 x 3000, minimised,
// maximised and restored while a dose runs: the ticks keep adding load, the
// controls follow the state at every size, and the picture is right again
// at the designed size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <functional>

#include "ui/command.h"
#include "ui/frm_main.h"
#include "ui/panel.h"
#include "ui/shape.h"
#include "ui/status_bar.h"

namespace {

const QColor kTeal(0x00, 0x80, 0x80);
const QColor kBlack(0, 0, 0);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kWhite(0xFF, 0xFF, 0xFF);

// BunkPanel lies at (85, 10) in the client area; the bar's middle column.
constexpr int kBunkLeft = 85;
constexpr int kBunkTop = 10;
constexpr int kBarColumn = kBunkLeft + 18 + 91;
const QRect kDesign(0, 0, TFrmMain::kClientWidth, TFrmMain::kClientHeight);

std::string Name(const QColor& c) { return c.name().toStdString(); }

class WindowGeometry : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qFuzzyCompare(qApp->devicePixelRatio(), 1.0)) GTEST_SKIP() << "needs scale 1";
        window.findChild<QTimer*>("Timer")->stop();  // only the ticks below
        window.setClock([this] {
            return sim::LocalTime{2024, 3, 5, 2, 10, seconds / 60 % 60, seconds % 60, 0};
        });
        window.show();
        QApplication::processEvents();
        area = window.findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
    }

    template <typename T>
    T* Control(const char* name) {
        T* control = window.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    void Tick() {
        ++seconds;
        window.TimerTimer();
        QApplication::processEvents();
    }

    // The controls show the weigher's load wherever the window is.
    void ExpectControlsFollowTheLoad() {
        const sim::Weigher& w = window.weigher();
        const int height = w.Display.CmpntShapeHeight;
        EXPECT_EQ(Control<ui::Shape>("CmpntShape")->geometry(),
                  QRect(18, 302 - height, 183, height));
        auto* readout = Control<ui::Panel>("WeightPanel");
        EXPECT_EQ(readout->geometry(), QRect(310, 310 - height, 65, 17));
        EXPECT_EQ(readout->caption().toStdString(), w.Display.WeightPanelCaption);
        EXPECT_EQ(Control<ui::StatusBar>("StatusBar")->panelText(1).toStdString(),
                  w.Display.ClockText);
    }

    // The designed picture in the top-left 604 x 487 client pixels, for a
    // window that shows them unscrolled.
    void ExpectDesignedPicture() {
        const int height = window.weigher().Display.CmpntShapeHeight;
        ASSERT_GE(height, 3);
        const QImage shot = window.grab(kDesign).toImage().convertToFormat(QImage::Format_RGB32);
        auto at = [&](int x, int y) { return Name(shot.pixelColor(x, y)); };
        EXPECT_EQ(at(40, 40), Name(kTeal));
        EXPECT_EQ(at(390, 300), Name(kTeal));  // between the readout and the panels
        // The bar: black top and bottom lines, yellow between, nothing above.
        const int top = kBunkTop + 302 - height;
        const int bottom = kBunkTop + 301;
        EXPECT_EQ(at(kBarColumn, top), Name(kBlack));
        EXPECT_EQ(at(kBarColumn, bottom), Name(kBlack));
        for (int y = top + 1; y < bottom; ++y) {
            ASSERT_EQ(at(kBarColumn, y), Name(kYellow)) << "row " << y;
        }
        EXPECT_NE(at(kBarColumn, top - 1), Name(kBlack));
        EXPECT_NE(at(kBarColumn, top - 1), Name(kYellow));
        // The readout, red on white, beside the bar's top.
        const QPoint readout(310, 310 - height);
        int red = 0;
        for (int y = readout.y() + 2; y < readout.y() + 15; ++y) {
            for (int x = readout.x() + 2; x < readout.x() + 63; ++x) {
                if (shot.pixelColor(x, y) == kRed) ++red;
            }
        }
        EXPECT_GT(red, 20);
        EXPECT_EQ(at(readout.x() + 62, readout.y() + 8), Name(kWhite));
        EXPECT_NE(at(readout.x() + 62, readout.y() + 17 + 1), Name(kWhite));  // below it
    }

    int seconds = 0;
    TFrmMain window;
    QScrollArea* area = nullptr;
};

TEST_F(WindowGeometry, DosingGoesOnThroughResizingMinimisingAndMaximising) {
    struct Step {
        const char* what;
        std::function<void()> change;
        bool designedPictureVisible;
    };
    const Step steps[] = {
        {"smallest, scrolled to the far corner",
         [&] {
             window.resize(1, 1);
             QApplication::processEvents();
             EXPECT_LT(window.width(), TFrmMain::kClientWidth);
             EXPECT_LT(window.height(), TFrmMain::kClientHeight);
             EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
             EXPECT_TRUE(area->verticalScrollBar()->isVisible());
             area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
             area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
         },
         false},
        {"4000 x 3000",
         [&] {
             window.resize(4000, 3000);
             QApplication::processEvents();
             EXPECT_EQ(window.size(), QSize(4000, 3000));
         },
         true},
        {"back to the designed size",
         [&] { window.resize(TFrmMain::kClientWidth, TFrmMain::kClientHeight); }, true},
        {"minimised",
         [&] {
             window.showMinimized();
             QApplication::processEvents();
             EXPECT_TRUE(window.isMinimized());
         },
         false},
        {"maximised",
         [&] {
             window.showMaximized();
             QApplication::processEvents();
             EXPECT_TRUE(window.isMaximized());
         },
         true},
        {"restored",
         [&] {
             window.showNormal();
             window.resize(TFrmMain::kClientWidth, TFrmMain::kClientHeight);
             QApplication::processEvents();
             EXPECT_FALSE(window.isMaximized());
             EXPECT_FALSE(window.isMinimized());
         },
         true},
    };

    emit Control<ui::Command>("StartingPanel")->clicked();
    ASSERT_TRUE(window.weigher().Dosing);
    double load = window.weigher().Weight;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        QApplication::processEvents();
        for (int i = 0; i < 3; ++i) {
            Tick();
            load += 50.0;
            ASSERT_EQ(window.weigher().Weight, load);
            ASSERT_TRUE(window.weigher().Dosing);
        }
        ExpectControlsFollowTheLoad();
        if (!window.isMinimized()) {
            EXPECT_EQ(Control<ui::StatusBar>("StatusBar")->geometry(),
                      QRect(0, window.height() - 19, window.width(), 19));
        }
        if (step.designedPictureVisible) ExpectDesignedPicture();
    }

    // At the designed size again: no scroll bars, nothing scrolled, the
    // whole window as designed.
    EXPECT_EQ(window.size(), QSize(TFrmMain::kClientWidth, TFrmMain::kClientHeight));
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    EXPECT_EQ(Control<ui::Panel>("BunkPanel")->mapTo(&window, QPoint(0, 0)),
              QPoint(kBunkLeft, kBunkTop));
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(shot.size(), QSize(TFrmMain::kClientWidth, TFrmMain::kClientHeight));
    EXPECT_EQ(window.weigher().Weight, 910.0);
}

}  // namespace
