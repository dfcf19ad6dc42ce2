#include "ui/shape.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <ostream>
#include <string>

#include "render_helpers.h"

namespace {

using controls_test::colorAt;
using controls_test::renderWithBackground;

struct ShapeCase {
    int width;
    int height;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.width << " x " << c.height; }

class ShapePaint : public ::testing::TestWithParam<ShapeCase> {};

// The shape lies on a teal parent; every pixel of the parent is checked, so
// paint beyond the shape's own rows or columns shows up as well as a wrong
// outline or fill.
TEST_P(ShapePaint, OutlineAndFillStayInsideTheWidget) {
    const auto [width, height] = GetParam();
    QWidget parent;
    parent.resize(40, 30);
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor(0x00, 0x80, 0x80));
    parent.setPalette(palette);
    auto* shape = new ui::Shape(&parent);
    shape->setBrushColor(Qt::yellow);
    shape->setGeometry(5, 8, width, height);
    const QImage image = renderWithBackground(parent);

    const QRect bar = shape->geometry();
    for (int y = 0; y < parent.height(); ++y) {
        for (int x = 0; x < parent.width(); ++x) {
            std::string expected = "#008080";
            if (bar.contains(x, y)) {
                const bool edge =
                    x == bar.left() || x == bar.right() || y == bar.top() || y == bar.bottom();
                expected = edge ? "#000000" : "#ffff00";
            }
            ASSERT_EQ(colorAt(image, x, y), expected) << "at " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShapePaint,
                         ::testing::Values(ShapeCase{20, 0}, ShapeCase{20, 1}, ShapeCase{20, 2},
                                           ShapeCase{20, 3}, ShapeCase{20, 10}, ShapeCase{0, 10},
                                           ShapeCase{1, 10}, ShapeCase{2, 10}, ShapeCase{3, 10}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
