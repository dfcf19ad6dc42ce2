// The embedded pictures and icon: their storage format and what they show.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <functional>
#include <string>

#include "jpeg/decoder.h"
#include "tests/artwork/jpeg_test_support.h"
#include "ui/artwork.h"

namespace {

using artwork_test::CloseTo;
using artwork_test::FindSegment;
using artwork_test::HeaderSegments;
using artwork_test::PixelAt;
using artwork_test::Rgb;

struct PictureCase {
    const char* name;
    std::function<std::span<const unsigned char>()> stream;
    int width;
    int height;
};

const PictureCase kPictures[] = {
    {"ClsBoltTop", ui::artwork::ClsBoltTop, 217, 60},
    {"OpnBoltTop", ui::artwork::OpnBoltTop, 217, 60},
    {"Dosatop", ui::artwork::Dosatop, 217, 312},
    {"OpnBoltBot", ui::artwork::OpnBoltBot, 217, 60},
    {"ClsBoltBot", ui::artwork::ClsBoltBot, 217, 60},
};

void PrintTo(const PictureCase& picture, std::ostream* out) { *out << picture.name; }

class EmbeddedPicture : public ::testing::TestWithParam<PictureCase> {};

INSTANTIATE_TEST_SUITE_P(Artwork, EmbeddedPicture, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return std::string(info.param.name); });

// Baseline JFIF 1.01, 300 dpi, three 8-bit components in 4:2:0, of the
// size the window's layout is built around.
TEST_P(EmbeddedPicture, IsBaselineJfifAt300DpiWith420Sampling) {
    const auto segments = HeaderSegments(GetParam().stream());
    ASSERT_TRUE(segments.has_value()) << "the markers up to SOS do not parse";

    const auto* jfif = FindSegment(*segments, 0xE0);
    ASSERT_NE(jfif, nullptr) << "no APP0";
    ASSERT_GE(jfif->payload.size(), 14u);
    EXPECT_EQ(std::string(jfif->payload.begin(), jfif->payload.begin() + 5),
              std::string("JFIF\0", 5));
    EXPECT_EQ(jfif->payload[5], 1) << "major version";
    EXPECT_EQ(jfif->payload[6], 1) << "minor version";
    EXPECT_EQ(jfif->payload[7], 1) << "density unit: dots per inch";
    EXPECT_EQ(jfif->payload[8] << 8 | jfif->payload[9], 300) << "X density";
    EXPECT_EQ(jfif->payload[10] << 8 | jfif->payload[11], 300) << "Y density";

    for (unsigned char other : {0xC1, 0xC2, 0xC3, 0xC9, 0xCA}) {
        EXPECT_EQ(FindSegment(*segments, other), nullptr)
            << "frame marker 0xFF" << std::hex << int{other};
    }
    const auto* frame = FindSegment(*segments, 0xC0);
    ASSERT_NE(frame, nullptr) << "no SOF0 (baseline) frame";
    ASSERT_EQ(frame->payload.size(), 6u + 3 * 3);
    EXPECT_EQ(frame->payload[0], 8) << "bits per sample";
    EXPECT_EQ(frame->payload[1] << 8 | frame->payload[2], GetParam().height);
    EXPECT_EQ(frame->payload[3] << 8 | frame->payload[4], GetParam().width);
    EXPECT_EQ(frame->payload[5], 3) << "components";
    // Each component: id, sampling factors (horizontal << 4 | vertical), table.
    EXPECT_EQ(frame->payload[6 + 1], 0x22) << "Y sampling 2x2";
    EXPECT_EQ(frame->payload[9 + 1], 0x11) << "Cb sampling 1x1";
    EXPECT_EQ(frame->payload[12 + 1], 0x11) << "Cr sampling 1x1";
}

TEST_P(EmbeddedPicture, HeaderAndDecodedSizeMatchTheLayout) {
    const jpeg::Header header = jpeg::ReadHeader(GetParam().stream());
    EXPECT_EQ(header.width, GetParam().width);
    EXPECT_EQ(header.height, GetParam().height);
    EXPECT_FALSE(header.grayscale);
    EXPECT_FALSE(header.progressive);

    const jpeg::RgbImage image = jpeg::Decode(GetParam().stream());
    EXPECT_EQ(image.width, GetParam().width);
    EXPECT_EQ(image.height, GetParam().height);
    EXPECT_EQ(image.pixels.size(), std::size_t(GetParam().width) * GetParam().height * 3);
    EXPECT_EQ(image.warnings, 0);
}

// Points inside flat areas that the hopper's drawing fixes, with the colour
// each must show. Thin lines are sampled where 4:2:0 chroma cannot reach
// across their edges.
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kFrame{10, 150, 70};
constexpr Rgb kHopperOutline{60, 115, 83};
constexpr Rgb kPlatform{0, 131, 5};
constexpr Rgb kFunnel{68, 145, 111};
constexpr Rgb kLeaf{128, 197, 164};

