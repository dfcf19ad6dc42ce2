// Writes the hopper pictures and the icon as the Windows edition embeds
// them: each picture decoded by the desktop's own decoder (floating-point
// inverse DCT, block smoothing), so that the Windows window shows the very
// pixels of the Linux one, as bottom-up-free 24-bit DIB rows (blue, green,
// red, each row padded to four bytes); the icon as 32-bit BGRA rows. The
// output is one C++ source holding the arrays and the table win/artwork.h
// declares.
//
// With two more paths it also writes the program's icon file, the icon as
// the artwork generator draws it at 16, 24, 32 (the design's picture), 48
// and 256 pixels, each a PNG image, and a header of the design's texts the
// resources carry.
//
// Usage: export_bitmaps OUTPUT.cpp [OUTPUT.ico TEXTS.h]

#include <QBuffer>
#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "design/console.h"
#include "jpeg/decoder.h"
#include "ui/artwork.h"

namespace {

struct Bitmap {
    std::string key;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 24;
    std::vector<std::uint8_t> bytes;
};

Bitmap FromDecoded(const std::string& key, const jpeg::RgbImage& decoded) {
    Bitmap bitmap{key, decoded.width, decoded.height, 24, {}};
    const std::size_t stride = (static_cast<std::size_t>(decoded.width) * 3 + 3) & ~std::size_t{3};
    bitmap.bytes.assign(stride * static_cast<std::size_t>(decoded.height), 0);
    for (int y = 0; y < decoded.height; ++y) {
        const std::uint8_t* source =
            decoded.pixels.data() + static_cast<std::size_t>(y) * decoded.width * 3;
        std::uint8_t* target = bitmap.bytes.data() + stride * static_cast<std::size_t>(y);
        for (int x = 0; x < decoded.width; ++x) {
            target[3 * x + 0] = source[3 * x + 2];
            target[3 * x + 1] = source[3 * x + 1];
            target[3 * x + 2] = source[3 * x + 0];
        }
    }
    return bitmap;
}

Bitmap FromIcon(const QImage& icon) {
    const QImage argb = icon.convertToFormat(QImage::Format_ARGB32);
    Bitmap bitmap{"icon", argb.width(), argb.height(), 32, {}};
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            bitmap.bytes.push_back(static_cast<std::uint8_t>(qBlue(row[x])));
            bitmap.bytes.push_back(static_cast<std::uint8_t>(qGreen(row[x])));
            bitmap.bytes.push_back(static_cast<std::uint8_t>(qRed(row[x])));
            bitmap.bytes.push_back(static_cast<std::uint8_t>(qAlpha(row[x])));
        }
    }
    return bitmap;
}

void WriteArray(std::ostream& out, const Bitmap& bitmap) {
    out << "const std::uint8_t k_" << bitmap.key << "[] = {";
    for (std::size_t i = 0; i < bitmap.bytes.size(); ++i) {
        if (i % 24 == 0) out << "\n   ";
        out << ' ' << static_cast<int>(bitmap.bytes[i]) << ',';
    }
    out << "\n};\n\n";
}

constexpr int kIconSizes[] = {16, 24, 32, 48, 256};

