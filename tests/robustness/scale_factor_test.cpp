// At any device pixel ratio the level bar stays over the hopper's white
// inside: in a row through the bar, its first and last columns lie within one
// device pixel of the inside's edges in the same row of the empty hopper.
// CTest runs this at QT_SCALE_FACTOR 1, 1.25, 1.5 and 2.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <cmath>
#include <iostream>

#include "ui/command.h"
#include "ui/frm_main.h"

namespace {

// Logical geometry: BunkPanel at (85, 10) in the client area; the bar and
// the hopper's inside both over BunkPanel columns 18 to 200.
constexpr int kBunkLeft = 85;
constexpr int kBunkTop = 10;
constexpr int kInsideLeft = kBunkLeft + 18;
constexpr int kInsideRight = kBunkLeft + 200;

bool IsBar(QRgb p) {
    const bool yellow = qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 100;
    const bool black = qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60;
    return yellow || black;
}

// The inside is white (with the faint tints of the picture); the hopper's
// walls are a dark green. Half-way between the two counts as inside.
bool IsInside(QRgb p) { return (qRed(p) + qGreen(p) + qBlue(p)) / 3 >= 0xA8; }

struct Extent {
    int first = -1, last = -1;
};

// The run of pixels that pass `test` through column `from` of row `y`.
Extent RunThrough(const QImage& image, int y, int from, bool (*test)(QRgb)) {
    if (!test(image.pixel(from, y))) return {};
    Extent run{from, from};
    while (run.first > 0 && test(image.pixel(run.first - 1, y))) --run.first;
    while (run.last + 1 < image.width() && test(image.pixel(run.last + 1, y))) ++run.last;
    return run;
}

class ScaleFactor : public ::testing::Test {
protected:
    void SetUp() override {
        window.findChild<QTimer*>("Timer")->stop();  // only the ticks below
        window.setClock([] { return sim::LocalTime{2024, 3, 5, 2, 10, 0, 0, 0}; });
        window.show();
        QApplication::processEvents();
    }

    QImage Shot() {
        QApplication::processEvents();
        return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    void Click(const char* name) {
        auto* panel = window.findChild<ui::Command*>(name);
        ASSERT_NE(panel, nullptr) << name;
        ASSERT_TRUE(panel->isEnabled()) << name;
        emit panel->clicked();
    }

    TFrmMain window;
};

TEST_F(ScaleFactor, BarColumnsStayOverTheHopperInside) {
    const double scale = window.devicePixelRatioF();
    std::cout << "Device pixel ratio " << scale << std::endl;

    // The bar at start-up (10 kg), then the empty hopper: tare, and a tick
    // that takes the 1-pixel bar of the tare away.
    const QImage startUp = Shot();
    Click("TaraPanel");
    window.TimerTimer();
    ASSERT_EQ(window.weigher().Display.CmpntShapeHeight, 0);
    const QImage empty = Shot();
    ASSERT_EQ(empty.size(), startUp.size());
    EXPECT_NEAR(empty.width(), TFrmMain::kClientWidth * scale, 1.0);

    struct Load {
        double kilograms;
        int height;
        QImage shot;
    };
    std::vector<Load> shots{{10.0, 3, startUp}};
    Click("StartingPanel");
    window.TimerTimer();
    ASSERT_EQ(window.weigher().Weight, 50.0);
    shots.push_back({50.0, 12, Shot()});
    for (int i = 0; i < 19; ++i) window.TimerTimer();
    ASSERT_EQ(window.weigher().Weight, 1000.0);
    shots.push_back({1000.0, 240, Shot()});

    const int middle = static_cast<int>(std::floor((kInsideLeft + kInsideRight + 1) / 2.0 * scale));
    for (const Load& load : shots) {
        SCOPED_TRACE(::testing::Message() << load.kilograms << " kg at scale " << scale);
        ASSERT_EQ(load.shot.size(), empty.size());
        // A device row through the middle of the bar's logical rows.
        const double barTop = kBunkTop + 302 - load.height;
        const int row = static_cast<int>(std::floor((barTop + load.height / 2.0) * scale));
        const Extent bar = RunThrough(load.shot, row, middle, IsBar);
        const Extent inside = RunThrough(empty, row, middle, IsInside);
        std::cout << load.kilograms << " kg, device row " << row << ": bar " << bar.first << ".."
                  << bar.last << ", inside " << inside.first << ".." << inside.last << std::endl;
        ASSERT_GE(bar.first, 0) << "no bar through the middle column";
        ASSERT_GE(inside.first, 0) << "no white inside through the middle column";
        EXPECT_LE(std::abs(bar.first - inside.first), 1);
        EXPECT_LE(std::abs(bar.last - inside.last), 1);
        // Both where the design puts them, to within a device pixel.
        EXPECT_NEAR(bar.first, kInsideLeft * scale, 1.0);
        EXPECT_NEAR(bar.last + 1, (kInsideRight + 1) * scale, 1.0);
    }
}

}  // namespace
