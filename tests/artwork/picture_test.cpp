// The picture control: header at construction, decoding on first paint,
// 1:1 drawing that lets the parent show through, and a broken picture that
// is reported once and leaves the control blank.
#include "ui/picture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>
#include <filesystem>
#include <iterator>

#include "tests/artwork/jpeg_test_support.h"
#include "ui/artwork.h"

namespace {

using artwork_test::Bytes;
using artwork_test::CloseTo;
using artwork_test::Rgb;

const QColor kParentColour(0xFF, 0x00, 0xFF);

Rgb RgbAt(const QImage& image, int x, int y) {
    const QColor colour = image.pixelColor(x, y);
    return {colour.red(), colour.green(), colour.blue()};
}

// A parent filled with kParentColour holding one picture control at (0, 0).
struct Scene {
    QWidget parent;
    ui::Picture* picture;

    Scene(std::span<const unsigned char> stream, QSize controlSize) {
        parent.resize(controlSize + QSize(10, 10));
        parent.setAutoFillBackground(true);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, kParentColour);
        parent.setPalette(palette);
        picture = new ui::Picture(stream, &parent);
        picture->setGeometry(QRect(QPoint(0, 0), controlSize));
    }

    QImage grab() { return parent.grab().toImage(); }
};

// Collects the "JPEG error" warnings sent to Qt's message handler while it
// is alive.
class JpegWarnings {
public:
    JpegWarnings() { previous_ = qInstallMessageHandler(&JpegWarnings::handle); }
    ~JpegWarnings() {
        qInstallMessageHandler(previous_);
        messages().clear();
    }
    const QStringList& list() const { return messages(); }

private:
    static QStringList& messages() {
        static QStringList collected;
        return collected;
    }
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtWarningMsg && message.startsWith("JPEG error")) messages().append(message);
    }
    QtMessageHandler previous_ = nullptr;
};

TEST(Picture, ReadsTheHeaderWhenBuiltAndDecodesOnFirstPaint) {
    JpegWarnings warnings;
    Scene scene(ui::artwork::ClsBoltTop(), QSize(219, 60));
    EXPECT_EQ(scene.picture->pictureSize(), QSize(217, 60));
    EXPECT_FALSE(scene.picture->decoded());
    EXPECT_FALSE(scene.picture->failed());

    const QImage shown = scene.grab();
    EXPECT_TRUE(scene.picture->decoded());
    EXPECT_FALSE(scene.picture->failed());
    EXPECT_TRUE(warnings.list().isEmpty());
    EXPECT_TRUE(CloseTo(RgbAt(shown, 108, 5), {10, 150, 70})) << "top bar";
    EXPECT_TRUE(CloseTo(RgbAt(shown, 150, 30), {255, 255, 255})) << "white background";
}

// The body picture (217 x 312) in its 219 x 305 control: unscaled from the
// top-left corner, the two columns to its right show the parent, and rows
// past the control's bottom are cut off.
TEST(Picture, DrawsUnscaledClippedAndNotOpaque) {
    Scene scene(ui::artwork::Dosatop(), QSize(219, 305));
    const QImage shown = scene.grab();
    ASSERT_EQ(shown.size(), QSize(229, 315));

    EXPECT_TRUE(CloseTo(RgbAt(shown, 108, 253), {0, 131, 5})) << "platform band at its row";
    EXPECT_TRUE(CloseTo(RgbAt(shown, 107, 120), {255, 255, 255})) << "hopper inside";
    EXPECT_TRUE(CloseTo(RgbAt(shown, 108, 304), {68, 145, 111})) << "funnel, last control row";
    for (int y : {0, 150, 304}) {
        EXPECT_EQ(shown.pixelColor(217, y), kParentColour) << "column 217, row " << y;
        EXPECT_EQ(shown.pixelColor(218, y), kParentColour) << "column 218, row " << y;
    }
    EXPECT_EQ(shown.pixelColor(108, 305), kParentColour) << "the picture's row 305 is clipped";
    EXPECT_EQ(shown.pixelColor(108, 310), kParentColour) << "the picture's row 310 is clipped";
}

