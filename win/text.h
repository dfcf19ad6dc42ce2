// UTF-8 (the design's and the weigher's texts) to UTF-16 (Win32's) and back.
#pragma once

#include <string>
#include <string_view>

namespace win {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

}  // namespace win
