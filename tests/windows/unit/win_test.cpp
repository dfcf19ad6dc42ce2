// The Windows edition's own pieces, under Wine: the start-up show rule, the
// regional settings reader against a stand-in locale, the keys that give a
// command and the choice of the caption face.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <memory>

#include "sim/console_model.h"
#include "sim/regional.h"
#include "win/command.h"
#include "win/console_font.h"
#include "win/frm_main.h"
#include "win/regional_settings.h"
#include "win/text.h"

namespace {

TEST(StartupShow, OnlyMaximisedAndMinimisedWithoutActivationAreHonoured) {
    const struct {
        int requested;
        int shown;
    } cases[] = {
        {SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED},
        {SW_SHOWMINNOACTIVE, SW_SHOWMINNOACTIVE},
        {SW_SHOWMINIMIZED, SW_SHOWNORMAL},
        {SW_MINIMIZE, SW_SHOWNORMAL},
        {SW_HIDE, SW_SHOWNORMAL},
        {SW_SHOWNOACTIVATE, SW_SHOWNORMAL},
        {SW_SHOWDEFAULT, SW_SHOWNORMAL},
        {SW_SHOWNORMAL, SW_SHOWNORMAL},
        {SW_RESTORE, SW_SHOWNORMAL},
        {SW_SHOWNA, SW_SHOWNORMAL},
        {SW_FORCEMINIMIZE, SW_SHOWNORMAL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win::StartupShowCommand(c.requested), c.shown) << c.requested;
}

TEST(CommandKeys, SpaceAndEnterOncePerPressWithoutModifiers) {
    constexpr LPARAM kFirst = 1;
    constexpr LPARAM kRepeat = 1 | (LPARAM{1} << 30);
    constexpr LPARAM kKeypad = 1 | (LPARAM{1} << 24);  // the extended-key bit
    EXPECT_TRUE(win::Command::GivesCommand(VK_SPACE, kFirst, false));
    EXPECT_TRUE(win::Command::GivesCommand(VK_RETURN, kFirst, false));
    EXPECT_TRUE(win::Command::GivesCommand(VK_RETURN, kKeypad, false));
    EXPECT_FALSE(win::Command::GivesCommand(VK_SPACE, kRepeat, false));
    EXPECT_FALSE(win::Command::GivesCommand(VK_RETURN, kRepeat, false));
    EXPECT_FALSE(win::Command::GivesCommand(VK_SPACE, kFirst, true));
    EXPECT_FALSE(win::Command::GivesCommand(VK_RETURN, kFirst, true));
    for (WPARAM key : {WPARAM{VK_ESCAPE}, WPARAM{VK_LEFT}, WPARAM{VK_RIGHT}, WPARAM{VK_UP},
                       WPARAM{VK_DOWN}, WPARAM{VK_TAB}, WPARAM{'A'}})
        EXPECT_FALSE(win::Command::GivesCommand(key, kFirst, false)) << key;
}

// A locale that answers from a table; a type missing from it cannot be
// obtained.
win::LocaleQuery TableLocale(std::map<LCTYPE, std::wstring> values) {
    return [values](LCTYPE type) -> std::optional<std::wstring> {
        if (const auto found = values.find(type); found != values.end()) return found->second;
        return std::nullopt;
    };
}

std::map<LCTYPE, std::wstring> Russian() {
    std::map<LCTYPE, std::wstring> values{
        {LOCALE_SDECIMAL, L","},      {LOCALE_SDATE, L"."},
        {LOCALE_STIME, L":"},         {LOCALE_SSHORTDATE, L"dd.MM.yyyy"},
        {LOCALE_ITLZERO, L"0"},       {LOCALE_ITIME, L"1"},
        {LOCALE_ITIMEMARKPOSN, L"0"}, {LOCALE_S1159, L""},
        {LOCALE_S2359, L""},
    };
    const wchar_t* longMonths[] = {L"Январь",   L"Февраль", L"Март",   L"Апрель",
                                   L"Май",      L"Июнь",    L"Июль",   L"Август",
                                   L"Сентябрь", L"Октябрь", L"Ноябрь", L"Декабрь"};
    const wchar_t* longDays[] = {L"понедельник", L"вторник", L"среда",      L"четверг",
                                 L"пятница",     L"суббота", L"воскресенье"};
    for (LCTYPE i = 0; i < 12; ++i) values[LOCALE_SMONTHNAME1 + i] = longMonths[i];
    for (LCTYPE i = 0; i < 7; ++i) values[LOCALE_SDAYNAME1 + i] = longDays[i];
    return values;
}

TEST(RegionalSettingsReader, TakesEveryValueTheLocaleGives) {
    const sim::RegionalSettings s = win::ReadRegionalSettings(TableLocale(Russian()));
    EXPECT_EQ(s.DecimalSeparator, ",");
    EXPECT_EQ(s.DateSeparator, ".");
    EXPECT_EQ(s.ShortDateFormat, "dd.MM.yyyy");
    EXPECT_TRUE(s.TwentyFourHour);
    EXPECT_FALSE(s.TimeLeadingZero);
    EXPECT_EQ(s.LongMonthNames[0], "Январь");
    // Windows counts from Monday, the clock from Sunday.
    EXPECT_EQ(s.LongDayNames[0], "воскресенье");
    EXPECT_EQ(s.LongDayNames[1], "понедельник");
    EXPECT_EQ(s.LongDayNames[6], "суббота");
    const sim::LocalTime time{2026, 12, 16, 3, 9, 7, 3, 0};
    EXPECT_EQ(sim::ClockText(time, s), "  Сегодня : 16.12.2026  Время :9:07:03");
    EXPECT_EQ(sim::FormatWeight(12.5, s), "  12,5 кГ");
}

TEST(RegionalSettingsReader, FallbacksWhereAValueCannotBeObtainedOrUsed) {
    const sim::RegionalSettings fallback;
    EXPECT_EQ(win::ReadRegionalSettings(TableLocale({})), fallback);
    auto values = Russian();
    values[LOCALE_SDECIMAL] = L"";    // no character
    values[LOCALE_SDATE] = L". ";     // two characters
    values[LOCALE_ITIME] = L"2";      // no such flag
    values.erase(LOCALE_SSHORTDATE);  // not obtained
    const sim::RegionalSettings s = win::ReadRegionalSettings(TableLocale(values));
    EXPECT_EQ(s.DecimalSeparator, fallback.DecimalSeparator);
    EXPECT_EQ(s.DateSeparator, fallback.DateSeparator);
    EXPECT_EQ(s.TwentyFourHour, fallback.TwentyFourHour);
    EXPECT_EQ(s.ShortDateFormat, fallback.ShortDateFormat);
}

TEST(RegionalSettingsReader, TwelveHourClockWithTheDesignatorFirst) {
    auto values = Russian();
    values[LOCALE_ITIME] = L"0";
    values[LOCALE_ITLZERO] = L"1";
    values[LOCALE_ITIMEMARKPOSN] = L"1";
    values[LOCALE_S1159] = L"AM";
    values[LOCALE_S2359] = L"PM";
    const sim::RegionalSettings s = win::ReadRegionalSettings(TableLocale(values));
    const sim::LocalTime time{2026, 12, 16, 3, 15, 7, 3, 0};
    EXPECT_EQ(sim::FormatLongTime(time, s), "PM 03:07:03");
}

TEST(RegionalSettingsReader, ChangeBroadcastIsIntl) {
    EXPECT_TRUE(win::AnnouncesRegionalChange(L"intl"));
    EXPECT_TRUE(win::AnnouncesRegionalChange(L"Intl"));
    EXPECT_FALSE(win::AnnouncesRegionalChange(L"Environment"));
    EXPECT_FALSE(win::AnnouncesRegionalChange(nullptr));
}

TEST(ConsoleFont, EveryCaptionCharacterIsChecked) {
    const std::wstring characters = win::ConsoleCharacters();
    for (wchar_t c : std::wstring(L"ПУСКТОРАЗЫЬкГ0123456789.,:"))
        EXPECT_NE(characters.find(c), std::wstring::npos) << static_cast<int>(c);
    EXPECT_EQ(characters.find(L' '), std::wstring::npos);
}

TEST(ConsoleFont, AFaceWithoutCyrillicIsPassedOver) {
    const HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    const std::wstring characters = win::ConsoleCharacters();
    EXPECT_FALSE(win::FaceShows(dc, L"Marlett", 11, characters));
    EXPECT_TRUE(win::FaceShows(dc, L"Liberation Sans", 11, characters));
    const std::wstring_view faces[] = {L"Marlett", L"Liberation Sans"};
    EXPECT_EQ(win::ChooseFace(dc, faces, characters), L"Liberation Sans");
    ReleaseDC(nullptr, dc);
}

}  // namespace

namespace {

// The clock and the readout under the user's locale, which Wine takes from
// LC_ALL: the case names the locale the run was given.
TEST(SystemLocale, ClockAndReadoutFollowTheUserLocale) {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    ASSERT_GT(GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH), 0);
    wchar_t expected[LOCALE_NAME_MAX_LENGTH] = {};
    ASSERT_GT(GetEnvironmentVariableW(L"DOZATOR_EXPECTED_LOCALE", expected, LOCALE_NAME_MAX_LENGTH),
              0u)
        << "the run names no locale";
    ASSERT_STREQ(name, expected);

