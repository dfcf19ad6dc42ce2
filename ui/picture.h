// A picture control: shows a JPEG picture unscaled from its top-left
// corner, clipped to the control, not opaque. Only the header is read when
// the control is built; the picture is decoded on its first paint and the
// result is cached. Assistive technology sees an image named by
// accessibleName().
#pragma once

#include <QImage>
#include <QWidget>
#include <span>

namespace ui {

class Picture : public QWidget {
    Q_OBJECT

public:
    // The stream must outlive the control (the pictures are embedded in the
    // program).
    explicit Picture(std::span<const unsigned char> jpeg, QWidget* parent = nullptr);

    QSize pictureSize() const { return pictureSize_; }
    bool decoded() const { return decoded_; }
    bool failed() const { return failed_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::span<const unsigned char> jpeg_;
    QSize pictureSize_;
    QImage image_;
    bool decoded_ = false;
    bool failed_ = false;
};

}  // namespace ui
