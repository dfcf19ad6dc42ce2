#include "ui/regional_settings.h"

#include <QByteArray>
#include <QString>

namespace ui {

namespace {

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

bool IsCLocaleName(const QByteArray& name) {
    return name.isEmpty() || name == "C" || name == "POSIX" || name.startsWith("C.") ||
           name.startsWith("POSIX.");
}

// The raw values of the time category: its patterns, designators and the
// standalone (nominative) month and day names.
void ReadTimeValues(const QLocale& locale, sim::LocaleValues& values) {
    values.ShortDatePattern = Utf8(locale.dateFormat(QLocale::ShortFormat));
    values.LongTimePattern = Utf8(locale.timeFormat(QLocale::LongFormat));
    values.AMText = Utf8(locale.amText());
    values.PMText = Utf8(locale.pmText());
    for (int month = 1; month <= 12; ++month) {
        const auto i = static_cast<std::size_t>(month - 1);
        values.ShortMonthNames[i] = Utf8(locale.standaloneMonthName(month, QLocale::ShortFormat));
        values.LongMonthNames[i] = Utf8(locale.standaloneMonthName(month, QLocale::LongFormat));
    }
    for (int day = 1; day <= 7; ++day) {  // Qt counts Monday as 1, the clock Sunday as 0
        const auto i = static_cast<std::size_t>(day % 7);
        values.ShortDayNames[i] = Utf8(locale.standaloneDayName(day, QLocale::ShortFormat));
        values.LongDayNames[i] = Utf8(locale.standaloneDayName(day, QLocale::LongFormat));
    }
}

}  // namespace

std::optional<QLocale> LocaleForCategory(const char* category) {
    QByteArray name = qgetenv("LC_ALL");
    if (name.isEmpty()) name = qgetenv(category);
    if (name.isEmpty()) name = qgetenv("LANG");
    if (IsCLocaleName(name)) return std::nullopt;
    QLocale locale(QString::fromLocal8Bit(name));
    if (locale.language() == QLocale::C) return std::nullopt;  // a name Qt does not know
    return locale;
}

sim::RegionalSettings SettingsFromLocales(const std::optional<QLocale>& numeric,
                                          const std::optional<QLocale>& time) {
    sim::LocaleValues values;
    if (numeric) values.DecimalSeparator = Utf8(numeric->decimalPoint());
    if (time) ReadTimeValues(*time, values);
    return sim::SettingsFromLocaleValues(values);
}

// QLocale::system() reads the environment once per process and keeps it,
// so a locale change would go unseen; the locales are therefore built from
// the same variables each time.
sim::RegionalSettings ReadRegionalSettings() {
    return SettingsFromLocales(LocaleForCategory("LC_NUMERIC"), LocaleForCategory("LC_TIME"));
}

}  // namespace ui
