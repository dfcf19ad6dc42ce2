// The bare window with one or more parts of the console added, named in
// FLOOR_WITH (comma-separated): "captions" (every caption the console shows
// at start-up, in its font, colour and place), "pictures" (the pictures
// shown at start-up, decoded and drawn in their places as the console does),
// "icon" (the window icon). Every part comes from the window design. Run
// through startup_probe against bare_window, it tells what each part costs
// before any of the console's own code.
#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <span>
#include <string_view>
#include <vector>

#include "bench/bare_window.h"
#include "design/console.h"
#include "jpeg/decoder.h"
#include "sim/weigher.h"
#include "ui/artwork.h"
#include "ui/artwork/screen_image.h"
#include "ui/console_parts.h"

namespace {

bool With(const char* part) {
    const QByteArray parts = qgetenv("FLOOR_WITH");
    return parts.split(',').contains(part);
}

QImage Decoded(std::span<const unsigned char> jpeg) {
    return ui::ToScreenImage(jpeg::Decode(jpeg));
}

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A control's rectangle in the client area: its own, moved by each of its
// parents' places.
QRect ClientPlace(const design::Control& control) {
    QRect place(control.rect.left, control.rect.top, control.rect.width, control.rect.height);
    for (std::string_view parent = control.parent; !parent.empty();) {
        const design::Control& outer = design::Find(parent);
        place.translate(outer.rect.left, outer.rect.top);
        parent = outer.parent;
    }
    return place;
}

struct Caption {
    QString text;
    int pixelSize;
    QColor colour;
    QRect place;  // client coordinates
};

// Every caption the console shows at start-up, from the window design: the
// panels' and commands' captions, except the groups', which their children
// cover. The readout shows the weigher's start, as the window does after
// its creation handler (default regional settings).
std::vector<Caption> ConsoleCaptions() {
    sim::Weigher weigher;
    sim::FormCreate(weigher, sim::LocalTime{}, sim::RegionalSettings{});
    std::vector<Caption> captions;
    for (const design::Control& control : design::kControls) {
        const bool panel =
            control.kind == design::Kind::Panel || control.kind == design::Kind::Command;
        if (!panel || control.caption.empty() || control.role == design::Role::Grouping) continue;
        QRect place = ClientPlace(control);
        QString text = Text(control.caption);
        if (control.name == "WeightPanel") {
            text = QString::fromStdString(weigher.Display.WeightPanelCaption);
            place.moveTop(weigher.Display.WeightPanelTop);
        }
        captions.push_back({text, control.font.pixelSize, QColor(control.fontColor.Argb()), place});
    }
    return captions;
}

class Parts : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (With("captions")) {
            static const std::vector<Caption> captions = ConsoleCaptions();
            for (const Caption& caption : captions) {
                painter.setFont(ui::ConsoleFont(caption.pixelSize));
                painter.setPen(caption.colour);
                painter.drawText(caption.place, Qt::AlignCenter, caption.text);
            }
        }
        if (With("pictures")) {
            if (pictures_.empty()) {
                for (const design::Control& control : design::kControls) {
                    if (control.kind != design::Kind::Picture || !control.visible) continue;
                    pictures_.push_back({Decoded(ui::artwork::Picture(control.picture)),
                                         ClientPlace(control).topLeft()});
                }
            }
            for (const auto& [picture, place] : pictures_) painter.drawImage(place, picture);
        }
    }

private:
    struct Placed {
        QImage picture;
        QPoint place;
    };
    std::vector<Placed> pictures_;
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
