// Helpers for the picture tests: walking a JPEG stream's markers, making
// small streams of other kinds with libjpeg's compressor, and comparing
// decoded colours with the tolerance that lossy 4:2:0 coding needs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <span>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "jpeg/decoder.h"

namespace artwork_test {

using Bytes = std::vector<unsigned char>;

inline Bytes ToBytes(std::span<const unsigned char> stream) {
    return Bytes(stream.begin(), stream.end());
}

// One marker segment: the byte after 0xFF, where the segment starts (at its
// 0xFF) and its payload after the two length bytes.
struct Segment {
    unsigned char marker = 0;
    std::size_t offset = 0;
    Bytes payload;
};

// The segments from SOI up to and including SOS (the entropy-coded data
// that follows SOS is not walked). Returns nothing if the stream is not
// well-formed up to there.
inline std::optional<std::vector<Segment>> HeaderSegments(std::span<const unsigned char> stream) {
    if (stream.size() < 2 || stream[0] != 0xFF || stream[1] != 0xD8) return std::nullopt;
    std::vector<Segment> segments{{0xD8, 0, {}}};
    std::size_t at = 2;
    while (at + 4 <= stream.size()) {
        if (stream[at] != 0xFF) return std::nullopt;
        const unsigned char marker = stream[at + 1];
        const std::size_t length = (std::size_t{stream[at + 2]} << 8) | stream[at + 3];
        if (length < 2 || at + 2 + length > stream.size()) return std::nullopt;
        segments.push_back(
            {marker, at, Bytes(stream.begin() + at + 4, stream.begin() + at + 2 + length)});
        if (marker == 0xDA) return segments;
        at += 2 + length;
    }
    return std::nullopt;
}

inline const Segment* FindSegment(const std::vector<Segment>& segments, unsigned char marker) {
    for (const Segment& segment : segments) {
        if (segment.marker == marker) return &segment;
    }
    return nullptr;
}

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
    return out << '(' << colour.red << ", " << colour.green << ", " << colour.blue << ')';
}

inline Rgb PixelAt(const jpeg::RgbImage& image, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

// Lossy coding moves flat areas by a few levels; 12 is far below the gap
// between any two of the artwork's colours.
inline ::testing::AssertionResult CloseTo(const Rgb& actual, const Rgb& expected,
                                          int tolerance = 12) {
    if (std::abs(actual.red - expected.red) <= tolerance &&
        std::abs(actual.green - expected.green) <= tolerance &&
        std::abs(actual.blue - expected.blue) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << actual << " is not within " << tolerance << " of " << expected;
}

struct StreamOptions {
    int width = 32;
    int height = 16;
    J_COLOR_SPACE inputSpace = JCS_RGB;  // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK
    bool progressive = false;
};

// A flat stream of one colour (for grey-scale the red value is the grey
// level; for CMYK the four values are 0, 64, 128, 255).
inline Bytes CompressFlat(const StreamOptions& options, Rgb colour) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(options.width);
    info.image_height = static_cast<JDIMENSION>(options.height);
    info.in_color_space = options.inputSpace;
    info.input_components = options.inputSpace == JCS_GRAYSCALE ? 1
                            : options.inputSpace == JCS_CMYK    ? 4
                                                                : 3;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (options.progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);

    std::vector<JSAMPLE> row;
    for (int x = 0; x < options.width; ++x) {
        switch (options.inputSpace) {
            case JCS_GRAYSCALE:
                row.push_back(static_cast<JSAMPLE>(colour.red));
                break;
            case JCS_CMYK:
                row.insert(row.end(), {0, 64, 128, 255});
                break;
            default:
                row.insert(row.end(),
                           {static_cast<JSAMPLE>(colour.red), static_cast<JSAMPLE>(colour.green),
                            static_cast<JSAMPLE>(colour.blue)});
        }
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&info, &rowPointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

}  // namespace artwork_test
