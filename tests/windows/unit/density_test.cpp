// The Windows edition above 96 DPI and in a shrunken window, under Wine:
// the wheel's steps as Qt's scroll area takes them, the caption face per
// DPI (the design's bitmap face at 96 only, a bold outline face above), the
// status bar's text drawn in its stored order through the system's script
// processing, and the narrower face a part's text falls back on.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "design/console.h"
#include "win/console_font.h"
#include "win/scroll_area.h"
#include "win/status_bar.h"

namespace {

TEST(Wheel, StepsAsQtsScrollAreaTakesThem) {
    // Three lines of 20 pixels a notch, a page of 200: Qt's QScrollArea with
    // a single step of 20, as the Linux desktop's measured 60 pixels a notch
    // and a page with Shift.
    const struct {
        const char* what;
        std::vector<int> deltas;
        bool byPage;
        std::vector<int> pixels;
    } cases[] = {
        {"a notch up", {WHEEL_DELTA}, false, {60}},
        {"a notch down", {-WHEEL_DELTA}, false, {-60}},
        {"two notches at once", {2 * WHEEL_DELTA}, false, {120}},
        {"a fine wheel's thirds", {40, 40, 40}, false, {20, 20, 20}},
        {"parts of a pixel kept", {1, 1, 1}, false, {0, 1, 0}},
        {"turned back: the part is dropped", {1, -1, -1}, false, {0, 0, -1}},
        {"with Shift: a page a notch", {WHEEL_DELTA, -WHEEL_DELTA}, true, {200, -200}},
        {"with Shift, half a notch", {WHEEL_DELTA / 2}, true, {100}},
        {"never more than a page", {3 * WHEEL_DELTA}, true, {200}},
        {"many notches: a page at most", {4 * WHEEL_DELTA}, false, {200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int remainder = 0;
        std::vector<int> pixels;
        for (int delta : c.deltas)
            pixels.push_back(win::WheelPixels(delta, 3, 20, 200, c.byPage, remainder));
        EXPECT_EQ(pixels, c.pixels);
    }
}

TEST(CaptionFace, TheDesignsBitmapFaceAt96OnlyABoldOutlineFaceAbove) {
    const HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    // Wine's "MS Sans Serif", as Windows', has no outlines: not one to scale.
    EXPECT_FALSE(win::FaceShows(dc, L"MS Sans Serif", 16, win::ConsoleCharacters(), true));
    EXPECT_TRUE(win::UsesDesignFaces(96));
    for (const int dpi : {120, 144, 192}) {
        SCOPED_TRACE(dpi);
        EXPECT_FALSE(win::UsesDesignFaces(dpi));
        const std::wstring& face = win::ConsoleFace(dpi);
        EXPECT_NE(face, L"MS Sans Serif");
        for (const int logical : {design::kWindow.font.pixelSize, 12}) {
            const int pixels = MulDiv(logical, dpi, USER_DEFAULT_SCREEN_DPI);
            const HGDIOBJ was = SelectObject(dc, win::ConsoleFont(pixels, dpi));
            TEXTMETRICW metrics{};
            ASSERT_TRUE(GetTextMetricsW(dc, &metrics));
            wchar_t selected[LF_FACESIZE] = L"";
            GetTextFaceW(dc, LF_FACESIZE, selected);
            SelectObject(dc, was);
            EXPECT_EQ(std::wstring(selected), face);
            EXPECT_TRUE(metrics.tmPitchAndFamily & TMPF_TRUETYPE);
            EXPECT_GE(metrics.tmWeight, FW_BOLD);
            // The asked height, not a bitmap face's nearest cell.
            EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, pixels) << logical;
        }
    }
    ReleaseDC(nullptr, dc);
}

// The pixels `text` leaves on a white 300 x 30 bitmap, drawn as the status
// bar draws it (ExtTextOutW through the system's script processing).
std::vector<std::uint32_t> Ink(HDC dc, HFONT font, const std::wstring& text) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 300, -30, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ wasBitmap = SelectObject(memory, bitmap);
    const HGDIOBJ wasFont = SelectObject(memory, font);
    const RECT all{0, 0, 300, 30};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(memory, TRANSPARENT);
    ExtTextOutW(memory, 2, 2, ETO_CLIPPED, &all, text.data(), static_cast<UINT>(text.size()),
                nullptr);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> ink(pixels, pixels + 300 * 30);
    SelectObject(memory, wasFont);
    SelectObject(memory, wasBitmap);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return ink;
}

TEST(StatusBarText, DirectionMarksAreLeftOutSoTheStoredOrderIsKept) {
    const struct {
        const wchar_t* stored;
        const wchar_t* drawn;
    } cases[] = {
        {L"  Сегодня : 16.12.2026  Время :15:07:03", L"  Сегодня : 16.12.2026  Время :15:07:03"},
        // An Arabic date pattern's right-to-left marks.
        {L"16\x200F/12\x200F/2026", L"16/12/2026"},
        {L"\x200E"
         L"3:07:03\x200E \x0635",
         L"3:07:03 \x0635"},
        {L"\x061C\x202A\x202B\x202C\x202D\x202E\x2066\x2067\x2068\x2069", L""},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(win::WithoutDirectionMarks(c.stored), c.drawn);

    // Drawn through the script processing (no ETO_IGNORELANGUAGE), the
    // marked date comes out as the plain one: in its stored order, and
    // with no box for a mark.
    const HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    const HFONT font = win::ConsoleFont(11, USER_DEFAULT_SCREEN_DPI);
    const std::vector<std::uint32_t> plain = Ink(dc, font, L"16/12/2026");
    EXPECT_EQ(Ink(dc, font, win::WithoutDirectionMarks(L"16\x200F/12\x200F/2026")), plain);
    EXPECT_NE(Ink(dc, font, L"16\x200F/12\x200F/2026"), plain) << "the marks changed nothing";
    ReleaseDC(nullptr, dc);
}

int Width(HDC dc, HFONT font, const std::wstring& text) {
    const HGDIOBJ was = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc, was);
    return size.cx;
}

TEST(StatusBarText, ATextCutShortInTheConsoleFaceFallsBackOnTheNarrowerOutlineFace) {
    const HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    const HFONT console = win::ConsoleFont(11, USER_DEFAULT_SCREEN_DPI);
    const HFONT scalable = win::ScalableConsoleFont(11);
    const std::wstring clock = L"  Сегодня : 16.12.2026  Время :15:07:03";
    const int consoleWidth = Width(dc, console, clock);
    const int scalableWidth = Width(dc, scalable, clock);
    ASSERT_GT(consoleWidth, 0);
    ASSERT_GT(scalableWidth, 0);
    const struct {
        int room;
        HFONT font;
    } cases[] = {
        {consoleWidth, console},                               // whole in the console's face
        {consoleWidth + 50, console},                          // room to spare
        {std::min(consoleWidth, scalableWidth) - 1, console},  // cut short in both: as designed
        // Cut short in the console's face only: the outline face, whole.
        {scalableWidth, consoleWidth > scalableWidth ? scalable : console},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win::FontThatFits(dc, clock, c.room, console, scalable), c.font) << c.room;
    // Above 96 DPI the console's face is the outline face: nothing to fall
    // back on.
    const HFONT at144 = win::ConsoleFont(17, 144);
    EXPECT_EQ(win::FontThatFits(dc, clock, 1, at144, win::ScalableConsoleFont(17)), at144);
    ReleaseDC(nullptr, dc);
}

}  // namespace

