// The libjpeg decoder: streams of other kinds, and streams that are broken.
// A broken stream must end in a JpegError or a decoded picture, never in
// the process being ended.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

extern "C" {
#include <jerror.h>
}

#include "jpeg/decoder.h"
#include "tests/artwork/jpeg_test_support.h"
#include "ui/artwork.h"

namespace {

using artwork_test::Bytes;
using artwork_test::CloseTo;
using artwork_test::CompressFlat;
using artwork_test::FindSegment;
using artwork_test::HeaderSegments;
using artwork_test::PixelAt;
using artwork_test::Rgb;
using artwork_test::StreamOptions;
using artwork_test::ToBytes;

TEST(JpegDecoder, ErrorMessageNamesTheLibraryCode) {
    EXPECT_STREQ(jpeg::JpegError(42).what(), "JPEG error #42");
    EXPECT_EQ(jpeg::JpegError(42).code(), 42);
}

TEST(JpegDecoder, GreyScaleStreamDecodesToEqualChannels) {
    const Bytes grey = CompressFlat({.inputSpace = JCS_GRAYSCALE}, {90, 0, 0});
    const jpeg::Header header = jpeg::ReadHeader(grey);
    EXPECT_TRUE(header.grayscale);
    EXPECT_FALSE(header.progressive);

    const jpeg::RgbImage image = jpeg::Decode(grey);
    ASSERT_EQ(image.width, 32);
    ASSERT_EQ(image.height, 16);
    const Rgb pixel = PixelAt(image, 10, 8);
    EXPECT_EQ(pixel.red, pixel.green);
    EXPECT_EQ(pixel.red, pixel.blue);
    EXPECT_TRUE(CloseTo(pixel, {90, 90, 90}, 2));
}

TEST(JpegDecoder, ProgressiveStreamDecodesToItsColour) {
    const Rgb colour{128, 197, 164};
    const Bytes progressive =
        CompressFlat({.width = 40, .height = 24, .progressive = true}, colour);
    const jpeg::Header header = jpeg::ReadHeader(progressive);
    EXPECT_TRUE(header.progressive);
    EXPECT_FALSE(header.grayscale);
    EXPECT_EQ(header.width, 40);
    EXPECT_EQ(header.height, 24);

    const jpeg::RgbImage image = jpeg::Decode(progressive);
    ASSERT_EQ(image.width, 40);
    ASSERT_EQ(image.height, 24);
    EXPECT_EQ(image.warnings, 0);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{20, 12}, std::pair{39, 23}}) {
        EXPECT_TRUE(CloseTo(PixelAt(image, x, y), colour)) << "at " << x << ", " << y;
    }
}

// --- Broken streams --------------------------------------------------------

// Writes a 16-bit big-endian value into the frame header's field at
// `fieldOffset` (1 = height, 3 = width) of the first SOF segment.
Bytes WithFrameField(Bytes stream, std::size_t fieldOffset, unsigned value) {
    const auto segments = HeaderSegments(stream);
    const auto* frame = segments ? FindSegment(*segments, 0xC0) : nullptr;
    if (frame == nullptr) {
        ADD_FAILURE() << "no SOF0 to patch";
        return stream;
    }
    const std::size_t at = frame->offset + 4 + fieldOffset;
    stream[at] = static_cast<unsigned char>(value >> 8);
    stream[at + 1] = static_cast<unsigned char>(value & 0xFF);
    return stream;
}

Bytes WithMarkerByte(Bytes stream, unsigned char from, unsigned char to) {
    const auto segments = HeaderSegments(stream);
    const auto* segment = segments ? FindSegment(*segments, from) : nullptr;
    if (segment == nullptr) {
        ADD_FAILURE() << "no marker to patch";
        return stream;
    }
    stream[segment->offset + 1] = to;
    return stream;
}

Bytes Body() { return ToBytes(ui::artwork::Dosatop()); }

// What must come of a stream: a JpegError with this library code, or a
// decoded picture (code 0) with or without recovered faults.
struct BrokenCase {
    const char* name;
    std::function<Bytes()> stream;
    int expectedCode;      // 0: decodes
    bool expectWarnings;   // when it decodes: libjpeg had to recover
    bool headerAlsoFails;  // ReadHeader already throws
};