struct ColourPoint {
    const char* picture;
    std::function<std::span<const unsigned char>()> stream;
    int x;
    int y;
    Rgb colour;
    const char* what;
};

const ColourPoint kColourPoints[] = {
    // Both top-gate pictures share their frame.
    {"ClsBoltTop", ui::artwork::ClsBoltTop, 108, 0, kWhite, "white rows above the bar"},
    {"ClsBoltTop", ui::artwork::ClsBoltTop, 108, 5, kFrame, "top bar"},
    {"ClsBoltTop", ui::artwork::ClsBoltTop, 0, 5, kFrame, "top bar at the left edge"},
    {"ClsBoltTop", ui::artwork::ClsBoltTop, 216, 5, kFrame, "top bar at the right edge"},
    {"ClsBoltTop", ui::artwork::ClsBoltTop, 4, 30, kFrame, "left frame line"},
    {"ClsBoltTop", ui::artwork::ClsBoltTop, 213, 30, kFrame, "right frame line"},
    {"ClsBoltTop", ui::artwork::ClsBoltTop, 18, 32, kFrame, "left guide block"},
    {"ClsBoltTop", ui::artwork::ClsBoltTop, 198, 32, kFrame, "right guide block"},
    {"ClsBoltTop", ui::artwork::ClsBoltTop, 4, 58, kWhite, "below the frame line"},
    {"ClsBoltTop", ui::artwork::ClsBoltTop, 150, 30, kWhite, "open space"},
    {"ClsBoltTop", ui::artwork::ClsBoltTop, 90, 20, kWhite, "where the open leaf would be"},
    {"OpnBoltTop", ui::artwork::OpnBoltTop, 108, 0, kWhite, "white rows above the bar"},
    {"OpnBoltTop", ui::artwork::OpnBoltTop, 108, 5, kFrame, "top bar over the leaf"},
    {"OpnBoltTop", ui::artwork::OpnBoltTop, 4, 30, kFrame, "left frame line"},
    {"OpnBoltTop", ui::artwork::OpnBoltTop, 213, 30, kFrame, "right frame line"},
    {"OpnBoltTop", ui::artwork::OpnBoltTop, 18, 32, kFrame, "left guide block"},
    {"OpnBoltTop", ui::artwork::OpnBoltTop, 198, 32, kFrame, "right guide block"},
    {"OpnBoltTop", ui::artwork::OpnBoltTop, 4, 58, kWhite, "below the frame line"},
    {"OpnBoltTop", ui::artwork::OpnBoltTop, 150, 30, kWhite, "right of the leaf's arc"},
    {"OpnBoltTop", ui::artwork::OpnBoltTop, 90, 20, kLeaf, "open leaf"},
    {"OpnBoltTop", ui::artwork::OpnBoltTop, 95, 40, kLeaf, "open leaf near its tip"},
    {"OpnBoltTop", ui::artwork::OpnBoltTop, 50, 40, kWhite, "below the leaf's straight edge"},
    // The hopper body.
    {"Dosatop", ui::artwork::Dosatop, 4, 150, kFrame, "left frame line"},
    {"Dosatop", ui::artwork::Dosatop, 212, 150, kFrame, "right frame line"},
    {"Dosatop", ui::artwork::Dosatop, 212, 300, kFrame, "right frame line beside the funnel"},
    {"Dosatop", ui::artwork::Dosatop, 108, 5, kHopperOutline, "outline above the inside"},
    {"Dosatop", ui::artwork::Dosatop, 12, 120, kHopperOutline, "outline left of the inside"},
    {"Dosatop", ui::artwork::Dosatop, 201, 120, kHopperOutline, "outline right of the inside"},
    {"Dosatop", ui::artwork::Dosatop, 108, 246, kHopperOutline, "outline below the inside"},
    {"Dosatop", ui::artwork::Dosatop, 107, 120, kWhite, "middle of the inside"},
    {"Dosatop", ui::artwork::Dosatop, 19, 12, kWhite, "inside's top-left corner"},
    {"Dosatop", ui::artwork::Dosatop, 195, 240, kWhite, "inside's bottom-right corner"},
    {"Dosatop", ui::artwork::Dosatop, 108, 253, kPlatform, "platform band"},
    {"Dosatop", ui::artwork::Dosatop, 8, 253, kPlatform, "platform band's left end"},
    {"Dosatop", ui::artwork::Dosatop, 108, 280, kFunnel, "funnel"},
    {"Dosatop", ui::artwork::Dosatop, 108, 304, kFunnel, "funnel in the last shown row"},
    {"Dosatop", ui::artwork::Dosatop, 40, 300, kWhite, "beside the funnel"},
    // The outlet; only the open picture has the leaf.
    {"ClsBoltBot", ui::artwork::ClsBoltBot, 4, 6, kFrame, "left frame line"},
    {"ClsBoltBot", ui::artwork::ClsBoltBot, 214, 6, kFrame, "right frame line"},
    {"ClsBoltBot", ui::artwork::ClsBoltBot, 10, 52, kFrame, "lower-left triangle"},
    {"ClsBoltBot", ui::artwork::ClsBoltBot, 206, 52, kFrame, "lower-right triangle"},
    {"ClsBoltBot", ui::artwork::ClsBoltBot, 150, 20, kWhite, "open space"},
    {"ClsBoltBot", ui::artwork::ClsBoltBot, 108, 30, kWhite, "where the open leaf would be"},
    {"OpnBoltBot", ui::artwork::OpnBoltBot, 4, 6, kFrame, "left frame line"},
    {"OpnBoltBot", ui::artwork::OpnBoltBot, 214, 6, kFrame, "right frame line"},
    {"OpnBoltBot", ui::artwork::OpnBoltBot, 10, 52, kFrame, "lower-left triangle"},
    {"OpnBoltBot", ui::artwork::OpnBoltBot, 206, 52, kFrame, "lower-right triangle"},
    {"OpnBoltBot", ui::artwork::OpnBoltBot, 150, 20, kWhite, "open space"},
    {"OpnBoltBot", ui::artwork::OpnBoltBot, 108, 30, kLeaf, "open leaf"},
};