namespace {

// The icon's pixels as the system loads it from the program's icon file at
// `size`, top row first, 0xRRGGBB.
std::vector<std::uint32_t> LoadedIcon(int size) {
    const auto icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
    if (!icon) return {};
    ICONINFO info{};
    GetIconInfo(icon, &info);
    BITMAPINFO bitmap{};
    bitmap.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
    const HDC dc = GetDC(nullptr);
    const int rows = GetDIBits(dc, info.hbmColor, 0, static_cast<UINT>(size), pixels.data(),
                               &bitmap, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
    if (rows != size) return {};
    for (std::uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    return pixels;
}

// The 16-pixel icon the system takes from the icon file is the one drawn
// for 16 pixels, not a reduction of the 32: its beam's row is black from
// hook to hook, with the pillar, the hooks and both pans where its drawing
// has them.
TEST(ProgramIcon, TheSixteenPixelIconIsItsDrawing) {
    const std::vector<std::uint32_t> icon = LoadedIcon(16);
    ASSERT_EQ(icon.size(), 256u) << "no 16-pixel icon";
    auto at = [&](int x, int y) { return icon[static_cast<std::size_t>(y * 16 + x)]; };
    constexpr std::uint32_t kBlack = 0x000000;
    constexpr std::uint32_t kWhite = 0xFFFFFF;
    for (int x = 1; x <= 14; ++x) EXPECT_EQ(at(x, 3), kBlack) << "beam at " << x;
    EXPECT_EQ(at(0, 3), kWhite);
    EXPECT_EQ(at(15, 3), kWhite);
    for (int y = 4; y <= 12; ++y) {
        EXPECT_EQ(at(7, y), kBlack) << "pillar at row " << y;
        EXPECT_EQ(at(8, y), kBlack) << "pillar at row " << y;
    }
    const struct {
        int x;
        int y;
        std::uint32_t colour;
        const char* part;
    } parts[] = {
        {7, 1, 0xFF0000, "the red T"},  {2, 4, kBlack, "left hook"},
        {13, 4, kBlack, "right hook"},  {2, 8, 0xFFFF00, "left pan"},
        {13, 8, 0xFFFF00, "right pan"}, {0, 13, 0xC0C0C0, "ground line"},
        {0, 0, kWhite, "white square"}, {15, 15, kWhite, "white square"},
    };
    for (const auto& part : parts) EXPECT_EQ(at(part.x, part.y), part.colour) << part.part;
}

// Every size the file holds comes as that size, so that the system scales
// none of them.
TEST(ProgramIcon, EverySizeIsInTheFile) {
    for (const int size : {16, 24, 32, 48, 256}) {
        const HRSRC group = FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
        ASSERT_NE(group, nullptr);
        auto* directory = static_cast<BYTE*>(LockResource(LoadResource(nullptr, group)));
        ASSERT_NE(directory, nullptr);
        const int id = LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
        const HRSRC image = FindResourceW(nullptr, MAKEINTRESOURCEW(id), RT_ICON);
        ASSERT_NE(image, nullptr) << size;
        // Each image is a PNG; its header gives its size (big-endian).
        const auto* png = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, image)));
        ASSERT_GE(SizeofResource(nullptr, image), 24u);
        const int width = png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19];
        EXPECT_EQ(width, size);
    }
}

}  // namespace
