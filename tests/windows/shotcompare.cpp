// Compares a screenshot of the Windows edition's client area at rest with
// the Linux desktop's, both PPM files that x11tool wrote:
//  - outside the text boxes, pixel for pixel;
//  - inside each text box, the count of ink pixels (those not of the face's
//    colour) within 15 % of the Linux desktop's.
// A text box is the ink's bounding box on the Linux shot, grown by 2 pixels
// and kept inside the control's bevel rings, for every control whose
// caption can be seen. The controls' places come from the design, the
// readout's from the weigher at rest.
//
//   shotcompare [--outside-only] [--dpi=N] LINUX.ppm WINDOWS.ppm
//
// --outside-only judges the pixels outside the boxes alone and only reports
// the ink: for a run in which the two editions draw different faces. Each
// box then holds the ink of both shots.
// --dpi=N: both shots are at N dots per inch (the Linux desktop at scale
// factor N / 96): the design's rectangles are scaled as both editions
// scale them, and the size grip's square is left out, since the Linux
// desktop strokes its diagonal lines with a pen of the scaled width and the
// Windows edition draws each of their logical pixels as its device block;
// so are the shown pictures, which Qt versions enlarge differently.
//
// Exit code 0 when both hold; 1 with what differs on stdout.
#include <QImage>
#include <QRect>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "design/console.h"
#include "sim/weigher.h"

namespace {

constexpr double kInkTolerance = 0.15;
constexpr int kGrowth = 2;

struct TextBox {
    std::string_view name;
    QRect box;
    QRgb face;
};

QRect ToQRect(const design::Rect& r) { return QRect(r.left, r.top, r.width, r.height); }

// A logical coordinate from the client's origin at `dpi`, rounded half up.
int Px(int logical, int dpi) { return (2 * logical * dpi + 96) / 192; }

QRect Scaled(const QRect& r, int dpi) {
    return QRect(QPoint(Px(r.left(), dpi), Px(r.top(), dpi)),
                 QPoint(Px(r.left() + r.width(), dpi) - 1, Px(r.top() + r.height(), dpi) - 1));
}

// The control's rectangle in the client area at rest, clipped by its
// ancestors.
QRect Placed(const design::Control& control, const sim::DisplayRecords& rest, QRect* clip) {
    QRect rect = ToQRect(control.rect);
    if (control.name == "WeightPanel") rect.moveTop(rest.WeightPanelTop);
    if (control.parent.empty()) {
        *clip = QRect(0, 0, 1 << 20, 1 << 20);
        return rect;
    }
    QRect parentClip;
    const QRect parent = Placed(design::Find(control.parent), rest, &parentClip);
    rect.translate(parent.topLeft());
    *clip = parentClip.intersected(parent);
    return rect;
}

bool Visible(const design::Control& control) {
    if (!control.visible || control.caption.empty()) return false;
    // Groups are covered by their children; only labels, readouts and
    // commands show their captions.
    return control.kind == design::Kind::Command || control.role != design::Role::Grouping;
}

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000u; }

int Ink(const QImage& image, const QRect& box, QRgb face) {
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) ink += At(image, x, y) != face;
    return ink;
}

}  // namespace

