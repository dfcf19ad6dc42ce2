// The hopper pictures and the icon as decoded pixels, embedded at build
// time (tools/windows/export_bitmaps): the pictures decoded by the desktop's
// own JPEG decoder, so that both editions show the same pixels and a
// picture cannot fail to decode at run time.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace win::artwork {

struct Bitmap {
    std::string_view key;  // design::Control::picture, or "icon"
    int width;
    int height;
    // 24: blue, green, red rows top to bottom, each padded to four bytes,
    // as a top-down DIB takes them; 32: blue, green, red, alpha.
    int bitsPerPixel;
    const std::uint8_t* bits;
};

std::span<const Bitmap> Pictures();
Bitmap Icon();  // 32 x 32

// The picture of a design's picture key; null for a key that has none.
inline const Bitmap* Picture(std::string_view key) {
    for (const Bitmap& bitmap : Pictures())
        if (bitmap.key == key) return &bitmap;
    return nullptr;
}

}  // namespace win::artwork
