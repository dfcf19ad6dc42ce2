#include "win/console_font.h"

#include <map>
#include <utility>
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

// The pixel heights the console's captions use at `dpi`.
std::vector<int> CaptionSizes(int dpi) {
    std::vector<int> sizes{design::kWindow.font.pixelSize, design::kStatusBar.font.pixelSize};
    for (const design::Control& control : design::kControls)
        sizes.push_back(control.font.pixelSize);
    for (int& size : sizes) size = MulDiv(size, dpi, USER_DEFAULT_SCREEN_DPI);
    return sizes;
}

// Whether the selected font is the face asked for, drawn from outlines: a
// bitmap face has no outline to give, and a missing face is stood in for
// by another of another name.
bool DrawsFromOutlines(HDC dc, std::wstring_view face, wchar_t sample) {
    wchar_t name[LF_FACESIZE] = L"";
    GetTextFaceW(dc, LF_FACESIZE, name);
    if (CompareStringOrdinal(name, -1, face.data(), static_cast<int>(face.size()), TRUE) !=
        CSTR_EQUAL)
        return false;
    GLYPHMETRICS metrics{};
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    return GetGlyphOutlineW(dc, sample, GGO_NATIVE, &metrics, 0, nullptr, &identity) != GDI_ERROR;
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

bool FaceShows(HDC dc, std::wstring_view face, int pixelSize, std::wstring_view characters,
               bool outline) {
    if (characters.empty()) return false;
    const HFONT font = MakeFont(face, pixelSize, DEFAULT_QUALITY);
    if (!font) return false;
    const HGDIOBJ was = SelectObject(dc, font);
    std::vector<WORD> glyphs(characters.size());
    const DWORD converted =
        GetGlyphIndicesW(dc, characters.data(), static_cast<int>(characters.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS);
    const bool drawable = !outline || DrawsFromOutlines(dc, face, characters.front());
    SelectObject(dc, was);
    DeleteObject(font);
    if (!drawable || converted == GDI_ERROR || converted != characters.size()) return false;
    for (WORD glyph : glyphs)
        if (glyph == 0xFFFF) return false;
    return true;
}

std::wstring ChooseFace(HDC dc, std::span<const std::wstring_view> faces,
                        std::wstring_view characters, int dpi) {
    const bool outline = !UsesDesignFaces(dpi);
    for (std::wstring_view face : faces) {
        bool shows = true;
        for (int size : CaptionSizes(dpi))
            shows = shows && FaceShows(dc, face, size, characters, outline);
        if (shows) return std::wstring(face);
    }
    return std::wstring(faces.back());
}

const std::wstring& ConsoleFace(int dpi) {
    // One face for the design's DPI, one for every other: an outline face
    // shows alike at every size.
    static std::map<bool, std::wstring> chosen;
    const bool design = UsesDesignFaces(dpi);
    if (const auto found = chosen.find(design); found != chosen.end()) return found->second;
    const HDC dc = GetDC(nullptr);
    std::wstring face = design ? ChooseFace(dc, kConsoleFaces, ConsoleCharacters(), dpi)
                               : ChooseFace(dc, kScalableFaces, ConsoleCharacters(), dpi);
    ReleaseDC(nullptr, dc);
    return chosen.emplace(design, std::move(face)).first->second;
}

namespace {

HFONT FontOfFace(const std::wstring& face, int pixelSize) {
    static std::map<std::pair<std::wstring, int>, HFONT> fonts;
    const auto key = std::make_pair(face, pixelSize);
    if (const auto found = fonts.find(key); found != fonts.end()) return found->second;
    HFONT font = MakeFont(face, pixelSize, DEFAULT_QUALITY);
    const HDC dc = GetDC(nullptr);
    if (IsTrueType(dc, font)) {
        DeleteObject(font);
        font = MakeFont(face, pixelSize, ANTIALIASED_QUALITY);
    }
    ReleaseDC(nullptr, dc);
    fonts.emplace(key, font);
    return font;
}

}  // namespace

HFONT ConsoleFont(int pixelSize, int dpi) { return FontOfFace(ConsoleFace(dpi), pixelSize); }

HFONT ScalableConsoleFont(int pixelSize) {
    // Any DPI but the design's picks the outline face.
    return FontOfFace(ConsoleFace(2 * USER_DEFAULT_SCREEN_DPI), pixelSize);
}

}  // namespace win