void Put16(std::string& out, int value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
void Put32(std::string& out, std::uint32_t value) {
    Put16(out, static_cast<int>(value & 0xFFFF));
    Put16(out, static_cast<int>(value >> 16));
}

// An icon file of PNG images, which Windows reads since Vista: each size
// as drawn, in 32-bit colour (Windows' icon reader wants no palette).
bool WriteIcon(const char* path) {
    std::vector<QByteArray> images;
    for (const int size : kIconSizes) {
        const std::span<const unsigned char> drawn = ui::artwork::IconPng(size);
        const QImage image = QImage::fromData(drawn.data(), static_cast<int>(drawn.size()), "PNG");
        if (image.isNull() || image.width() != size || image.height() != size) {
            std::cerr << "export_bitmaps: no " << size << "-pixel icon\n";
            return false;
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
        images.push_back(png);
    }
    std::string out;
    Put16(out, 0);
    Put16(out, 1);  // an icon
    Put16(out, static_cast<int>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int size = kIconSizes[i];
        out.push_back(static_cast<char>(size >= 256 ? 0 : size));  // 0 stands for 256
        out.push_back(static_cast<char>(size >= 256 ? 0 : size));
        out.push_back(0);  // no palette
        out.push_back(0);
        Put16(out, 1);   // planes
        Put16(out, 32);  // bits per pixel
        Put32(out, static_cast<std::uint32_t>(images[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const QByteArray& png : images)
        out.append(png.constData(), static_cast<std::size_t>(png.size()));
    std::ofstream file(path, std::ios::binary);
    file << out;
    return static_cast<bool>(file);
}

// The design's texts as the resource compiler reads them (UTF-8).
bool WriteTexts(const char* path) {
    std::ofstream file(path, std::ios::binary);
    file << "// Made by tools/windows/export_bitmaps from the design; not edited by hand.\n"
         << "#define DOZATOR_PRODUCT_NAME \"" << design::kPage.shortName << "\"\n"
         << "#define DOZATOR_DESCRIPTION \"" << design::kPage.description << "\"\n";
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::cerr << "usage: export_bitmaps OUTPUT.cpp [OUTPUT.ico TEXTS.h]\n";
        return EXIT_FAILURE;
    }
    const char* keys[] = {"cls_bolt_top", "opn_bolt_top", "dosatop", "opn_bolt_bot",
                          "cls_bolt_bot"};
    std::vector<Bitmap> pictures;
    for (const char* key : keys) {
        try {
            pictures.push_back(FromDecoded(key, jpeg::Decode(ui::artwork::Picture(key))));
        } catch (const jpeg::JpegError& error) {
            std::cerr << "export_bitmaps: " << key << ": " << error.what() << '\n';
            return EXIT_FAILURE;
        }
    }
    const std::span<const unsigned char> png = ui::artwork::IconPng();
    const QImage icon = QImage::fromData(png.data(), static_cast<int>(png.size()), "PNG");
    if (icon.isNull()) {
        std::cerr << "export_bitmaps: the icon cannot be decoded\n";
        return EXIT_FAILURE;
    }
    const Bitmap iconBitmap = FromIcon(icon);
    if (argc == 4 && (!WriteIcon(argv[2]) || !WriteTexts(argv[3]))) {
        std::cerr << "export_bitmaps: cannot write " << argv[2] << " or " << argv[3] << '\n';
        return EXIT_FAILURE;
    }

    std::ostringstream out;
    out << "// Made by tools/windows/export_bitmaps at build time; not edited by hand.\n"
           "#include \"win/artwork.h\"\n\n#include <cstdint>\n\nnamespace win::artwork {\n\n"
           "namespace {\n\n";
    for (const Bitmap& bitmap : pictures) WriteArray(out, bitmap);
    WriteArray(out, iconBitmap);
    out << "const Bitmap kPictures[] = {\n";
    for (const Bitmap& bitmap : pictures)
        out << "    {\"" << bitmap.key << "\", " << bitmap.width << ", " << bitmap.height << ", "
            << bitmap.bitsPerPixel << ", k_" << bitmap.key << "},\n";
    out << "};\n\n}  // namespace\n\n"
           "std::span<const Bitmap> Pictures() { return kPictures; }\n\n"
           "Bitmap Icon() { return {\"icon\", "
        << iconBitmap.width << ", " << iconBitmap.height << ", 32, k_icon}; }\n\n"
        << "}  // namespace win::artwork\n";

    std::ofstream file(argv[1], std::ios::binary);
    file << out.str();
    if (!file) {
        std::cerr << "export_bitmaps: cannot write " << argv[1] << '\n';
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
