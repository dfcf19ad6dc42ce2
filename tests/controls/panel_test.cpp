#include "ui/panel.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <ostream>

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

// ------------------------------------------------------ no button behaviour

// A panel is painted and nothing more: no focus from Tab or a click, no
// click of its own (the commands are ui::Command), and mouse and key events
// pass on to the parent.
TEST(PanelInput, TakesNoFocusAndPassesInputOn) {
    QWidget parent;
    parent.resize(200, 60);
    auto* panel = new Panel(&parent);
    panel->setGeometry(10, 10, 180, 25);
    EXPECT_EQ(panel->focusPolicy(), Qt::NoFocus);
    panel->setAccessibleRole(QAccessible::StaticText);
    EXPECT_EQ(panel->focusPolicy(), Qt::NoFocus);

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), panel->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &press);
    EXPECT_FALSE(press.isAccepted());
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(panel, &space);
    EXPECT_FALSE(space.isAccepted());
    EXPECT_EQ(panel->metaObject()->indexOfSignal("clicked()"), -1);
}

// ------------------------------------------------------------ accessibility

// A label or a readout is static text named by its caption, which follows
// the caption as it changes; a container is a grouping without a name.
// Neither is focusable or has a press action.
TEST(PanelAccessibility, StaticTextNamedByCaptionAndGroupingUnnamed) {
    Panel label;
    label.setAccessibleRole(QAccessible::StaticText);
    label.setCaption(QStringLiteral("   0.0 кГ"));
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(&label);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->role(), QAccessible::StaticText);
    EXPECT_EQ(text->text(QAccessible::Name), QStringLiteral("   0.0 кГ"));
    label.setCaption(QStringLiteral("  10.0 кГ"));
    EXPECT_EQ(text->text(QAccessible::Name), QStringLiteral("  10.0 кГ"));
    EXPECT_FALSE(text->state().focusable);
    EXPECT_TRUE(text->actionInterface() == nullptr ||
                !text->actionInterface()->actionNames().contains(
                    QAccessibleActionInterface::pressAction()));

    Panel group;
    group.setCaption(QStringLiteral("ManagementPanel"));
    QAccessibleInterface* grouping = QAccessible::queryAccessibleInterface(&group);
    ASSERT_NE(grouping, nullptr);
    EXPECT_EQ(grouping->role(), QAccessible::Grouping);
    EXPECT_EQ(grouping->text(QAccessible::Name), QString());
    EXPECT_EQ(grouping->text(QAccessible::Value), QString());
    EXPECT_EQ(grouping->textInterface(), nullptr);
    EXPECT_FALSE(grouping->state().focusable);
}

// A label or a readout with a name of its own (the weight readout is "Вес")
// keeps that name; its caption is its value and the text of its text
// interface (the way AT-SPI reads it), both following the caption. The
// characters lie where the caption is painted.
TEST(PanelAccessibility, NamedStaticTextKeepsTheCaptionAsItsText) {
    QWidget window;
    window.resize(120, 40);
    auto* readout = new Panel(&window);
    readout->setGeometry(10, 10, 65, 17);
    readout->setFont(captionFont());
    readout->setColor(Qt::white);
    readout->setCaptionColor(Qt::red);
    readout->setAccessibleRole(QAccessible::StaticText);
    readout->setAccessibleName(QString::fromUtf8("Вес"));
    readout->setCaption(QString::fromUtf8("  10.0 кГ"));

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(readout);
    ASSERT_NE(face, nullptr);
    QAccessibleTextInterface* text = face->textInterface();
    ASSERT_NE(text, nullptr);
    auto whole = [&] { return text->text(0, text->characterCount()); };
    EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8("Вес"));
    EXPECT_EQ(face->text(QAccessible::Value), QString::fromUtf8("  10.0 кГ"));
    EXPECT_EQ(whole(), QString::fromUtf8("  10.0 кГ"));
    EXPECT_EQ(text->text(2, 6), QStringLiteral("10.0"));

    // The red ink lies in the characters' rectangles, from the first
    // digit's to the last letter's; each character's middle is that
    // character, the rings none.
    const QImage image = renderAlone(*readout);
    const QRect ink = inkBounds(image, image.rect().adjusted(2, 2, -2, -2), Qt::white);
    ASSERT_TRUE(ink.isValid());
    auto local = [&](int offset) {
        const QRect r = text->characterRect(offset);
        return QRect(readout->mapFromGlobal(r.topLeft()), r.size());
    };
    EXPECT_LE(local(2).left(), ink.left());
    EXPECT_GT(local(2).right(), ink.left());
    EXPECT_GE(local(text->characterCount() - 1).right(), ink.right());
    EXPECT_LT(local(text->characterCount() - 1).left(), ink.right());
    EXPECT_LE(local(2).top(), ink.top());
    EXPECT_GE(local(2).bottom(), ink.bottom());
    for (int offset = 0; offset < text->characterCount(); ++offset)
        EXPECT_EQ(text->offsetAtPoint(text->characterRect(offset).center()), offset) << offset;
    EXPECT_EQ(text->offsetAtPoint(readout->mapToGlobal(QPoint(0, 0))), -1);
    EXPECT_EQ(text->characterRect(text->characterCount()), QRect());

    readout->setCaption(QString::fromUtf8(" 960.0 кГ"));
    EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8("Вес"));
    EXPECT_EQ(face->text(QAccessible::Value), QString::fromUtf8(" 960.0 кГ"));
    EXPECT_EQ(whole(), QString::fromUtf8(" 960.0 кГ"));
}

}  // namespace
