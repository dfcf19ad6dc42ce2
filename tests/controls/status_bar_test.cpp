#include "ui/status_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QPaintEvent>
#include <QVBoxLayout>
#include <vector>

#include "render_helpers.h"

namespace {

using controls_test::colorAt;
using controls_test::countPixels;
using controls_test::inkBounds;
using controls_test::renderAlone;
using ui::StatusBar;

const QColor kFace(0xD4, 0xD0, 0xC8);

void layOut(StatusBar& bar, int width, const QVector<int>& panels = {780, 130}) {
    bar.setPanelWidths(panels);
    bar.resize(width, 19);
}

// ------------------------------------------------------------------ geometry

TEST(StatusBarGeometry, ClockPanelLiesBeyondANarrowBar) {
    StatusBar bar;
    layOut(bar, 604);
    EXPECT_EQ(bar.panelRect(0).left(), 0);
    EXPECT_EQ(bar.panelRect(0).right(), 779);
    const QRect clock = bar.panelRect(1);
    EXPECT_TRUE(clock.intersected(bar.rect()).isEmpty());
    EXPECT_GE(clock.left(), 780);
}

TEST(StatusBarGeometry, LastPanelRunsToTheRightEnd) {
    StatusBar bar;
    layOut(bar, 1000);
    EXPECT_EQ(bar.panelRect(0).right(), 779);
    const QRect clock = bar.panelRect(1);
    EXPECT_GT(clock.left(), 779);
    EXPECT_LT(clock.left(), 785);
    EXPECT_EQ(clock.right(), 999);
    EXPECT_EQ(clock.top(), bar.panelRect(0).top());
    EXPECT_EQ(clock.bottom(), 18);

    // Wider or narrower than its own width, the last panel still ends there.
    layOut(bar, 400, {100, 50, 30});
    EXPECT_EQ(bar.panelRect(1).right(), 149);
    EXPECT_EQ(bar.panelRect(2).right(), 399);
    layOut(bar, 160, {100, 50, 30});
    EXPECT_EQ(bar.panelRect(2).right(), 159);

    EXPECT_TRUE(bar.panelRect(3).isNull());
    EXPECT_TRUE(bar.panelRect(-1).isNull());
}

TEST(StatusBarGeometry, WidePanelsDoNotWidenTheWindow) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new StatusBar;
    bar->setPanelWidths({780, 130});
    layout->addWidget(bar);
    EXPECT_LT(window.minimumSizeHint().width(), 604);
    EXPECT_LE(window.sizeHint().width(), 604);
    EXPECT_EQ(bar->sizeHint().height(), 19);
}

TEST(StatusBarText, SetAndReadBackIgnoringBadIndexes) {
    StatusBar bar;
    layOut(bar, 1000);
    bar.setPanelText(1, QStringLiteral("   00:00:00"));
    bar.setPanelText(2, QStringLiteral("x"));
    bar.setPanelText(-1, QStringLiteral("x"));
    EXPECT_EQ(bar.panelText(0), QString());
    EXPECT_EQ(bar.panelText(1), QStringLiteral("   00:00:00"));
    EXPECT_EQ(bar.panelText(2), QString());
    bar.setPanelWidths({100});
    EXPECT_EQ(bar.panelCount(), 1);
    EXPECT_EQ(bar.panelText(0), QString());
}

// ------------------------------------------------------------------ painting

TEST(StatusBarPaint, PanelsAreSunkenOnButtonFace) {
    StatusBar bar;
    layOut(bar, 1000);
    const QImage image = renderAlone(bar);
    const QRect first = bar.panelRect(0);
    EXPECT_EQ(colorAt(image, 400, 0), "#d4d0c8");
    EXPECT_EQ(colorAt(image, 400, first.top()), "#808080");
    EXPECT_EQ(colorAt(image, first.left(), 10), "#808080");
    EXPECT_EQ(colorAt(image, 400, first.bottom()), "#ffffff");
    EXPECT_EQ(colorAt(image, first.right(), 10), "#ffffff");
    EXPECT_EQ(colorAt(image, 400, 10), "#d4d0c8");
    EXPECT_EQ(colorAt(image, bar.panelRect(1).left(), 10), "#808080");
    EXPECT_EQ(countPixels(image, bar.rect(), controls_test::kUnpainted), 0);
}

