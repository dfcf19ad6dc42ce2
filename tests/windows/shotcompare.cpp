// Compares a screenshot of the Windows edition's client area at rest with
// the Linux desktop's, both PPM files that x11tool wrote:
//  - outside the text boxes, pixel for pixel;
//  - inside each text box, the count of ink pixels (those not of the face's
//    colour) within 15 % of the Linux desktop's.
// A text box is the ink's bounding box on the Linux shot, grown by 2
// logical pixels (scaled by --dpi) and kept inside the control's bevel rings, for every control
// whose caption can be seen. The controls' places come from the design, the readout's from the
// weigher at rest.
//
//   shotcompare [--outside-only] [--weight] [--dpi=N] LINUX.ppm WINDOWS.ppm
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
// --weight judges the captions' weight instead of each box's ink: over all
// boxes, the solid ink (pixels at least half as far from the face's colour
// as the text's own) within 20 % of the Linux desktop's, and the mean
// length of its runs along the rows (a stroke's width across, which a bold
// face widens) within 20 %.
//
// Exit code 0 when both hold; 1 with what differs on stdout.
#include <QImage>
#include <QRect>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "design/console.h"
#include "sim/weigher.h"

namespace {

constexpr double kInkTolerance = 0.15;
// --weight: all captions' solid ink together, and their strokes' mean
// width across, against the Linux desktop's. Measured under Wine 8 (Debian
// 13): the bold outline face came out 9 % and 13 % under the Linux
// desktop's at 144 DPI, 15 % and 16 % under at 192 (Wine's hinting draws
// thinner stems than Qt's); the bitmap face it replaced, 26 % and 25 %
// under at 144, 59 % and 44 % at 192. One caption alone varies too much
// (from 2 % to 25 % under) to be judged by itself; it is reported.
constexpr double kAllSolidInkTolerance = 0.20;
constexpr double kAllStrokesTolerance = 0.20;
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

// A caption's solid ink: the pixels at least half as far from the face's
// colour as the box's farthest (the text's own colour), so that the two
// rasterisers' faint edge pixels count in neither; with its runs along the
// rows (how many, and their pixels together: the mean run is a stroke's
// width across, which a bold face widens).
struct SolidInk {
    int runs = 0;
    int pixels = 0;
    double Stroke() const { return runs ? static_cast<double>(pixels) / runs : 0; }
};

int Distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

SolidInk Solid(const QImage& image, const QRect& box, QRgb face) {
    int farthest = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            farthest = std::max(farthest, Distance(At(image, x, y), face));
    SolidInk ink;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        bool inRun = false;
        for (int x = box.left(); x <= box.right(); ++x) {
            const bool solid = farthest > 0 && 2 * Distance(At(image, x, y), face) >= farthest;
            if (solid && !inRun) ++ink.runs;
            ink.pixels += solid;
            inRun = solid;
        }
    }
    return ink;
}

bool Near(double value, double reference, double tolerance) {
    return std::abs(value - reference) <= tolerance * reference;
}

}  // namespace

int main(int argc, char** argv) {
    bool outsideOnly = false;
    bool weight = false;
    int dpi = 96;
    int files = 1;
    for (; files < argc && std::string_view(argv[files]).starts_with("--"); ++files) {
        const std::string_view option = argv[files];
        if (option == "--outside-only")
            outsideOnly = true;
        else if (option == "--weight")
            weight = true;
        else if (option.starts_with("--dpi="))
            dpi = std::atoi(argv[files] + 6);
        else
            files = argc;
    }
    if (argc - files != 2 || dpi < 96) {
        std::fprintf(
            stderr,
            "usage: shotcompare [--outside-only] [--weight] [--dpi=N] LINUX.ppm WINDOWS.ppm\n");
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

    // The growth is the design's 2 pixels scaled: a face the Windows edition
    // takes at a whole pixel height reaches past a fractional one's.
    const int growth = Px(kGrowth, dpi);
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
                         ink.adjusted(-growth, -growth, growth, growth).intersected(inside), face});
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
    SolidInk allLinux;
    SolidInk allWindows;
    for (const TextBox& box : boxes) {
        const int linuxInk = Ink(linux, box.box, box.face);
        const int windowsInk = Ink(windows, box.box, box.face);
        const bool close = std::abs(windowsInk - linuxInk) <= kInkTolerance * linuxInk;
        std::printf("%-20.*s box %d,%d %dx%d: ink Linux %d, Windows %d%s\n",
                    static_cast<int>(box.name.size()), box.name.data(), box.box.x(), box.box.y(),
                    box.box.width(), box.box.height(), linuxInk, windowsInk,
                    close || outsideOnly || weight ? "" : "  (more than 15 % apart)");
        same = same && (close || outsideOnly || weight);
        if (!weight) continue;
        const SolidInk l = Solid(linux, box.box, box.face);
        const SolidInk w = Solid(windows, box.box, box.face);
        allLinux.runs += l.runs;
        allLinux.pixels += l.pixels;
        allWindows.runs += w.runs;
        allWindows.pixels += w.pixels;
        std::printf(
            "%-20s solid ink Linux %d, Windows %d (%+.0f %%); stroke Linux %.2f, "
            "Windows %.2f (%+.0f %%)\n",
            "", l.pixels, w.pixels, 100.0 * (w.pixels - l.pixels) / l.pixels, l.Stroke(),
            w.Stroke(), 100.0 * (w.Stroke() - l.Stroke()) / l.Stroke());
    }
    if (weight) {
        const bool inkClose = Near(allWindows.pixels, allLinux.pixels, kAllSolidInkTolerance);
        const bool strokeClose = Near(allWindows.Stroke(), allLinux.Stroke(), kAllStrokesTolerance);
        std::printf(
            "all captions: solid ink Linux %d, Windows %d (%+.0f %%)%s; stroke Linux "
            "%.2f, Windows %.2f (%+.0f %%)%s\n",
            allLinux.pixels, allWindows.pixels,
            100.0 * (allWindows.pixels - allLinux.pixels) / allLinux.pixels,
            inkClose ? "" : "  (too far apart)", allLinux.Stroke(), allWindows.Stroke(),
            100.0 * (allWindows.Stroke() - allLinux.Stroke()) / allLinux.Stroke(),
            strokeClose ? "" : "  (too far apart)");
        same = same && inkClose && strokeClose;
    }
    return same ? 0 : 1;
}
