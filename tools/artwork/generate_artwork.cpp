// Draws the hopper mimic pictures and the program icon, writes them as
// baseline JPEG files and PNGs (the icon at each size it is drawn for), and writes a C++ source
// that embeds the same bytes (it implements ui/artwork.h).
//
// Usage: generate_artwork OUTPUT_DIR
//
// The output depends on nothing but this file and the libraries, so a
// rebuild produces the same bytes.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace {

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kFrame{10, 150, 70};          // frame lines, gate guides, outlet
constexpr Rgb kHopperOutline{60, 115, 83};  // around the hopper's inside
constexpr Rgb kPlatform{0, 131, 5};         // the scale's platform band
constexpr Rgb kFunnel{68, 145, 111};
constexpr Rgb kLeaf{128, 197, 164};  // gate leaves
constexpr Rgb kLeafOutline{128, 128, 128};

struct Point {
    double x;
    double y;
};

// Pixel (x, y) covers [x, x+1) x [y, y+1); shapes are given in these
// continuous coordinates and a pixel is painted when its centre is inside.
class Canvas {
public:
    Canvas(int width, int height)
        : width_(width),
          height_(height),
          pixels_(static_cast<std::size_t>(width) * height * 3, 255) {}

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    void set(int x, int y, Rgb colour) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        std::uint8_t* pixel = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 3];
        pixel[0] = colour.red;
        pixel[1] = colour.green;
        pixel[2] = colour.blue;
    }

    // Inclusive pixel columns and rows.
    void fillRect(int left, int top, int right, int bottom, Rgb colour) {
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) set(x, y, colour);
        }
    }

    // Vertices in either winding order.
    void fillConvexPolygon(const std::vector<Point>& vertices, Rgb colour) {
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                if (insideConvex(vertices, {x + 0.5, y + 0.5})) set(x, y, colour);
            }
        }
    }

    // A circle sector around `centre` from direction `startDegrees` turning
    // `sweepDegrees` clockwise on screen (y grows downwards), filled with
    // `fill` and edged `outlineWidth` pixels deep with `outline`. Only rows
    // from `firstRow` down are painted, so a leaf can hang from a bar.
    void fillSector(Point centre, double radius, double startDegrees, double sweepDegrees,
                    double outlineWidth, int firstRow, Rgb fill, Rgb outline) {
        const double start = startDegrees * std::numbers::pi / 180;
        const double sweep = sweepDegrees * std::numbers::pi / 180;
        const Point startEdge{std::cos(start), std::sin(start)};
        const Point endEdge{std::cos(start + sweep), std::sin(start + sweep)};
        for (int y = std::max(firstRow, 0); y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const double dx = x + 0.5 - centre.x;
                const double dy = y + 0.5 - centre.y;
                const double distance = std::hypot(dx, dy);
                if (distance > radius) continue;
                double offset = std::atan2(dy, dx) - start;
                while (offset < 0) offset += 2 * std::numbers::pi;
                if (offset > sweep) continue;
                // Distances to the two straight edges and to the arc.
                const double fromStartEdge = startEdge.x * dy - startEdge.y * dx;
                const double fromEndEdge = endEdge.y * dx - endEdge.x * dy;
                const double fromArc = radius - distance;
                const double nearest = std::min({fromStartEdge, fromEndEdge, fromArc});
                set(x, y, nearest < outlineWidth ? outline : fill);
            }
        }
    }

private:
    static bool insideConvex(const std::vector<Point>& vertices, Point p) {
        bool anyPositive = false;
        bool anyNegative = false;
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const Point a = vertices[i];
            const Point b = vertices[(i + 1) % vertices.size()];
            const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            if (cross > 0) anyPositive = true;
            if (cross < 0) anyNegative = true;
        }
        return !(anyPositive && anyNegative);
    }

    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

// --- The pictures ---------------------------------------------------------