TEST(StatusBarPaint, SizeGripInTheBottomRightCorner) {
    StatusBar bar;
    layOut(bar, 1000);
    const QImage image = renderAlone(bar);
    const QRect corner(988, 7, 12, 12);
    EXPECT_GT(countPixels(image, corner, QColor(0x80, 0x80, 0x80)), 20);
    // Along the panel's inside, away from the grip, all is face.
    EXPECT_EQ(countPixels(image, QRect(900, 4, 80, 13), kFace), 80 * 13);
}

TEST(StatusBarPaint, TextIsLeftAlignedInsideItsPanel) {
    StatusBar bar;
    QFont font;
    font.setPixelSize(11);
    font.setBold(true);
    bar.setFont(font);
    layOut(bar, 1000);
    bar.setPanelText(1, QStringLiteral("00:00:00"));
    const QImage image = renderAlone(bar);

    const QRect clock = bar.panelRect(1).adjusted(1, 1, -1, -1);
    const QRect ink = inkBounds(image, clock.adjusted(0, 0, -14, 0), kFace);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(countPixels(image, ink, Qt::black), 5);
    EXPECT_GE(ink.left(), clock.left() + 1);
    EXPECT_LE(ink.left(), clock.left() + 6);
    EXPECT_LT(ink.right(), clock.left() + 80);
    EXPECT_TRUE(inkBounds(image, bar.panelRect(0).adjusted(1, 1, -1, -1), kFace).isEmpty());
}

TEST(StatusBarPaint, LongTextIsClippedToItsPanel) {
    StatusBar bar;
    layOut(bar, 300, {40, 130});
    bar.setPanelText(0, QStringLiteral("WWWWWWWWWWWWWWWWWWWW"));
    const QImage image = renderAlone(bar);
    const QRect first = bar.panelRect(0);
    ASSERT_FALSE(inkBounds(image, first.adjusted(1, 1, -1, -1), kFace).isEmpty());
    EXPECT_EQ(colorAt(image, first.right(), 10), "#ffffff");
    const QRect next = bar.panelRect(1);
    const QRect gap(first.right() + 1, 0, next.left() - first.right() - 1, 19);
    EXPECT_EQ(countPixels(image, gap, kFace), gap.width() * gap.height());
    // The next panel's inside, short of the size grip, is bare.
    EXPECT_TRUE(inkBounds(image, next.adjusted(1, 1, -14, -1), kFace).isEmpty());
}

// ---------------------------------------------------------- repaint economy

// Records the paint events a widget receives.
class PaintRecorder : public QObject {
public:
    std::vector<QRect> rects;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
};

class StatusBarRepaint : public ::testing::Test {
protected:
    void showAt(int width) {
        layOut(bar, width);
        bar.show();
        settle();
        bar.installEventFilter(&recorder);
    }
    static void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    std::vector<QRect> paintsAfter(int panel, const QString& text) {
        recorder.rects.clear();
        bar.setPanelText(panel, text);
        settle();
        return recorder.rects;
    }

    StatusBar bar;
    PaintRecorder recorder;
};

TEST_F(StatusBarRepaint, NewTextRepaintsOnlyItsPanelAndSameTextNothing) {
    showAt(1000);
    const auto first = paintsAfter(1, QStringLiteral("   00:00:00"));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], bar.panelRect(1));
    EXPECT_TRUE(paintsAfter(1, QStringLiteral("   00:00:00")).empty());
    EXPECT_EQ(paintsAfter(1, QStringLiteral("   00:00:01")).size(), 1u);
}

TEST_F(StatusBarRepaint, PanelBeyondTheRightEdgeIsNeverRepainted) {
    showAt(604);
    EXPECT_TRUE(paintsAfter(1, QStringLiteral("   00:00:01")).empty());
    EXPECT_TRUE(paintsAfter(1, QStringLiteral("   00:00:02")).empty());
    // A visible panel on the same bar is repainted, clipped to the bar.
    const auto visible = paintsAfter(0, QStringLiteral("x"));
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0], bar.panelRect(0).intersected(bar.rect()));
}

}  // namespace
