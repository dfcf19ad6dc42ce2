// Baseline JPEG decoding from memory through libjpeg's classic interface.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace jpeg {

// A stream that cannot be decoded; what() is "JPEG error #N" with N the
// library's message code.
class JpegError : public std::runtime_error {
public:
    explicit JpegError(int code);
    int code() const { return code_; }

private:
    int code_;
};

struct Header {
    int width = 0;
    int height = 0;
    bool grayscale = false;
    bool progressive = false;
};

// Reads only the header. Throws JpegError.
Header ReadHeader(std::span<const unsigned char> stream);

// 24-bit RGB, rows top to bottom, 3 * width bytes a row, no padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    // Recoverable faults libjpeg worked around (a truncated stream is
    // finished in grey, corrupt data is skipped); 0 for a clean stream.
    int warnings = 0;
};

// Full-size decode with the floating-point inverse DCT and block smoothing.
// Throws JpegError; never ends the process.
RgbImage Decode(std::span<const unsigned char> stream);

}  // namespace jpeg
