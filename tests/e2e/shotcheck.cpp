// Checks the program's window in a screenshot for the end-to-end tests: a
// whole-screen PNG from a Wayland compositor, or the client-area PPM that
// x11tool writes.
//
//   shotcheck client FILE   prints "x y width height" of the teal form area
//   shotcheck level FILE X Y
//                           with the client area's top-left at X,Y: checks
//                           that the level bar and the weight readout agree
//                           and prints "bar height H, readout top T"
//
// Exit code 0 when the check holds, 1 with a reason on stdout when not.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const QRgb kTeal = qRgb(0x00, 0x80, 0x80);
const QRgb kBlack = qRgb(0x00, 0x00, 0x00);
const QRgb kYellow = qRgb(0xFF, 0xFF, 0x00);
const QRgb kWhite = qRgb(0xFF, 0xFF, 0xFF);
const QRgb kRed = qRgb(0xFF, 0x00, 0x00);

// Client coordinates. The bar's middle column: BunkPanel left 85, bar left
// 18, half its width 90. The hopper picture behind the bar spans rows 68..372;
// at this column it holds neither pure black nor pure yellow.
constexpr int kBarColumn = 193;
constexpr int kPictureTop = 68;
constexpr int kPictureBottom = 372;
// The bar's bottom row (BunkPanel top 10 + bottom line 302 - 1) and its
// tallest height (the 1000 kg dose at 0.24 px/kg).
constexpr int kBarBottom = 311;
constexpr int kBarMaxHeight = 240;
// The readout: 65 x 17 at x 310, top = 310 - bar height, two 1-px bevel rings.
constexpr int kReadoutLeft = 310;
constexpr int kReadoutWidth = 65;
constexpr int kReadoutHeight = 17;
constexpr int kReadoutBaseTop = 310;
constexpr int kBevels = 2;

int Fail(const QString& reason) {
    std::printf("inconsistent: %s\n", qPrintable(reason));
    return 1;
}

QRgb At(const QImage& image, int x, int y) {
    if (!image.rect().contains(x, y)) return qRgb(1, 2, 3);  // matches no colour used here
    return image.pixel(x, y) | 0xFF000000u;
}

int Count(const QImage& image, QRect area, QRgb colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += At(image, x, y) == colour;
    return count;
}

int Client(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (At(image, x, y) == kTeal) box |= QRect(x, y, 1, 1);
    if (box.isEmpty()) return Fail(QString("no teal pixel in the picture"));
    std::printf("%d %d %d %d\n", box.x(), box.y(), box.width(), box.height());
    return 0;
}

int Level(const QImage& image, int ox, int oy) {
    auto at = [&](int x, int y) { return At(image, ox + x, oy + y); };

    // The rows of the bar's colours in its column: one run, or none at all
    // when the load is zero.
    std::vector<int> rows;
    for (int y = kPictureTop; y <= kPictureBottom; ++y) {
        const QRgb c = at(kBarColumn, y);
        if (c == kBlack || c == kYellow) rows.push_back(y);
    }
    const int height = static_cast<int>(rows.size());
    if (height > kBarMaxHeight)
        return Fail(QString("bar of %1 rows, at most %2").arg(height).arg(kBarMaxHeight));
    if (height > 0) {
        if (rows.back() != kBarBottom)
            return Fail(QString("bar ends at row %1, not %2").arg(rows.back()).arg(kBarBottom));
        if (rows.back() - rows.front() + 1 != height)
            return Fail(
                QString("bar rows %1..%2 are not one run").arg(rows.front()).arg(rows.back()));
        for (int y : rows) {
            const bool outline = y == rows.front() || y == rows.back();
            if (at(kBarColumn, y) != (outline ? kBlack : kYellow))
                return Fail(QString("row %1 of a bar of height %2 has the wrong colour")
                                .arg(y)
                                .arg(height));
        }
    }

    // The readout sits beside the bar's top: teal just above and below it,
    // its bevel on its first and last rows, red figures on white inside.
    const int top = kReadoutBaseTop - height;
    const QRect readout(ox + kReadoutLeft, oy + top, kReadoutWidth, kReadoutHeight);
    const QRect above(readout.left(), readout.top() - 1, readout.width(), 1);
    const QRect below(readout.left(), readout.bottom() + 1, readout.width(), 1);
    if (Count(image, above, kTeal) != readout.width())
        return Fail(QString("row %1 above the readout (bar height %2) is not teal")
                        .arg(top - 1)
                        .arg(height));
    if (Count(image, below, kTeal) != readout.width())
        return Fail(QString("row %1 below the readout (bar height %2) is not teal")
                        .arg(top + kReadoutHeight)
                        .arg(height));
    const QRect edges[] = {{readout.left(), readout.top(), readout.width(), 1},
                           {readout.left(), readout.bottom(), readout.width(), 1}};
    for (const QRect& edge : edges)
        if (Count(image, edge, kTeal) != 0)
            return Fail(QString("readout edge row %1 is teal (bar height %2)")
                            .arg(edge.top() - oy)
                            .arg(height));
    const QRect inside = readout.adjusted(kBevels, kBevels, -kBevels, -kBevels);
    const int white = Count(image, inside, kWhite);
    const int red = Count(image, inside, kRed);
    if (white < inside.width() * inside.height() / 2)
        return Fail(QString("readout has only %1 white pixels").arg(white));
    if (red == 0) return Fail(QString("readout at top %1 has no red figures").arg(top));

    std::printf("bar height %d, readout top %d\n", height, top);
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: shotcheck client FILE\n"
                 "       shotcheck level FILE X Y\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const QImage image(QString::fromLocal8Bit(argv[2]));
    if (image.isNull()) {
        std::fprintf(stderr, "shotcheck: cannot read %s\n", argv[2]);
        return 2;
    }
    const QString command = QString::fromLocal8Bit(argv[1]);
    if (command == "client" && argc == 3) return Client(image);
    if (command == "level" && argc == 5)
        return Level(image, std::atoi(argv[3]), std::atoi(argv[4]));
    return Usage();
}
