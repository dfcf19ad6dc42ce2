// The console's caption font: "MS Sans Serif", bold, at the design's pixel
// heights, or the first face of a fallback list that can show every
// character the console writes. A face that merely exists is not enough:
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

// Every character the console can write: the design's captions, the status
// bar's text, the readout's digits and separators.
std::wstring ConsoleCharacters();

// Whether the face, bold at `pixelSize`, has a glyph for every character.
bool FaceShows(HDC dc, std::wstring_view face, int pixelSize, std::wstring_view characters);

// The first of `faces` that shows every character at every caption size;
// the last face when none does.
std::wstring ChooseFace(HDC dc, std::span<const std::wstring_view> faces,
                        std::wstring_view characters);

// The console font at a pixel height, made once per size for the program's
// life.
HFONT ConsoleFont(int pixelSize);

// The face ConsoleFont uses.
const std::wstring& ConsoleFace();

}  // namespace win