const BrokenCase kBrokenCases[] = {
    {"Empty", [] { return Bytes{}; }, JERR_INPUT_EMPTY, false, true},
    {"NotAJpeg", [] { return ToBytes(ui::artwork::IconPng()); }, JERR_NO_SOI, false, true},
    {"SoiDamaged",
     [] {
         Bytes stream = Body();
         stream[1] = 0x00;
         return stream;
     },
     JERR_NO_SOI, false, true},
    {"CutInsideTheHeader",
     [] {
         const Bytes body = Body();
         return Bytes(body.begin(), body.begin() + 40);
     },
     JERR_NO_IMAGE, false, true},
    {"CutAtHalf",
     [] {
         const Bytes body = Body();
         return Bytes(body.begin(), body.begin() + body.size() / 2);
     },
     0, true, false},
    // Garbled entropy-coded data: libjpeg resynchronises and goes on.
    {"EntropyDataGarbled",
     [] {
         Bytes stream = Body();
         for (std::size_t i = stream.size() / 3; i < stream.size() / 3 + 64; ++i) {
             // Stuffed 0xFF 0x00 pairs are left alone, and no new 0xFF is made.
             if (stream[i] == 0xFF || stream[i - 1] == 0xFF || (stream[i] ^ 0x55) == 0xFF) continue;
             stream[i] ^= 0x55;
         }
         return stream;
     },
     0, true, false},
    // A run of 0xFF inside the data makes the next byte a marker libjpeg
    // does not know.
    {"MarkerInsideEntropyData",
     [] {
         Bytes stream = Body();
         for (std::size_t i = stream.size() / 3; i < stream.size() / 3 + 64; ++i) stream[i] = 0xFF;
         return stream;
     },
     JERR_UNKNOWN_MARKER, false, false},
    {"LosslessFrame", [] { return WithMarkerByte(Body(), 0xC0, 0xC3); }, JERR_SOF_UNSUPPORTED,
     false, true},
    {"QuantTableMarkerDamaged", [] { return WithMarkerByte(Body(), 0xDB, 0x02); },
     JERR_UNKNOWN_MARKER, false, true},
    {"ZeroHeight", [] { return WithFrameField(Body(), 1, 0); }, JERR_EMPTY_IMAGE, false, true},
    {"BeyondTheLibraryLimit",
     [] { return WithFrameField(WithFrameField(Body(), 1, 65535), 3, 65535); }, JERR_IMAGE_TOO_BIG,
     false, true},
    // Within libjpeg's per-side limit but 400 Mpixel: refused before the
    // pixel buffer is allocated.
    {"TooManyPixels", [] { return WithFrameField(WithFrameField(Body(), 1, 20000), 3, 20000); },
     JERR_IMAGE_TOO_BIG, false, true},
    // The header is fine; libjpeg cannot turn CMYK into RGB.
    {"Cmyk", [] { return CompressFlat({.inputSpace = JCS_CMYK}, {}); }, JERR_CONVERSION_NOTIMPL,
     false, false},
};

void PrintTo(const BrokenCase& broken, std::ostream* out) { *out << broken.name; }

class BrokenStream : public ::testing::TestWithParam<BrokenCase> {};

INSTANTIATE_TEST_SUITE_P(JpegDecoder, BrokenStream, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks a caught error: the message carries the code, and the code is the
// one expected.
void ExpectError(const jpeg::JpegError& error, int expectedCode) {
    static const std::regex kMessage("JPEG error #([0-9]+)");
    std::cmatch match;
    ASSERT_TRUE(std::regex_match(error.what(), match, kMessage)) << error.what();
    EXPECT_EQ(std::stoi(match[1].str()), error.code());
    EXPECT_EQ(error.code(), expectedCode);
}

TEST_P(BrokenStream, EndsInJpegErrorOrAPicture) {
    const BrokenCase& broken = GetParam();
    const Bytes stream = broken.stream();

    try {
        const jpeg::Header header = jpeg::ReadHeader(stream);
        EXPECT_FALSE(broken.headerAlsoFails)
            << "header read as " << header.width << " x " << header.height;
    } catch (const jpeg::JpegError& error) {
        EXPECT_TRUE(broken.headerAlsoFails) << error.what();
        ExpectError(error, broken.expectedCode);
    }

    try {
        const jpeg::RgbImage image = jpeg::Decode(stream);
        EXPECT_EQ(broken.expectedCode, 0)
            << "decoded, but JPEG error #" << broken.expectedCode << " was expected";
        EXPECT_EQ(image.pixels.size(), std::size_t(image.width) * image.height * 3);
        EXPECT_EQ(image.warnings > 0, broken.expectWarnings) << image.warnings << " warnings";
    } catch (const jpeg::JpegError& error) {
        EXPECT_NE(broken.expectedCode, 0) << error.what();
        ExpectError(error, broken.expectedCode);
    }
}

// A stream cut at half is finished by libjpeg with made-up data: the size
// stays, and what was received before the cut is intact.
TEST(JpegDecoder, TruncatedStreamKeepsItsSizeAndItsTop) {
    const Bytes body = Body();
    const jpeg::RgbImage image = jpeg::Decode(Bytes(body.begin(), body.begin() + body.size() / 2));
    ASSERT_EQ(image.width, 217);
    ASSERT_EQ(image.height, 312);
    EXPECT_TRUE(CloseTo(PixelAt(image, 108, 5), {60, 115, 83})) << "hopper outline";
    EXPECT_TRUE(CloseTo(PixelAt(image, 4, 20), {10, 150, 70})) << "frame line";
}

// The decoder keeps no state between streams: a good stream after a failed
// one decodes as usual.
TEST(JpegDecoder, RecoversAfterAFailure) {
    EXPECT_THROW(jpeg::Decode(Bytes{0xFF, 0xD8, 0xFF}), jpeg::JpegError);
    const jpeg::RgbImage image = jpeg::Decode(ui::artwork::ClsBoltTop());
    EXPECT_EQ(image.width, 217);
    EXPECT_TRUE(CloseTo(PixelAt(image, 108, 5), {10, 150, 70}));
}

}  // namespace
