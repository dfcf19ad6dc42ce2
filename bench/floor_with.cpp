// The bare window with one or more parts of the console added, named in
// FLOOR_WITH (comma-separated): "captions" (the captions' two fonts, Latin
// and Cyrillic text), "pictures" (the three pictures shown at start-up,
// decoded and drawn as the console does), "icon" (the window icon). Run
// through startup_probe against bare_window, it tells what each part costs
// before any of the console's own code.
#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <span>
#include <vector>

#include "ui/artwork.h"
#include "ui/artwork/jpeg_decoder.h"
#include "ui/artwork/screen_image.h"

namespace {

bool With(const char* part) {
    const QByteArray parts = qgetenv("FLOOR_WITH");
    return parts.split(',').contains(part);
}

QFont CaptionFont(int pixelSize) {
    QFont font;
    font.setFamilies({"MS Sans Serif", "Liberation Sans", "Arial"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

QImage Decoded(std::span<const unsigned char> jpeg) {
    return ui::ToScreenImage(ui::jpeg::Decode(jpeg));
}

class Parts : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (With("captions")) {
            painter.setPen(Qt::black);
            painter.setFont(CaptionFont(11));
            painter.drawText(QPoint(400, 60), QStringLiteral("ManagementPanel П У С К"));
            painter.setFont(CaptionFont(12));
            painter.drawText(QPoint(400, 80), QStringLiteral("BunkPanel = Задвижка весов ="));
        }
        if (With("pictures")) {
            if (pictures_.empty()) {
                for (auto picture :
                     {ui::artwork::ClsBoltTop, ui::artwork::Dosatop, ui::artwork::ClsBoltBot})
                    pictures_.push_back(Decoded(picture()));
            }
            int top = 10;
            for (const QImage& picture : pictures_) {
                painter.drawImage(QPoint(100, top), picture);
                top += picture.height();
            }
        }
    }

private:
    std::vector<QImage> pictures_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QString(61, u' ') + QString::fromUtf8("= Д О З А Т О Р ="));
    QPalette teal = window.palette();
    teal.setColor(QPalette::Window, QColor(0x00, 0x80, 0x80));
    window.setPalette(teal);
    window.setAutoFillBackground(true);
    if (With("icon")) {
        const std::span<const unsigned char> png = ui::artwork::IconPng();
        QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(png.data()),
                                                   static_cast<qsizetype>(png.size()));
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "png");
        reader.setAutoDetectImageFormat(false);
        window.setWindowIcon(QPixmap::fromImage(reader.read()));
    }
    Parts parts(&window);
    parts.setGeometry(0, 0, 604, 487);
    window.resize(604, 487);
    window.move(335, 78);
    window.show();
    return QApplication::exec();
}