constexpr int kPictureWidth = 217;
constexpr int kGateHeight = 60;
constexpr int kBodyHeight = 312;

// One guide's column of rungs: two rails with a diagonal hatch between.
void DrawRungs(Canvas& canvas, int left, int right) {
    constexpr int kTop = 41;
    constexpr int kBottom = 55;
    canvas.fillRect(left, kTop, left, kBottom, kFrame);
    canvas.fillRect(right, kTop, right, kBottom, kFrame);
    for (int y = kTop; y <= kBottom; ++y) {
        for (int x = left + 1; x < right; ++x) {
            if ((x + y) % 4 == 0) canvas.set(x, y, kFrame);
        }
    }
}

// The top gate's frame: the bar the leaf hangs from, the side frame lines
// (their last four rows, 56 to 59, lie under the body picture and stay
// white) and the two guides with their rungs.
void DrawTopGateFrame(Canvas& canvas) {
    canvas.fillRect(0, 2, kPictureWidth - 1, 8, kFrame);
    canvas.fillRect(2, 9, 5, 55, kFrame);
    canvas.fillRect(211, 9, 215, 55, kFrame);
    canvas.fillRect(6, 25, 30, 40, kFrame);
    canvas.fillRect(186, 25, 209, 40, kFrame);
    DrawRungs(canvas, 15, 23);
    DrawRungs(canvas, 195, 201);
}

Canvas DrawTopGate(bool open) {
    Canvas canvas(kPictureWidth, kGateHeight);
    if (open) {
        // Hinged under the bar at the upper left and swung down: the
        // straight edge runs to near the bottom edge at the middle, the
        // arc is on the right, the other radius is hidden above the bar.
        const Point hinge{34, 9};
        const Point tip{106, 54};
        const double radius = std::hypot(tip.x - hinge.x, tip.y - hinge.y);
        const double tipDegrees =
            std::atan2(tip.y - hinge.y, tip.x - hinge.x) * 180 / std::numbers::pi;
        canvas.fillSector(hinge, radius, tipDegrees - 90, 90, 2, 9, kLeaf, kLeafOutline);
    }
    DrawTopGateFrame(canvas);
    return canvas;
}

Canvas DrawBody() {
    Canvas canvas(kPictureWidth, kBodyHeight);
    // The outline first, then the white inside cut out of it.
    canvas.fillRect(10, 3, 204, 249, kHopperOutline);
    canvas.fillRect(16, 9, 198, 243, kWhite);
    canvas.fillRect(6, 250, 209, 257, kPlatform);
    // The funnel narrows from the outline's width to the outlet, centred on
    // the inside (columns 16 to 198).
    canvas.fillConvexPolygon({{10, 258}, {205, 258}, {141, 312}, {74, 312}}, kFunnel);
    canvas.fillRect(2, 0, 5, kBodyHeight - 1, kFrame);
    canvas.fillRect(210, 0, 215, kBodyHeight - 1, kFrame);
    return canvas;
}

Canvas DrawBottomGate(bool open) {
    Canvas canvas(kPictureWidth, kGateHeight);
    if (open) {
        // Hangs from the middle of the top edge, fanned out downwards.
        canvas.fillSector({108, 0}, 54, 45, 90, 2, 0, kLeaf, kLeafOutline);
    }
    canvas.fillRect(2, 0, 5, 13, kFrame);
    canvas.fillRect(212, 0, 215, 13, kFrame);
    canvas.fillConvexPolygon({{2, 14}, {6, 14}, {62, 60}, {2, 60}}, kFrame);
    canvas.fillConvexPolygon({{212, 14}, {216, 14}, {216, 60}, {156, 60}}, kFrame);
    return canvas;
}

// --- The icon -------------------------------------------------------------

