#include "ui/regional_settings.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

namespace ui {

namespace {

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

bool IsCLocaleName(const QByteArray& name) {
    return name.isEmpty() || name == "C" || name == "POSIX" || name.startsWith("C.") ||
           name.startsWith("POSIX.");
}

bool IsFieldLetter(QChar c) { return c.isLetter() && c.unicode() < 128; }

// The text between the end of the first run of `from` letters and the next
// field letter, e.g. "." in "dd.MM.yyyy" or ":" in "HH:mm:ss".
QString TextAfterField(const QString& format, const QString& fieldLetters) {
    qsizetype i = 0;
    while (i < format.size() && !fieldLetters.contains(format[i])) ++i;
    if (i == format.size()) return {};
    const QChar field = format[i];
    while (i < format.size() && format[i] == field) ++i;
    const qsizetype start = i;
    while (i < format.size() && !IsFieldLetter(format[i]) && format[i] != u'\'') ++i;
    return format.mid(start, i - start);
}

std::string SeparatorOr(const QString& separator, std::string_view fallback) {
    return sim::SingleCharacterOr(Utf8(separator), fallback);
}

void ReadTimeSettings(const QLocale& locale, sim::RegionalSettings& settings) {
    const sim::RegionalSettings defaults;

    const QString date = locale.dateFormat(QLocale::ShortFormat);
    settings.ShortDateFormat = Utf8(date);
    settings.DateSeparator = SeparatorOr(TextAfterField(date, "dMy"), defaults.DateSeparator);

    // The long time format gives the clock's conventions, not its picture.
    const QString time = locale.timeFormat(QLocale::LongFormat);
    const QString hourToMinute = TextAfterField(time, "hH");
    const QString minuteToSecond = TextAfterField(time, "m");
    settings.TimeSeparator = hourToMinute == minuteToSecond
                                 ? SeparatorOr(hourToMinute, defaults.TimeSeparator)
                                 : defaults.TimeSeparator;
    const qsizetype hour = time.indexOf(QRegularExpression("[hH]"));
    const qsizetype designator = time.indexOf(QRegularExpression("[aA][pP]?"));
    settings.TwentyFourHour = designator < 0;
    settings.TimeLeadingZero = hour >= 0 && hour + 1 < time.size() && time[hour + 1] == time[hour];
    settings.DesignatorFirst = designator >= 0 && hour >= 0 && designator < hour;
    if (!locale.amText().isEmpty()) settings.TimeAMString = Utf8(locale.amText());
    if (!locale.pmText().isEmpty()) settings.TimePMString = Utf8(locale.pmText());

    for (int month = 1; month <= 12; ++month) {
        const auto i = static_cast<std::size_t>(month - 1);
        settings.ShortMonthNames[i] = Utf8(locale.standaloneMonthName(month, QLocale::ShortFormat));
        settings.LongMonthNames[i] = Utf8(locale.standaloneMonthName(month, QLocale::LongFormat));
    }
    for (int day = 1; day <= 7; ++day) {  // Qt counts Monday as 1, the clock Sunday as 0
        const auto i = static_cast<std::size_t>(day % 7);
        settings.ShortDayNames[i] = Utf8(locale.standaloneDayName(day, QLocale::ShortFormat));
        settings.LongDayNames[i] = Utf8(locale.standaloneDayName(day, QLocale::LongFormat));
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
    sim::RegionalSettings settings;
    if (numeric) {
        settings.DecimalSeparator = SeparatorOr(numeric->decimalPoint(), settings.DecimalSeparator);
    }
    if (time) ReadTimeSettings(*time, settings);
    return settings;
}

// QLocale::system() reads the environment once per process and keeps it,
// so a locale change would go unseen; the locales are therefore built from
// the same variables each time.
sim::RegionalSettings ReadRegionalSettings() {
    return SettingsFromLocales(LocaleForCategory("LC_NUMERIC"), LocaleForCategory("LC_TIME"));
}

}  // namespace ui
