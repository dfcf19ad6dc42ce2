// At twice the density the whole window is the 1x window doubled: the
// client area, the controls, the pictures and the level bar, with no
// scroll bars. CTest runs this with QT_SCALE_FACTOR=2.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include "ui/frm_main.h"

namespace {

TEST(WindowScaled, TwiceTheDensityDoublesEverything) {
    if (!qFuzzyCompare(qApp->devicePixelRatio(), 2.0)) GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
    TFrmMain window;
    window.show();
    QApplication::processEvents();
    const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shot.size(), QSize(1208, 974));

    auto* area = window.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());

    // The bar at 10 kg: lines 299 to 301 of BunkPanel at 1x, so device rows
    // 618 to 623 (BunkPanel at client row 10); the middle column 193 at 1x.
    const int column = 2 * 193;
    auto at = [&](int y) { return shot.pixelColor(column, y).name().toStdString(); };
    EXPECT_NE(at(617), "#000000");
    EXPECT_NE(at(617), "#ffff00");
    EXPECT_EQ(at(618), "#000000");
    EXPECT_EQ(at(619), "#000000");
    EXPECT_EQ(at(620), "#ffff00");
    EXPECT_EQ(at(621), "#ffff00");
    EXPECT_EQ(at(622), "#000000");
    EXPECT_EQ(at(623), "#000000");
    EXPECT_NE(at(624), "#ffff00");
    // Teal around the controls, at the doubled place.
    EXPECT_EQ(shot.pixelColor(2 * 350, 2 * 200).name().toStdString(), "#008080");
}

}  // namespace