// The standard 16-colour palette; the icon uses six of them.
constexpr std::array<Rgb, 16> kIconPalette{{
    {255, 255, 255},  // '.' white
    {0, 0, 0},        // 'K' black
    {255, 0, 0},      // 'R' red
    {255, 255, 0},    // 'Y' yellow
    {128, 128, 128},  // 'D' dark grey
    {192, 192, 192},  // 'L' light grey
    {128, 0, 0},
    {0, 128, 0},
    {128, 128, 0},
    {0, 0, 128},
    {128, 0, 128},
    {0, 128, 128},
    {0, 255, 0},
    {0, 0, 255},
    {255, 0, 255},
    {0, 255, 255},
}};

// The left half of the balance scale; the right half is its mirror image.
constexpr std::array<std::string_view, 32> kIconLeftHalf{{
    "................",  //
    "................",  //
    ".............RRR",  // the red T on the pillar
    ".............RRR",  //
    "...............R",  //
    "...............R",  //
    "...............K",  // pillar
    "...KKKKKKKKKKKKK",  // beam
    "....K..........K",  // hook
    "...K.K.........K",  // dotted chains
    "...............K",  //
    "..K...K........K",  //
    "...............K",  //
    ".K.....K.......K",  //
    "...............K",  //
    "K.......K......K",  //
    "...............K",  //
    "KKKKKKKKK......K",  // pan rim
    ".KYYYYYK.......K",  // pan
    "..KYYYK........K",  //
    "...KKK.........K",  //
    "....D..........K",  // the pan's foot
    "....D..........K",  //
    "....D.......KKKK",  // the pillar's base
    "....D......K...D",  // with an inverted T
    "....D.....K....D",  //
    "....D....K..DDDD",  //
    "....D...KKKKKKKK",  //
    "..DDDDD..DDD....",  // feet
    "LLLLLLLLLLLLLLLL",  // ground line
    "................",  //
    "................",  //
}};

// The same scale drawn for 16 and 24 pixels, pixel by pixel: a reduction
// of the 32-pixel picture would lose the beam. Each keeps, on the same
// white square, the red T, the beam with a hook at each end, the chains,
// both pans with their feet, the pillar on its base and the ground line.
constexpr std::array<std::string_view, 16> kIcon16LeftHalf{{
    "........",  //
    "......RR",  // the red T
    ".......R",  //
    ".KKKKKKK",  // beam
    "..K....K",  // hook, pillar
    ".K.K...K",  // chains
    "K...K..K",  //
    "KKKKK..K",  // pan rim
    ".KYK...K",  // pan
    "..K....K",  //
    "..D...KK",  // the pan's foot, the pillar's base
    "..D..K.K",  //
    ".DDD.KKK",  // feet, the base's bottom
    "LLLLLLLL",  // ground line
    "........",  //
    "........",  //
}};

constexpr std::array<std::string_view, 24> kIcon24LeftHalf{{
    "............",  //
    "..........RR",  // the red T
    "...........R",  //
    "...........K",  // pillar
    "..KKKKKKKKKK",  // beam
    "...K.......K",  // hook
    "..K.K......K",  // dotted chains
    "...........K",  //
    ".K...K.....K",  //
    "...........K",  //
    "K.....K....K",  //
    "KKKKKKK....K",  // pan rim
    ".KYYYK.....K",  // pan
    "..KYK......K",  //
    "...K.......K",  //
    "...D.......K",  // the pan's foot
    "...D......KK",  // the pillar's base
    "...D.....K.D",  //
    "...D....K..D",  //
    "...D...KKKKK",  //
    ".DDDDD..DD..",  // feet
    "LLLLLLLLLLLL",  // ground line
    "............",  //
    "............",  //
}};

int IconPaletteIndex(char symbol) {
    switch (symbol) {
        case '.':
            return 0;
        case 'K':
            return 1;
        case 'R':
            return 2;
        case 'Y':
            return 3;
        case 'D':
            return 4;
        case 'L':
            return 5;
    }
    std::cerr << "generate_artwork: unknown icon symbol '" << symbol << "'\n";
    std::exit(EXIT_FAILURE);
}

