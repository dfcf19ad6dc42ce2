// The bevel rings' layout: the strips Qt and GDI fill, and the page's boxes
// covering the very same pixels.
#include "present/bevel_ring.h"

#include <gtest/gtest.h>

#include <vector>

namespace present {
namespace {

using design::Bevel;
using design::kHighlight;
using design::kShadow;

struct Grid {
    int width, height;
    std::vector<design::Rgb> pixels;
    Grid(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), {1, 2, 3}) {}
    void Fill(const design::Rect& r, design::Rgb colour) {
        for (int y = r.top; y < r.bottom(); ++y)
            for (int x = r.left; x < r.right(); ++x)
                pixels[static_cast<std::size_t>(y * width + x)] = colour;
    }
    design::Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

TEST(BevelRing, OneLayerOwnsTheDiagonalCornersBottomRight) {
    for (const Bevel bevel : {Bevel::Raised, Bevel::Lowered}) {
        Grid grid(4, 3);
        for (const Strip& strip : StripsOf({0, 0, 4, 3}, Ring(0, 1, bevel)))
            grid.Fill(strip.rect, strip.colour);
        const design::Rgb light = bevel == Bevel::Raised ? kHighlight : kShadow;
        const design::Rgb dark = bevel == Bevel::Raised ? kShadow : kHighlight;
        EXPECT_EQ(grid.At(0, 0), light);
        EXPECT_EQ(grid.At(2, 0), light);
        EXPECT_EQ(grid.At(0, 1), light);
        EXPECT_EQ(grid.At(3, 0), dark);  // top right
        EXPECT_EQ(grid.At(0, 2), dark);  // bottom left
        EXPECT_EQ(grid.At(3, 2), dark);
        EXPECT_EQ(grid.At(1, 1), (design::Rgb{1, 2, 3}));  // inside untouched
    }
}

TEST(BevelRing, FaceRingsOuterRaisedInnerAsGiven) {
    const std::vector<RingLayer> layers = FaceRings(2, Bevel::Lowered);
    ASSERT_EQ(layers.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(layers[static_cast<std::size_t>(i)].inset, i);
        EXPECT_EQ(layers[static_cast<std::size_t>(i)].outer, i < 2);
        EXPECT_EQ(layers[static_cast<std::size_t>(i)].topLeft, i < 2 ? kHighlight : kShadow);
    }
}

TEST(BevelRing, LayersWithNoRoomAreLeftOut) {
    // 3 x 3: the first layer fits, the second is a single pixel, the third
    // has no room.
    EXPECT_EQ(StripsOf({0, 0, 3, 3}, FaceRings(2, Bevel::Raised)).size(), 8u);
    EXPECT_TRUE(StripsOf({0, 0, 0, 5}, FaceRings(1, Bevel::Raised)).empty());
}

// The page paints each layer as a box in the bottom-right colour with one in
// the top-left colour over it, then the face: the same pixels as the strips
// and the face filled inside them.
TEST(BevelRing, PageBoxesPaintTheStripsPixels) {
    const design::Rgb face{0xD4, 0xD0, 0xC8};
    for (const int width : {1, 2})
        for (const Bevel inner : {Bevel::Raised, Bevel::Lowered}) {
            const design::Rect bounds{0, 0, 12, 9};
            const std::vector<RingLayer> layers = FaceRings(width, inner);
            Grid strips(bounds.width, bounds.height);
            for (const Strip& strip : StripsOf(bounds, layers))
                strips.Fill(strip.rect, strip.colour);
            const int rings = 2 * width;
            strips.Fill({rings, rings, bounds.width - 2 * rings, bounds.height - 2 * rings}, face);

            Grid boxes(bounds.width, bounds.height);
            auto fill = [&](const Insets& in, design::Rgb colour) {
                boxes.Fill({in.left, in.top, bounds.width - in.left - in.right,
                            bounds.height - in.top - in.bottom},
                           colour);
            };
            for (const RingLayer& layer : layers) {
                const LayerBoxes two = BoxesOf(layer.inset);
                fill(two.under, layer.bottomRight);
                fill(two.over, layer.topLeft);
            }
            fill(BoxesOf(rings).under, face);
            EXPECT_EQ(strips.pixels, boxes.pixels) << "width " << width;
        }
}

}  // namespace
}  // namespace present
