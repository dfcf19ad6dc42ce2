#include "jpeg/decoder.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <string>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace jpeg {

namespace {

// Larger pictures are refused before any pixel memory is taken: a corrupt
// header must not make the program try to allocate gigabytes.
constexpr unsigned kMaxDimension = 65500;
constexpr unsigned long long kMaxPixels = 64ULL * 1024 * 1024;

// libjpeg's default error handler ends the process. Ours jumps back to the
// frame that called setjmp; the error is turned into a C++ exception only
// after the jump, so no exception ever crosses the library's C frames.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void JumpOnError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(manager->jump, 1);
}

// Warnings (a truncated stream, corrupt entropy data) mean libjpeg has
// recovered and will fill in what is missing; count them and go on. Trace
// messages are dropped.
void CountWarnings(j_common_ptr info, int level) {
    if (level < 0) ++info->err->num_warnings;
}

void CheckDimensions(j_decompress_ptr info) {
    const unsigned long long pixels =
        static_cast<unsigned long long>(info->image_width) * info->image_height;
    if (info->image_width > kMaxDimension || info->image_height > kMaxDimension ||
        pixels > kMaxPixels) {
        ERREXIT1(info, JERR_IMAGE_TOO_BIG, kMaxDimension);
    }
}

// One decompressor's life. Everything here is trivially destructible, so a
// longjmp out of libjpeg into the functions below skips no destructor.
struct Session {
    jpeg_decompress_struct info{};
    ErrorManager errors{};

    Session() {
        info.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = JumpOnError;
        errors.base.emit_message = CountWarnings;
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    // Safe whether or not jpeg_create_decompress got to run: it releases
    // only what the library has allocated.
    ~Session() { jpeg_destroy_decompress(&info); }

    int errorCode() const { return errors.base.msg_code; }
};

// Returns false if libjpeg reported an error; the code is in the session.
bool OpenStream(Session& session, std::span<const unsigned char> stream) {
    if (setjmp(session.errors.jump) != 0) return false;
    jpeg_create_decompress(&session.info);
    jpeg_mem_src(&session.info, stream.data(), static_cast<unsigned long>(stream.size()));
    jpeg_read_header(&session.info, TRUE);
    CheckDimensions(&session.info);
    return true;
}

// The caller sizes nothing: the pixel buffer is allocated here, after the
// header has passed CheckDimensions. `image` lives in the caller's frame,
// so the jump leaves it intact and it is released normally.
bool DecodePixels(Session& session, RgbImage& image) {
    if (setjmp(session.errors.jump) != 0) return false;
    jpeg_decompress_struct& info = session.info;
    info.out_color_space = JCS_RGB;
    info.dct_method = JDCT_FLOAT;
    info.do_block_smoothing = TRUE;
    info.scale_num = 1;
    info.scale_denom = 1;
    jpeg_start_decompress(&info);

    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * 3;
    image.pixels.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    image.warnings = static_cast<int>(info.err->num_warnings);
    return true;
}

}  // namespace

JpegError::JpegError(int code)
    : std::runtime_error("JPEG error #" + std::to_string(code)), code_(code) {}

Header ReadHeader(std::span<const unsigned char> stream) {
    Session session;
    if (!OpenStream(session, stream)) throw JpegError(session.errorCode());
    Header header;
    header.width = static_cast<int>(session.info.image_width);
    header.height = static_cast<int>(session.info.image_height);
    header.grayscale = session.info.jpeg_color_space == JCS_GRAYSCALE;
    header.progressive = session.info.progressive_mode != FALSE;
    return header;
}

RgbImage Decode(std::span<const unsigned char> stream) {
    Session session;
    if (!OpenStream(session, stream)) throw JpegError(session.errorCode());
    RgbImage image;
    if (!DecodePixels(session, image)) throw JpegError(session.errorCode());
    return image;
}

}  // namespace jpeg
