/*
 * Picks one typeface for the console's captions and hands out bold fonts of it by pixel height.
 * ConsoleFont takes the name from ConsoleFace, which runs ChooseFace once, on first use, and keeps
 * the answer. ChooseFace tests the candidates in order against the characters of the design's
 * texts. The fonts stay cached and shared, so a caller must not delete one it is given.
 */
#include "win/console_font.h"

#include <map>
#include <vector>

#include "design/console.h"
#include "win/text.h"

namespace win {

namespace {

// The minus sign asks for a character height; a positive number would mean the cell height,
// internal leading included. The name is copied because a string_view need not end in a null,
// which CreateFontW needs.
HFONT MakeFont(std::wstring_view face, int pixelSize, DWORD quality) {
    const std::wstring name(face);
    return CreateFontW(-pixelSize, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, quality, DEFAULT_PITCH | FF_SWISS,
                       name.c_str());
}

// The pixel heights the console's captions use.
std::vector<int> CaptionSizes() {
    std::vector<int> sizes{design::kWindow.font.pixelSize, design::kStatusBar.font.pixelSize};
    for (const design::Control& control : design::kControls)
        sizes.push_back(control.font.pixelSize);
    return sizes;
}

bool IsTrueType(HDC dc, HFONT font) {
    const HGDIOBJ was = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, was);
    return (metrics.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
}

}  // namespace

std::wstring ConsoleCharacters() {
    std::wstring characters;
    auto add = [&](std::string_view utf8) {
        for (wchar_t c : Wide(utf8))
            if (characters.find(c) == std::wstring::npos) characters.push_back(c);
    };
    for (const design::Control& control : design::kControls) add(control.caption);
    add(design::kStatusBar.clockText);
    // The readout's and the clock's digits and the separators the regional
    // settings may give.
    add("0123456789.,:/-");
    // A blank has no glyph in some faces and is drawn as an advance alone.
    std::erase(characters, L' ');
    return characters;
}

bool FaceShows(HDC dc, std::wstring_view face, int pixelSize, std::wstring_view characters) {
    const HFONT font = MakeFont(face, pixelSize, DEFAULT_QUALITY);
    if (!font) return false;
    const HGDIOBJ was = SelectObject(dc, font);
    std::vector<WORD> glyphs(characters.size());
    const DWORD converted =
        GetGlyphIndicesW(dc, characters.data(), static_cast<int>(characters.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS);
    // The font must be out of the DC before it is deleted: GDI does not delete a selected font.
    SelectObject(dc, was);
    DeleteObject(font);
    if (converted == GDI_ERROR || converted != characters.size()) return false;
    for (WORD glyph : glyphs)
        if (glyph == 0xFFFF) return false;
    return true;
}

std::wstring ChooseFace(HDC dc, std::span<const std::wstring_view> faces,
                        std::wstring_view characters) {
    // `faces` must not be empty, since the fallback is its last element. One size that lacks a
    // glyph rules the face out, and the && then skips the tests of its remaining sizes.
    for (std::wstring_view face : faces) {
        bool shows = true;
        for (int size : CaptionSizes()) shows = shows && FaceShows(dc, face, size, characters);
        if (shows) return std::wstring(face);
    }
    return std::wstring(faces.back());
}

const std::wstring& ConsoleFace() {
    static const std::wstring face = [] {
        const HDC dc = GetDC(nullptr);
        std::wstring chosen = ChooseFace(dc, kConsoleFaces, ConsoleCharacters());
        ReleaseDC(nullptr, dc);
        return chosen;
    }();
    return face;
}

HFONT ConsoleFont(int pixelSize) {
    static std::map<int, HFONT> fonts;
    if (const auto found = fonts.find(pixelSize); found != fonts.end()) return found->second;
    HFONT font = MakeFont(ConsoleFace(), pixelSize, DEFAULT_QUALITY);
    const HDC dc = GetDC(nullptr);
    // The quality is fixed when a font is made, so a TrueType face is recognised from a first font
    // and made again with anti-aliasing; other faces keep the first one.
    if (IsTrueType(dc, font)) {
        DeleteObject(font);
        font = MakeFont(ConsoleFace(), pixelSize, ANTIALIASED_QUALITY);
    }
    ReleaseDC(nullptr, dc);
    fonts.emplace(pixelSize, font);
    return font;
}

}  // namespace win
