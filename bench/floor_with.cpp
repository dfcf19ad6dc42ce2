// The bare window with one or more parts of the console added, named in
// FLOOR_WITH (comma-separated): "captions" (the captions' two fonts, Latin
// and Cyrillic text), "pictures" (the three pictures shown at start-up,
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
            painter.setPen(Qt::black);
            painter.setFont(ui::ConsoleFont(11));
            painter.drawText(QPoint(400, 60), QStringLiteral("ManagementPanel П У С К"));
            painter.setFont(ui::ConsoleFont(12));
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
    MakeBareWindow(window);
    if (With("icon")) {
        window.setWindowIcon(QPixmap::fromImage(ui::ReadConsoleIcon()));
    }
    Parts parts(&window);
    parts.setGeometry(window.rect());
    window.show();
    return QApplication::exec();
}