    const struct {
        const wchar_t* locale;
        const char* clock;
        const char* weight;
    } cases[] = {
        {L"ru-RU", "  Сегодня : 16.12.2026  Время :15:07:03", "1000,0 кГ"},
        {L"en-US", "  Сегодня : 12/16/2026  Время :3:07:03 PM", "1000.0 кГ"},
        {L"de-DE", "  Сегодня : 16.12.2026  Время :15:07:03", "1000,0 кГ"},
    };
    const sim::RegionalSettings s = win::ReadRegionalSettings(win::UserLocaleValue);
    const sim::LocalTime time{2026, 12, 16, 3, 15, 7, 3, 0};
    bool known = false;
    for (const auto& c : cases) {
        if (std::wstring_view(c.locale) != name) continue;
        known = true;
        EXPECT_EQ(sim::ClockText(time, s), c.clock);
        EXPECT_EQ(sim::FormatWeight(1000.0, s), c.weight);
    }
    EXPECT_TRUE(known) << "no expectation for this locale";
}

// The window reads the settings again when the system announces a change
// ("intl") or the taskbar is re-created, and only then. Wine keeps each
// regional value once read for the process's life, so the change comes
// from a stand-in locale here; on Windows SetLocaleInfoW and the broadcast
// do the same.
TEST(SettingsChange, TheWindowReadsTheSettingsAgain) {
    auto values = std::make_shared<std::map<LCTYPE, std::wstring>>(Russian());
    const win::LocaleQuery locale = [values](LCTYPE type) -> std::optional<std::wstring> {
        if (const auto found = values->find(type); found != values->end()) return found->second;
        return std::nullopt;
    };
    win::TFrmMain window([] { return sim::LocalTime{2026, 12, 16, 3, 15, 7, 3, 0}; }, locale);
    ASSERT_NE(window.hwnd(), nullptr);
    EXPECT_EQ(window.settings().DecimalSeparator, ",");

    (*values)[LOCALE_SDECIMAL] = L".";
    SendMessageW(window.hwnd(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"));
    EXPECT_EQ(window.settings().DecimalSeparator, ",") << "read again for another area";
    SendMessageW(window.hwnd(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    EXPECT_EQ(window.settings().DecimalSeparator, ".");
    window.TimerTimer();
    EXPECT_EQ(window.weigher().Display.WeightPanelCaption, "  10.0 кГ");

    (*values)[LOCALE_SDECIMAL] = L",";
    SendMessageW(window.hwnd(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_EQ(window.settings().DecimalSeparator, ",");
}

// A model that holds the console still: it counts the ticks it is given
// and runs no rule.
class StillConsole : public sim::ConsoleModel {
public:
    int ticks = 0;
    void Tick(sim::Weigher&, const sim::LocalTime&, const sim::RegionalSettings&) override {
        ++ticks;
    }
};

// The window's ticks go to the model it is given, on the weigher it shows;
// the plain model gives the designed rules back.
TEST(ConsoleModel, TheWindowsTicksGoToItsModel) {
    win::TFrmMain window([] { return sim::LocalTime{2026, 12, 16, 3, 15, 7, 3, 0}; },
                         TableLocale(Russian()));
    ASSERT_NE(window.hwnd(), nullptr);
    sim::Weigher dosing = window.weigher();
    ASSERT_TRUE(sim::ClickPanel(dosing, sim::Command::Start, window.settings()));
    window.SetWeigher(dosing);
    ASSERT_TRUE(window.weigher().Dosing);
    const double weight = window.weigher().Weight;

    StillConsole still;
    window.SetModel(still);
    window.TimerTimer();
    EXPECT_EQ(still.ticks, 1);
    EXPECT_EQ(window.weigher().Weight, weight) << "the designed tick ran beside the model";

    window.SetModel(sim::PlainRules());
    window.TimerTimer();
    EXPECT_EQ(still.ticks, 1);
    EXPECT_GT(window.weigher().Weight, weight) << "the designed rules did not come back";
}

}  // namespace