TEST(EmbeddedPictureColours, FlatAreasShowTheirColours) {
    for (const ColourPoint& point : kColourPoints) {
        SCOPED_TRACE(std::string(point.picture) + " (" + std::to_string(point.x) + ", " +
                     std::to_string(point.y) + "): " + point.what);
        const jpeg::RgbImage image = jpeg::Decode(point.stream());
        EXPECT_TRUE(CloseTo(PixelAt(image, point.x, point.y), point.colour));
    }
}

// The hatched rungs under the guides: each row of the column carries ink,
// and the column is not solid like the block above it.
TEST(EmbeddedPictureColours, RungsUnderTheGuidesAreHatched) {
    const jpeg::RgbImage image = jpeg::Decode(ui::artwork::ClsBoltTop());
    for (const auto& [left, right] : {std::pair{15, 23}, std::pair{195, 201}}) {
        int whiteish = 0;
        for (int y = 41; y <= 55; ++y) {
            int darkest = 255;
            for (int x = left; x <= right; ++x) {
                const Rgb pixel = PixelAt(image, x, y);
                darkest = std::min(darkest, pixel.red);
                if (pixel.red > 200 && pixel.green > 200 && pixel.blue > 200) ++whiteish;
            }
            EXPECT_LT(darkest, 128) << "no rung ink in row " << y << " at column " << left;
        }
        EXPECT_GT(whiteish, 10) << "the rungs at column " << left << " are solid";
    }
}

// 32 x 32, opaque, at most 16 colours, with the scale's parts in place.
TEST(EmbeddedIcon, IsAnOpaqueSixteenColourBalanceScale) {
    const auto png = ui::artwork::IconPng();
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin(), png.begin() + 8), std::string("\x89PNG\r\n\x1a\n", 8));

    QImage icon;
    ASSERT_TRUE(icon.loadFromData(png.data(), static_cast<qsizetype>(png.size()), "PNG"));
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_FALSE(icon.hasAlphaChannel());
    ASSERT_EQ(icon.format(), QImage::Format_Indexed8);
    EXPECT_LE(icon.colorCount(), 16);

    EXPECT_EQ(icon.pixelColor(0, 0), QColor(Qt::white)) << "white square";
    EXPECT_EQ(icon.pixelColor(31, 31), QColor(Qt::white)) << "white square";
    EXPECT_EQ(icon.pixelColor(15, 2), QColor(255, 0, 0)) << "red T, left of centre";
    EXPECT_EQ(icon.pixelColor(16, 2), QColor(255, 0, 0)) << "red T, right of centre";
    EXPECT_EQ(icon.pixelColor(15, 12), QColor(Qt::black)) << "pillar";
    EXPECT_EQ(icon.pixelColor(8, 7), QColor(Qt::black)) << "beam";
    EXPECT_EQ(icon.pixelColor(4, 18), QColor(255, 255, 0)) << "left pan's inside";
    EXPECT_EQ(icon.pixelColor(27, 18), QColor(255, 255, 0)) << "right pan's inside";
    EXPECT_EQ(icon.pixelColor(4, 22), QColor(128, 128, 128)) << "left pan's foot";
    EXPECT_EQ(icon.pixelColor(15, 26), QColor(128, 128, 128)) << "inverted T in the base";
    for (int x = 0; x < 32; ++x) {
        EXPECT_EQ(icon.pixelColor(x, 29), QColor(192, 192, 192)) << "ground line at " << x;
    }
}

