// The bare window with one or more parts of the console added, named in
// FLOOR_WITH (comma-separated): "captions" (every caption the console shows
// at start-up, in its font, colour and place), "pictures" (the three pictures shown at start-up,
// decoded and drawn as the console does), "icon" (the window icon). Run
// through startup_probe against bare_window, it tells what each part costs
// before any of the console's own code.
#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <span>
#include <vector>

#include "bench/bare_window.h"
#include "ui/artwork.h"
#include "ui/artwork/jpeg_decoder.h"
#include "ui/artwork/screen_image.h"
#include "ui/console_parts.h"

namespace {

bool With(const char* part) {
    const QByteArray parts = qgetenv("FLOOR_WITH");
    return parts.split(',').contains(part);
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
            struct Caption {
                const char* text;
                int pixelSize;
                QColor colour;
                QRect place;  // client coordinates
            };
            const QColor navy(0x00, 0x00, 0x80), blue(0x00, 0x00, 0xFF), red(0xFF, 0x00, 0x00);
            static const Caption captions[] = {
                {"= Панель  управления  =", 12, blue, {403, 12, 180, 25}},
                {"П У С К", 11, navy, {403, 37, 180, 25}},
                {"ТАРА", 11, navy, {403, 62, 180, 25}},
                {"С Т О П", 12, red, {403, 87, 180, 25}},
                {"= Задвижка весов =", 12, blue, {405, 114, 176, 20}},
                {"ОТКРЫТЬ", 11, navy, {405, 134, 90, 25}},
                {"ЗАКРЫТЬ", 11, navy, {495, 134, 90, 25}},
                {"1000.0 кГ", 12, red, {18, 73, 65, 17}},
                {"  10.0 кГ", 12, red, {310, 307, 65, 17}},
            };
            for (const Caption& caption : captions) {
                painter.setFont(ui::ConsoleFont(caption.pixelSize));
                painter.setPen(caption.colour);
                painter.drawText(caption.place, Qt::AlignCenter, QString::fromUtf8(caption.text));
            }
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
    MakeBareWindow(window);
    if (With("icon")) {
        window.setWindowIcon(QPixmap::fromImage(ui::ReadConsoleIcon()));
    }
    Parts parts(&window);
    parts.setGeometry(window.rect());
    window.show();
    return QApplication::exec();
}
