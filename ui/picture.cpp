#include "ui/picture.h"

#include <QPaintEvent>
#include <QPainter>
#include <cstring>

#include "ui/artwork/jpeg_decoder.h"

namespace ui {

Picture::Picture(std::span<const unsigned char> jpeg, QWidget* parent)
    : QWidget(parent), jpeg_(jpeg) {
    try {
        const jpeg::Header header = jpeg::ReadHeader(jpeg_);
        pictureSize_ = QSize(header.width, header.height);
    } catch (const jpeg::JpegError& error) {
        qWarning("%s", error.what());
        failed_ = true;
    }
}

void Picture::paintEvent(QPaintEvent* /*event*/) {
    if (failed_) return;
    if (!decoded_) {
        try {
            const jpeg::RgbImage decoded = jpeg::Decode(jpeg_);
            // QImage rows are padded to 4 bytes, the decoder's are not: copy
            // row by row into an image that owns its memory.
            QImage image(decoded.width, decoded.height, QImage::Format_RGB888);
            const std::size_t stride = static_cast<std::size_t>(decoded.width) * 3;
            for (int y = 0; y < decoded.height; ++y) {
                std::memcpy(image.scanLine(y), decoded.pixels.data() + stride * y, stride);
            }
            image_ = std::move(image);
            decoded_ = true;
        } catch (const jpeg::JpegError& error) {
            // Reported once; the control stays blank and the program goes on.
            qWarning("%s", error.what());
            failed_ = true;
            return;
        }
    }
    // 1:1 in logical pixels from the top-left corner, clipped to the
    // control; at a device pixel ratio above 1 Qt scales the image up so it
    // covers the same logical area as at 96 dpi.
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), image_);
}

}  // namespace ui
