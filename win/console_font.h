// The console's caption font: at 96 DPI "MS Sans Serif", bold, at the
// design's pixel heights, or the first face of a fallback list that can show
// every character the console writes; at any other DPI the first outline
// (TrueType) face of a second list, since "MS Sans Serif" is a bitmap face
// whose cells stop at 20 px and whose bold is lost at 144 DPI, where the
// Linux desktop's outline face stays bold at every scale. A face that merely exists is not enough:
// under a Western code page Wine's "MS Sans Serif" draws Cyrillic as black
// bars. TrueType faces are drawn anti-aliased (Liberation Sans Bold at 11 px
// without it strikes its zeros through).
#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <string_view>

namespace win {

// The faces tried, in order: the design's, then faces a Windows PC has,
// then the one the project installs on Linux.
inline constexpr std::wstring_view kConsoleFaces[] = {L"MS Sans Serif", L"Microsoft Sans Serif",
                                                      L"Tahoma", L"Arial", L"Liberation Sans"};

// The outline faces tried at any other DPI: the metric twin of the Linux
// desktop's face first, then the one the project installs on Linux, then
// faces every Windows PC has.
inline constexpr std::wstring_view kScalableFaces[] = {L"Arial", L"Liberation Sans", L"Tahoma",
                                                       L"Microsoft Sans Serif"};

// Whether the design's bitmap face list serves `dpi`: at 96 DPI only.
constexpr bool UsesDesignFaces(int dpi) { return dpi == 96; }

// Every character the console can write: the design's captions, the status
// bar's text, the readout's digits and separators.
std::wstring ConsoleCharacters();

// Whether the face, bold at `pixelSize`, has a glyph for every character
// and, when `outline` is asked, is drawn from outlines rather than bitmaps.
bool FaceShows(HDC dc, std::wstring_view face, int pixelSize, std::wstring_view characters,
               bool outline = false);

// The first of `faces` that shows every character at every caption size
// scaled to `dpi` (outline faces only unless the design's faces serve it);
// the last face when none does.
std::wstring ChooseFace(HDC dc, std::span<const std::wstring_view> faces,
                        std::wstring_view characters, int dpi = 96);

// The console font at a device pixel height for a window at `dpi`, made
// once per face and size for the program's life. The face is chosen per
// DPI, so a window moved to another DPI (WM_DPICHANGED) gets its face anew.
HFONT ConsoleFont(int pixelSize, int dpi);

// The face ConsoleFont uses at `dpi`.
const std::wstring& ConsoleFace(int dpi);

// The console's outline face whatever the DPI: the status bar writes a
// text that would be cut short in the design's bitmap face with it.
HFONT ScalableConsoleFont(int pixelSize);

}  // namespace win
