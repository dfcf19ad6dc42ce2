// libFuzzer entry for the JPEG decoder: any input either decodes or gives
// a JpegError; nothing may crash, leak or end the process.
#include <cstddef>
#include <cstdint>
#include <span>

#include "jpeg/decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> stream(data, size);
    try {
        const jpeg::Header header = jpeg::ReadHeader(stream);
        const jpeg::RgbImage image = jpeg::Decode(stream);
        if (image.width != header.width || image.height != header.height) __builtin_trap();
        if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 3)
            __builtin_trap();
    } catch (const jpeg::JpegError&) {
    }
    return 0;
}
