#include "ui/picture.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>

#include "jpeg/decoder.h"
#include "ui/artwork/screen_image.h"

namespace ui {

namespace {

// A picture is an image to assistive technology, named by its accessible
// name; while it is hidden its state says so, and screen readers pass it by.
QAccessibleInterface* pictureAccessibleFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(Picture::staticMetaObject.className())) return nullptr;
    auto* picture = qobject_cast<Picture*>(object);
    return picture ? new QAccessibleWidget(picture, QAccessible::Graphic) : nullptr;
}

}  // namespace

Picture::Picture(std::span<const unsigned char> jpeg, QWidget* parent)
    : QWidget(parent), jpeg_(jpeg) {
    static const bool accessible = [] {
        QAccessible::installFactory(pictureAccessibleFactory);
        return true;
    }();
    Q_UNUSED(accessible);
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
            image_ = ToScreenImage(jpeg::Decode(jpeg_));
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
