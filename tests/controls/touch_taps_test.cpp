// Touch double taps told by their time (ui/touch_taps.h): the rule fed tap
// times, and whether the running Qt needs it, found by watching how Qt
// itself classifies taps.
#include "ui/touch_taps.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QStyleHints>
#include <QTest>
#include <QVersionNumber>
#include <QWidget>
#include <memory>
#include <vector>

namespace {

using ui::TouchTaps;

constexpr quint64 kInterval = 400;

// Which of the taps at `times` are second taps of a double tap.
std::vector<bool> SecondTaps(const std::vector<quint64>& times) {
    TouchTaps taps;
    std::vector<bool> second;
    for (quint64 time : times) second.push_back(taps.isSecondTap(time, kInterval));
    return second;
}

TEST(TouchTaps, QuickSecondTapIsADoubleTapsSecondHalf) {
    EXPECT_EQ(SecondTaps({1000, 1200}), (std::vector<bool>{false, true}));
}

TEST(TouchTaps, TapsApartAreEachNew) {
    EXPECT_EQ(SecondTaps({1000, 1400, 2000, 5000}),
              (std::vector<bool>{false, false, false, false}));
}

// A third quick tap starts a new double tap: it is measured from the last
// tap that was no second one.
TEST(TouchTaps, ThirdQuickTapIsNew) {
    EXPECT_EQ(SecondTaps({1000, 1100, 1200, 1300}), (std::vector<bool>{false, true, false, true}));
}

// The interval counts from the first tap, not from the one before.
TEST(TouchTaps, MeasuredFromTheFirstTap) {
    EXPECT_EQ(SecondTaps({1000, 1399, 1500, 1950}), (std::vector<bool>{false, true, false, false}));
}

// Records how the widget is told about presses: as plain presses or as
// double clicks.
class PressLog : public QWidget {
public:
    std::vector<QEvent::Type> presses;

protected:
    void mousePressEvent(QMouseEvent* event) override { presses.push_back(event->type()); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { presses.push_back(event->type()); }
};

// The gate: the rule is on exactly where Qt itself takes a tap that comes
// long after the one before for a double click (Qt 6.4: every second tap of
// touch point 0), and off where Qt judges taps by their time.
TEST(TouchTaps, NeededExactlyWhereQtMisjudgesLateTaps) {
    const std::unique_ptr<QPointingDevice> touchScreen(QTest::createTouchDevice());
    PressLog log;
    log.resize(100, 40);
    log.show();
    log.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&log));
    const int apart = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
    for (int tap = 0; tap < 3; ++tap) {
        QTest::touchEvent(&log, touchScreen.get()).press(0, QPoint(50, 20), &log);
        QTest::touchEvent(&log, touchScreen.get()).release(0, QPoint(50, 20), &log);
        QTest::qWait(apart);
    }
    ASSERT_EQ(log.presses.size(), 3u);
    bool lateDoubleClick = false;
    for (QEvent::Type type : log.presses) lateDoubleClick |= type == QEvent::MouseButtonDblClick;
    EXPECT_EQ(TouchTaps::NeededWithThisQt(), lateDoubleClick)
        << "Qt " << QLibraryInfo::version().toString().toStdString();
    EXPECT_EQ(TouchTaps::NeededWithThisQt(), QLibraryInfo::version() < QVersionNumber(6, 8));
}

}  // namespace