QImage DecodeIcon(int size) {
    const auto png = ui::artwork::IconPng(size);
    QImage icon;
    if (!icon.loadFromData(png.data(), static_cast<qsizetype>(png.size()), "PNG")) return {};
    return icon.convertToFormat(QImage::Format_RGB32);
}

bool Dark(const QImage& icon, int x, int y) { return qGray(icon.pixel(x, y)) < 100; }

// Each size drawn for, opaque on the white square, with every part there:
// the red T at the top middle, the beam's row dark across from hook to
// hook, the pillar down the middle, yellow in both pans, a ground line
// across.
// The parts are looked for where the design's 32-pixel picture has them,
// in its units.
TEST(EmbeddedIcon, EverySizeIsDrawnWithEveryPart) {
    EXPECT_TRUE(ui::artwork::IconPng(20).empty()) << "a size not drawn for";
    const auto design = ui::artwork::IconPng();
    const auto at32 = ui::artwork::IconPng(32);
    EXPECT_TRUE(std::equal(design.begin(), design.end(), at32.begin(), at32.end()))
        << "32 is the design's picture";
    for (const int size : {16, 24, 32, 48, 192, 256, 512}) {
        SCOPED_TRACE(size);
        const QImage icon = DecodeIcon(size);
        ASSERT_EQ(icon.size(), QSize(size, size));
        const double unit = size / 32.0;
        auto at = [&](double designUnits) { return static_cast<int>(designUnits * unit); };
        EXPECT_EQ(icon.pixelColor(0, 0), QColor(Qt::white));
        EXPECT_EQ(icon.pixelColor(size - 1, size - 1), QColor(Qt::white));
        EXPECT_EQ(icon.pixelColor(size / 2, at(2.5)).red(), 255) << "red T";
        EXPECT_LT(icon.pixelColor(size / 2, at(2.5)).green(), 64) << "red T";
        // The beam's row: the darkest row near the design's row 7, dark
        // all the way between the hooks.
        int beam = -1;
        for (int y = at(5); y <= at(10) && beam < 0; ++y) {
            bool across = true;
            for (int x = at(4.6); x < size - at(4.6); ++x) across = across && Dark(icon, x, y);
            if (across) beam = y;
        }
        EXPECT_GE(beam, 0) << "no row dark from hook to hook";
        for (int y = std::max(beam, 0) + 1; y < at(22); ++y)
            EXPECT_TRUE(Dark(icon, size / 2 - 1, y) || Dark(icon, size / 2, y))
                << "pillar at row " << y;
        int yellowLeft = 0;
        int yellowRight = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QColor c = icon.pixelColor(x, y);
                if (c.red() > 200 && c.green() > 200 && c.blue() < 80)
                    ++(x < size / 2 ? yellowLeft : yellowRight);
            }
        EXPECT_GT(yellowLeft, 0) << "the left pan";
        EXPECT_NEAR(yellowLeft, yellowRight, yellowLeft / 10 + 1) << "the pans mirror each other";
        bool ground = false;
        for (int y = size / 2; y < size && !ground; ++y) {
            bool across = true;
            for (int x = 0; x < size; ++x)
                across = across && icon.pixelColor(x, y) == QColor(192, 192, 192);
            ground = across;
        }
        EXPECT_TRUE(ground) << "no ground line across";
    }
}

// The larger sizes are drawn, not the 32-pixel picture's pixels enlarged:
// their edges are smooth (shades no 16-colour picture has) and they differ
// from the enlargement.
TEST(EmbeddedIcon, TheLargerSizesAreDrawnNotEnlarged) {
    const QImage design = DecodeIcon(32);
    for (const int size : {48, 192, 256, 512}) {
        SCOPED_TRACE(size);
        const QImage icon = DecodeIcon(size);
        const QImage enlarged =
            design.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        int differing = 0;
        int shaded = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                if (icon.pixel(x, y) != enlarged.pixel(x, y)) ++differing;
                const QColor c = icon.pixelColor(x, y);
                const bool paletteLevel = [&] {
                    for (int level : {c.red(), c.green(), c.blue()})
                        if (level != 0 && level != 128 && level != 192 && level != 255)
                            return false;
                    return true;
                }();
                if (!paletteLevel) ++shaded;
            }
        EXPECT_GT(differing, size * size / 100);
        EXPECT_GT(shaded, size) << "no smooth edges";
    }
}

}  // namespace