QColor IconColour(char symbol) {
    const Rgb& colour = kIconPalette[static_cast<std::size_t>(IconPaletteIndex(symbol))];
    return QColor(colour.red, colour.green, colour.blue);
}

// A picture from its left half's rows, the right half mirrored.
template <std::size_t kSize>
QImage DrawPixelIcon(const std::array<std::string_view, kSize>& leftHalf) {
    constexpr int size = static_cast<int>(kSize);
    QImage icon(size, size, QImage::Format_Indexed8);
    QList<QRgb> palette;
    for (const Rgb& colour : kIconPalette)
        palette.append(qRgb(colour.red, colour.green, colour.blue));
    icon.setColorTable(palette);
    for (int y = 0; y < size; ++y) {
        if (leftHalf[static_cast<std::size_t>(y)].size() != kSize / 2) {
            std::cerr << "generate_artwork: icon row " << y << " is not " << kSize / 2 << " wide\n";
            std::exit(EXIT_FAILURE);
        }
        for (int x = 0; x < size / 2; ++x) {
            const int index = IconPaletteIndex(leftHalf[static_cast<std::size_t>(y)][x]);
            icon.setPixel(x, y, index);
            icon.setPixel(size - 1 - x, y, index);
        }
    }
    return icon;
}

// The design's picture, 32 x 32, as it is.
QImage DrawIcon() { return DrawPixelIcon(kIconLeftHalf); }

// The drawing with a palette: the web app's icons are part of the page's
// first visit. The flat colours stay exact; where the edges' shades are
// more than a palette holds, each shade's levels are rounded to sixteenths
// (a difference no eye sees at these sizes).
QImage WithPalette(QImage image) {
    auto colourCount = [](const QImage& picture) {
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height() && colours.size() <= 256; ++y)
            for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y));
        return colours.size();
    };
    if (colourCount(image) > 256) {
        auto coarse = [](int level) {
            for (const Rgb& colour : kIconPalette)
                if (level == colour.red || level == colour.green || level == colour.blue)
                    return level;
            return (level + 8) / 17 * 17;
        };
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                image.setPixel(
                    x, y, qRgb(coarse(qRed(pixel)), coarse(qGreen(pixel)), coarse(qBlue(pixel))));
            }
    }
    if (colourCount(image) > 256) return image;
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
}

