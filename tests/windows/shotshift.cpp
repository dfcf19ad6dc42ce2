// How far the content moved between two screenshots of one window (PPM
// files that x11tool wrote): the smallest shift, along one axis, that makes
// the two equal where they overlap, within the window less `MARGIN` pixels
// at its right and bottom (the scroll bars and the status bar). Prints
// "DX DY", the second shot's content against the first's (negative: moved
// up or left, as scrolling down or right moves it).
//
//   shotshift MARGIN_RIGHT MARGIN_BOTTOM FIRST.ppm SECOND.ppm
//
// Exit code 0 with the shift; 1 when no shift of up to the window's size
// makes them equal.
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Whether `second` shifted by (dx, dy) equals `first` over at least a
// quarter of the compared width or height.
bool EqualShifted(const QImage& first, const QImage& second, int width, int height, int dx,
                  int dy) {
    int overlap = 0;
    for (int y = 0; y < height; ++y) {
        const int y2 = y + dy;
        if (y2 < 0 || y2 >= height) continue;
        for (int x = 0; x < width; ++x) {
            const int x2 = x + dx;
            if (x2 < 0 || x2 >= width) continue;
            if ((first.pixel(x, y) | 0xFF000000u) != (second.pixel(x2, y2) | 0xFF000000u))
                return false;
            ++overlap;
        }
    }
    return overlap >= width * height / 4;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: shotshift MARGIN_RIGHT MARGIN_BOTTOM FIRST.ppm SECOND.ppm\n");
        return 2;
    }
    const QImage first(argv[3]);
    const QImage second(argv[4]);
    if (first.isNull() || second.isNull() || first.size() != second.size()) {
        std::printf("cannot read both shots at one size\n");
        return 1;
    }
    const int width = first.width() - std::atoi(argv[1]);
    const int height = first.height() - std::atoi(argv[2]);
    for (int distance = 0; distance < std::max(width, height); ++distance) {
        for (const int sign : {-1, 1}) {
            if (distance < height &&
                EqualShifted(first, second, width, height, 0, sign * distance)) {
                std::printf("0 %d\n", sign * distance);
                return 0;
            }
            if (distance < width &&
                EqualShifted(first, second, width, height, sign * distance, 0)) {
                std::printf("%d 0\n", sign * distance);
                return 0;
            }
        }
    }
    std::printf("no shift makes the shots equal\n");
    return 1;
}
