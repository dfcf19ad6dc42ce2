#include "ui/panel.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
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

TEST(PanelFocus, TakesNoKeyboardFocus) {
    Panel panel;
    EXPECT_EQ(panel.focusPolicy(), Qt::NoFocus);
}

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

}  // namespace