// The scale drawn anew at a larger size, anti-aliased, from the shapes of
// the 32-pixel picture in its units (one unit a pixel of it): its parts
// where they are there, at their widths there, but smooth, with round
// chain links and a rounded pan, instead of its pixels enlarged.
QImage DrawLargeIcon(int size) {
    QImage icon(size, size, QImage::Format_RGB32);
    icon.fill(Qt::white);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    painter.setPen(Qt::NoPen);
    const QColor black = IconColour('K');
    const QColor dark = IconColour('D');
    // Both halves: the right one mirrored about the middle.
    for (const bool right : {false, true}) {
        painter.save();
        if (right) {
            painter.translate(32, 0);
            painter.scale(-1, 1);
        }
        // The chains: links in a row from the hook to the pan's rim.
        painter.setBrush(black);
        for (int link = 1; link <= 4; ++link) {
            const double y = 8.5 + 2 * link - 0.5;
            painter.drawEllipse(QPointF(4.5 - link, y), 0.55, 0.55);
            painter.drawEllipse(QPointF(4.5 + link, y), 0.55, 0.55);
        }
        painter.drawRect(QRectF(4, 8, 1, 1.2));  // the hook
        // The pan: a rim and a bowl, yellow inside a black edge.
        QPainterPath bowl;
        bowl.moveTo(0, 17);
        bowl.lineTo(9, 17);
        bowl.cubicTo(9, 19.5, 6.5, 21, 4.5, 21);
        bowl.cubicTo(2.5, 21, 0, 19.5, 0, 17);
        painter.setBrush(IconColour('Y'));
        painter.setPen(QPen(black, 1));
        painter.drawPath(bowl);
        painter.setPen(Qt::NoPen);
        painter.setBrush(black);
        painter.drawRect(QRectF(0, 17, 9, 1));
        // The pan's foot and its feet.
        painter.setBrush(dark);
        painter.drawRect(QRectF(4, 21, 1, 7));
        painter.drawRect(QRectF(2, 28, 5, 1));
        painter.drawRect(QRectF(9, 28, 3, 1));
        // The pillar's base: a black slope, the grey inside.
        QPainterPath base;
        base.moveTo(16, 23.5);
        base.lineTo(12.5, 23.5);
        base.lineTo(8.5, 27.5);
        base.lineTo(16, 27.5);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawPath(base);
        painter.setPen(QPen(dark, 1));
        painter.drawLine(QPointF(12, 26.5), QPointF(16, 26.5));
        painter.setPen(Qt::NoPen);
        painter.restore();
    }
    // The pillar, the beam and the red T across the middle.
    painter.setBrush(black);
    painter.drawRect(QRectF(15, 6, 2, 18));
    painter.drawRect(QRectF(3, 7, 26, 1));
    painter.setBrush(dark);
    painter.drawRect(QRectF(15, 24, 2, 3));
    painter.setBrush(IconColour('R'));
    painter.drawRect(QRectF(13, 2, 6, 2));
    painter.drawRect(QRectF(15, 4, 2, 2));
    painter.setBrush(IconColour('L'));
    painter.drawRect(QRectF(0, 29, 32, 1));
    painter.end();
    return WithPalette(icon);
}

// The icon at each size it is drawn for.
QImage DrawIconAt(int size) {
    switch (size) {
        case 16:
            return DrawPixelIcon(kIcon16LeftHalf);
        case 24:
            return DrawPixelIcon(kIcon24LeftHalf);
        case 32:
            return DrawIcon();
        default:
            return DrawLargeIcon(size);
    }
}

// The sizes drawn: the program's icon file and the desktop's hicolor theme
// take 16 to 256, the installed web app 192 and 512.
constexpr int kIconSizes[] = {16, 24, 32, 48, 192, 256, 512};

// --- Output -----------------------------------------------------------------

using Bytes = std::vector<unsigned char>;

// Baseline JFIF 1.01, 4:2:0, 300 dpi. Quality 95 keeps flat areas within a
// few levels of their colours.
Bytes CompressJpeg(const Canvas& canvas) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);  // a failure ends the build step
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);

    info.image_width = static_cast<JDIMENSION>(canvas.width());
    info.image_height = static_cast<JDIMENSION>(canvas.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_YCbCr);
    jpeg_set_quality(&info, 95, TRUE);
    info.comp_info[0].h_samp_factor = 2;
    info.comp_info[0].v_samp_factor = 2;
    for (int component = 1; component < 3; ++component) {
        info.comp_info[component].h_samp_factor = 1;
        info.comp_info[component].v_samp_factor = 1;
    }
    info.write_JFIF_header = TRUE;
    info.JFIF_major_version = 1;
    info.JFIF_minor_version = 1;
    info.density_unit = 1;  // dots per inch
    info.X_density = 300;
    info.Y_density = 300;
    info.dct_method = JDCT_ISLOW;  // exact integer arithmetic: the same bytes everywhere

    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(canvas.width()) * 3;
    while (info.next_scanline < info.image_height) {
        // libjpeg's interface is not const-correct; it only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(canvas.pixels().data() + stride * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

Bytes EncodePng(const QImage& image, const std::filesystem::path& path) {
    if (!image.save(QString::fromStdString(path.string()), "PNG")) {
        std::cerr << "generate_artwork: cannot write " << path << '\n';
        std::exit(EXIT_FAILURE);
    }
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        std::cerr << "generate_artwork: cannot write " << path << '\n';
        std::exit(EXIT_FAILURE);
    }
}

