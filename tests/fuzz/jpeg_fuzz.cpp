// libFuzzer entry for the JPEG decoder: any input either decodes or gives
// a JpegError; nothing may crash, leak or end the process.
#include <cstddef>
#include <cstdint>
#include <span>

#include "ui/artwork/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> stream(data, size);
    try {
        const ui::jpeg::Header header = ui::jpeg::ReadHeader(stream);
        const ui::jpeg::RgbImage image = ui::jpeg::Decode(stream);
        if (image.width != header.width || image.height != header.height) __builtin_trap();
        if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 3)
            __builtin_trap();
    } catch (const ui::jpeg::JpegError&) {
    }
    return 0;
}
