// Writes the hopper pictures as the program shows them: each embedded JPEG
// stream decoded by the program's own decoder (floating-point inverse DCT,
// block smoothing) and saved losslessly as PNG, together with the icon.
// The web page shows these files, so its pixels are the window's pixels.
// The installed web app's icons are the icon as the artwork generator
// draws it at their sizes.
//
// Usage: export_pictures OUTPUT_DIR

#include <QImage>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <span>
#include <string>
#include <unordered_set>

#include "jpeg/decoder.h"
#include "ui/artwork.h"

namespace {

// The decoded pixels as an image; stored with a palette when they use at
// most 256 colours (the same pixels, fewer bytes), as 24-bit RGB otherwise.
QImage ToImage(const jpeg::RgbImage& decoded) {
    QImage rgb(decoded.width, decoded.height, QImage::Format_RGB888);
    const std::size_t stride = static_cast<std::size_t>(decoded.width) * 3;
    std::unordered_set<std::uint32_t> colours;
    for (int y = 0; y < decoded.height; ++y) {
        const std::uint8_t* row = decoded.pixels.data() + stride * static_cast<std::size_t>(y);
        std::copy(row, row + stride, rgb.scanLine(y));
        for (int x = 0; x < decoded.width; ++x) {
            const std::uint8_t* p = row + 3 * x;
            colours.insert(std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2]);
        }
    }
    if (colours.size() > 256) return rgb;
    return rgb.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
}

// The installed web app's icon sizes.
constexpr int kAppIconSizes[] = {192, 512};

bool Save(const QImage& image, const std::filesystem::path& path) {
    // Quality 0 asks for the strongest compression; PNG stays lossless.
    if (image.save(QString::fromStdString(path.string()), "PNG", 0)) return true;
    std::cerr << "export_pictures: cannot write " << path << '\n';
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: export_pictures OUTPUT_DIR\n";
        return EXIT_FAILURE;
    }
    const std::filesystem::path outputDir = argv[1];
    std::filesystem::create_directories(outputDir);

    struct Picture {
        const char* file;
        std::span<const unsigned char> jpeg;
    };
    const Picture pictures[] = {
        {"cls_bolt_top.png", ui::artwork::ClsBoltTop()},
        {"opn_bolt_top.png", ui::artwork::OpnBoltTop()},
        {"dosatop.png", ui::artwork::Dosatop()},
        {"opn_bolt_bot.png", ui::artwork::OpnBoltBot()},
        {"cls_bolt_bot.png", ui::artwork::ClsBoltBot()},
    };
    for (const Picture& picture : pictures) {
        try {
            const jpeg::RgbImage decoded = jpeg::Decode(picture.jpeg);
            if (!Save(ToImage(decoded), outputDir / picture.file)) return EXIT_FAILURE;
        } catch (const jpeg::JpegError& error) {
            std::cerr << "export_pictures: " << picture.file << ": " << error.what() << '\n';
            return EXIT_FAILURE;
        }
    }

    // The icon is a PNG already: copied byte for byte.
    const std::span<const unsigned char> icon = ui::artwork::IconPng();
    std::ofstream file(outputDir / "dozator.png", std::ios::binary);
    file.write(reinterpret_cast<const char*>(icon.data()),
               static_cast<std::streamsize>(icon.size()));
    if (!file) {
        std::cerr << "export_pictures: cannot write " << (outputDir / "dozator.png") << '\n';
        return EXIT_FAILURE;
    }
    file.close();
    for (const int size : kAppIconSizes) {
        const std::span<const unsigned char> drawn = ui::artwork::IconPng(size);
        const QImage large = QImage::fromData(drawn.data(), static_cast<int>(drawn.size()), "PNG");
        if (large.isNull()) {
            std::cerr << "export_pictures: the " << size << "-pixel icon cannot be decoded\n";
            return EXIT_FAILURE;
        }
        if (!Save(large, outputDir / ("icon-" + std::to_string(size) + ".png")))
            return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