struct Embedded {
    std::string function;  // the accessor declared in ui/artwork.h
    Bytes bytes;
    std::string key = {};  // a picture's key for ui::artwork::Picture; none for the icon
    int iconSize = 0;      // an icon's size for ui::artwork::IconPng(size); 0 for a picture
};

std::string EmbeddingSource(const std::vector<Embedded>& streams) {
    std::ostringstream source;
    source << "// Generated by generate_artwork; do not edit.\n"
              "#include \"ui/artwork.h\"\n\n"
              "namespace ui::artwork {\n\n"
              "namespace {\n";
    for (const Embedded& stream : streams) {
        source << "\nconstexpr unsigned char k" << stream.function << "[" << stream.bytes.size()
               << "] = {";
        for (std::size_t i = 0; i < stream.bytes.size(); ++i) {
            source << (i % 16 == 0 ? "\n    " : " ") << static_cast<unsigned>(stream.bytes[i])
                   << ',';
        }
        source << "\n};\n";
    }
    source << "\n}  // namespace\n";
    for (const Embedded& stream : streams) {
        source << "\nstd::span<const unsigned char> " << stream.function << "() { return k"
               << stream.function << "; }\n";
    }
    // The pictures by key (the design's picture keys): a chain of
    // comparisons, no table built at run time.
    source << "\nstd::span<const unsigned char> Picture(std::string_view key) {\n";
    for (const Embedded& stream : streams) {
        if (stream.key.empty()) continue;
        source << "    if (key == \"" << stream.key << "\") return k" << stream.function << ";\n";
    }
    source << "    return {};\n}\n";
    source << "\nstd::span<const unsigned char> IconPng(int size) {\n";
    for (const Embedded& stream : streams) {
        if (stream.iconSize == 0) continue;
        source << "    if (size == " << stream.iconSize << ") return k" << stream.function << ";\n";
    }
    source << "    return {};\n}\n";
    source << "\n}  // namespace ui::artwork\n";
    return source.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: generate_artwork OUTPUT_DIR\n";
        return EXIT_FAILURE;
    }
    const std::filesystem::path outputDir = argv[1];
    std::filesystem::create_directories(outputDir);

    struct Picture {
        const char* function;
        const char* file;
        Canvas canvas;
    };
    const std::vector<Picture> pictures{
        {"ClsBoltTop", "cls_bolt_top.jpg", DrawTopGate(false)},
        {"OpnBoltTop", "opn_bolt_top.jpg", DrawTopGate(true)},
        {"Dosatop", "dosatop.jpg", DrawBody()},
        {"OpnBoltBot", "opn_bolt_bot.jpg", DrawBottomGate(true)},
        {"ClsBoltBot", "cls_bolt_bot.jpg", DrawBottomGate(false)},
    };

    std::vector<Embedded> streams;
    for (const Picture& picture : pictures) {
        Bytes jpeg = CompressJpeg(picture.canvas);
        WriteFile(outputDir / picture.file, jpeg);
        // The key is the file's name without its extension.
        streams.push_back({picture.function, std::move(jpeg),
                           std::filesystem::path(picture.file).stem().string()});
    }
    streams.push_back({"IconPng", EncodePng(DrawIcon(), outputDir / "dozator.png"), {}, 32});
    for (const int size : kIconSizes) {
        if (size == 32) continue;  // the design's picture, above
        const std::string name = std::to_string(size);
        streams.push_back({"IconPng" + name,
                           EncodePng(DrawIconAt(size), outputDir / ("dozator-" + name + ".png")),
                           {},
                           size});
    }

    const std::string source = EmbeddingSource(streams);
    WriteFile(outputDir / "artwork_data.cpp", Bytes(source.begin(), source.end()));
    return EXIT_SUCCESS;
}