int main(int argc, char** argv) {
    bool outsideOnly = false;
    int dpi = 96;
    int files = 1;
    for (; files < argc && std::string_view(argv[files]).starts_with("--"); ++files) {
        const std::string_view option = argv[files];
        if (option == "--outside-only")
            outsideOnly = true;
        else if (option.starts_with("--dpi="))
            dpi = std::atoi(argv[files] + 6);
        else
            files = argc;
    }
    if (argc - files != 2 || dpi < 96) {
        std::fprintf(stderr,
                     "usage: shotcompare [--outside-only] [--dpi=N] LINUX.ppm WINDOWS.ppm\n");
        return 2;
    }
    const char* linuxFile = argv[argc - 2];
    const char* windowsFile = argv[argc - 1];
    const QImage linux(linuxFile);
    const QImage windows(windowsFile);
    if (linux.isNull() || windows.isNull()) {
        std::printf("cannot read %s\n", linux.isNull() ? linuxFile : windowsFile);
        return 1;
    }
    if (linux.size() != windows.size()) {
        std::printf("sizes differ: Linux %dx%d, Windows %dx%d\n", linux.width(), linux.height(),
                    windows.width(), windows.height());
        return 1;
    }

    sim::Weigher rest;
    sim::FormCreate(rest, {}, {});

    std::vector<TextBox> boxes;
    for (const design::Control& control : design::kControls) {
        if (!Visible(control)) continue;
        QRect clip;
        const QRect placed = Placed(control, rest.Display, &clip);
        const int rings = 2 * control.bevelWidth;
        const QRect inside = Scaled(placed.adjusted(rings, rings, -rings, -rings), dpi)
                                 .intersected(Scaled(clip, dpi))
                                 .intersected(linux.rect());
        const QRgb face = control.color.Argb();
        QRect ink;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (At(linux, x, y) != face || (outsideOnly && At(windows, x, y) != face))
                    ink |= QRect(x, y, 1, 1);
        if (ink.isEmpty()) {
            std::printf("%.*s: no caption ink on the Linux shot\n",
                        static_cast<int>(control.name.size()), control.name.data());
            return 1;
        }
        boxes.push_back({control.name,
                         ink.adjusted(-kGrowth, -kGrowth, kGrowth, kGrowth).intersected(inside),
                         face});
    }

    std::vector<QRect> leftOut;
    if (dpi != 96) {
        // The pen reaches a logical pixel past the square.
        const int grip = Px(design::kStatusBar.gripSize + 1, dpi);
        leftOut.emplace_back(linux.width() - grip, linux.height() - grip, grip, grip);
        // Enlarged pictures: Qt 6.4 takes each device pixel's source pixel
        // under its top-left corner, as the Windows edition does, but Qt
        // 6.8 samples elsewhere, so at a fractional scale the two differ
        // inside the pictures there (1805 pixels at 144 DPI in Debian 13).
        for (const design::Control& control : design::kControls) {
            if (control.kind != design::Kind::Picture || !control.visible) continue;
            QRect clip;
            leftOut.push_back(Scaled(Placed(control, rest.Display, &clip), dpi));
        }
    }

    bool same = true;
    int differing = 0;
    for (int y = 0; y < linux.height(); ++y) {
        for (int x = 0; x < linux.width(); ++x) {
            bool inBox = false;
            for (const QRect& area : leftOut) inBox = inBox || area.contains(x, y);
            for (const TextBox& box : boxes) inBox = inBox || box.box.contains(x, y);
            if (inBox || At(linux, x, y) == At(windows, x, y)) continue;
            if (++differing <= 10) {
                const QRgb l = At(linux, x, y);
                const QRgb w = At(windows, x, y);
                std::printf("pixel %d,%d: Linux %d %d %d, Windows %d %d %d\n", x, y, qRed(l),
                            qGreen(l), qBlue(l), qRed(w), qGreen(w), qBlue(w));
            }
        }
    }
    if (differing > 0) {
        std::printf("%d pixels differ outside the text boxes\n", differing);
        same = false;
    }
    for (const TextBox& box : boxes) {
        const int linuxInk = Ink(linux, box.box, box.face);
        const int windowsInk = Ink(windows, box.box, box.face);
        const bool close = std::abs(windowsInk - linuxInk) <= kInkTolerance * linuxInk;
        std::printf("%-20.*s box %d,%d %dx%d: ink Linux %d, Windows %d%s\n",
                    static_cast<int>(box.name.size()), box.name.data(), box.box.x(), box.box.y(),
                    box.box.width(), box.box.height(), linuxInk, windowsInk,
                    close || outsideOnly ? "" : "  (more than 15 % apart)");
        same = same && (close || outsideOnly);
    }
    return same ? 0 : 1;
}