// On a display with two device pixels per logical pixel the picture still
// covers the same logical area (it is scaled up, not shown at half size).
TEST(Picture, CoversTheSameLogicalAreaAtDevicePixelRatioTwo) {
    Scene scene(ui::artwork::Dosatop(), QSize(219, 305));
    QImage device(scene.parent.size() * 2, QImage::Format_RGB32);
    device.setDevicePixelRatio(2);
    device.fill(Qt::black);
    scene.parent.render(&device);

    EXPECT_TRUE(CloseTo(RgbAt(device, 2 * 108, 2 * 253), {0, 131, 5})) << "platform band";
    EXPECT_TRUE(CloseTo(RgbAt(device, 2 * 108 + 1, 2 * 280 + 1), {68, 145, 111})) << "funnel";
    EXPECT_TRUE(CloseTo(RgbAt(device, 2 * 212 + 1, 2 * 150), {10, 150, 70})) << "right frame";
    EXPECT_EQ(device.pixelColor(2 * 217 + 1, 2 * 150), kParentColour) << "right of the picture";
}

// The cached picture is kept in the window system's pixel format: drawing it
// is a copy, not a conversion that Qt would spread over pool threads it
// starts for the body picture's size. (Pool threads outlive their task, so
// this holds only for a process in which nothing else drew such a picture:
// ctest runs each test in a process of its own.)
TEST(Picture, PaintsWithoutStartingThreads) {
    const auto threads = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator{});
    };
    Scene scene(ui::artwork::Dosatop(), QSize(219, 305));
    // The backing store of a 24-bit X display.
    QImage screen(scene.parent.size(), QImage::Format_RGB32);
    const auto before = threads();
    scene.parent.render(&screen);  // decodes
    scene.parent.render(&screen);  // draws the cached picture
    EXPECT_TRUE(scene.picture->decoded());
    EXPECT_EQ(threads(), before);
}

struct BrokenPictureCase {
    const char* name;
    Bytes stream;
    bool failsWhenBuilt;  // the header is already unreadable
};

void PrintTo(const BrokenPictureCase& broken, std::ostream* out) { *out << broken.name; }

class BrokenPicture : public ::testing::TestWithParam<BrokenPictureCase> {};

INSTANTIATE_TEST_SUITE_P(
    Picture, BrokenPicture,
    ::testing::Values(
        BrokenPictureCase{"EmptyStream", {}, true},
        BrokenPictureCase{"NotAJpeg", artwork_test::ToBytes(ui::artwork::IconPng()), true},
        // A sound header over a picture libjpeg cannot turn into RGB.
        BrokenPictureCase{"CmykPicture", artwork_test::CompressFlat({.inputSpace = JCS_CMYK}, {}),
                          false}),
    [](const auto& info) { return std::string(info.param.name); });

// Reported once however often it is painted; the control paints nothing,
// so the parent shows; the program goes on.
TEST_P(BrokenPicture, WarnsOnceAndPaintsNothing) {
    JpegWarnings warnings;
    Scene scene(GetParam().stream, QSize(40, 20));
    EXPECT_EQ(scene.picture->failed(), GetParam().failsWhenBuilt);
    EXPECT_EQ(warnings.list().size(), GetParam().failsWhenBuilt ? 1 : 0);

    QImage shown;
    for (int paint = 0; paint < 3; ++paint) {
        shown = scene.grab();
        scene.picture->repaint();
    }
    EXPECT_TRUE(scene.picture->failed());
    EXPECT_FALSE(scene.picture->decoded());
    ASSERT_EQ(warnings.list().size(), 1) << warnings.list().join("; ").toStdString();
    EXPECT_TRUE(
        QRegularExpression("^JPEG error #[0-9]+$").match(warnings.list().front()).hasMatch())
        << warnings.list().front().toStdString();

    int otherPixels = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            otherPixels += shown.pixelColor(x, y) != kParentColour;
    }
    EXPECT_EQ(otherPixels, 0);
}

}  // namespace
