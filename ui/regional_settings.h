// The user's regional settings, read from the environment the way the
// system locale is (LC_ALL over LC_NUMERIC / LC_TIME over LANG).
#pragma once

#include <QLocale>
#include <optional>

#include "sim/locale_rules.h"
#include "sim/regional.h"

namespace ui {

// The locale that names the user's settings for one category
// ("LC_NUMERIC" or "LC_TIME"), or nothing when the environment names none
// or only the C / POSIX locale.
std::optional<QLocale> LocaleForCategory(const char* category);

// Settings from the given locales by the shared rules of
// sim::SettingsFromLocaleValues; a missing locale leaves its defaults.
sim::RegionalSettings SettingsFromLocales(const std::optional<QLocale>& numeric,
                                          const std::optional<QLocale>& time);

// Reads the settings now; called at start-up and on every locale change.
sim::RegionalSettings ReadRegionalSettings();

}  // namespace ui
