// The regional settings as the design reads them on Windows: each value
// from the user's default locale (GetLocaleInfoEx with
// LOCALE_NAME_USER_DEFAULT); where a value cannot be obtained, the
// weigher's fallback stands. The short date picture is taken unchanged:
// the picture language reads Windows' own patterns.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "sim/regional.h"

namespace win {

// One value of the user's locale; none when it cannot be obtained. The
// window reads through this, so that a test can stand in for the system.
using LocaleQuery = std::function<std::optional<std::wstring>(LCTYPE)>;

std::optional<std::wstring> UserLocaleValue(LCTYPE type);

sim::RegionalSettings ReadRegionalSettings(const LocaleQuery& query);

// Whether a WM_SETTINGCHANGE with this text announces new regional
// settings ("intl").
bool AnnouncesRegionalChange(const wchar_t* area);

}  // namespace win
