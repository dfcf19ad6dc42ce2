// The web core's exports (web/core/dozator_core.cpp) built for the host:
// settings and names as the page passes them, and commands by the names of
// their panels. The core is one weigher per process, so every test starts
// with new settings and a new weigher.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "web/core/dozator_core.h"

namespace {

// 2024-03-05, a Tuesday, 09:07:03.
void Create() { dz_create(2024, 3, 5, 2, 9, 7, 3, 0); }
void Tick() { dz_tick(2024, 3, 5, 2, 9, 7, 4, 0); }

// The date the clock shows after a tick, with names of every kind.
std::string DateShown() {
    Create();
    Tick();
    const std::string records = dz_records();
    const std::string from = "Сегодня : ";
    const std::size_t start = records.find(from);
    const std::size_t end = records.find("  Время", start);
    if (start == std::string::npos || end == std::string::npos) return "no date in " + records;
    return records.substr(start + from.size(), end - start - from.size());
}

// The names as one list, joined by U+001F.
std::string Joined(std::initializer_list<const char*> names) {
    std::string joined;
    bool first = true;
    for (const char* name : names) {
        if (!first) joined += '\x1f';
        joined += name;
        first = false;
    }
    return joined;
}

const char* const kNamesPattern = "ddd dddd MMM MMMM";

TEST(CoreExports, NamesOfEveryKindByTheirListsJoinedByTheUnitSeparator) {
    const std::string months12 =
        Joined({"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "m10", "m11", "m12"});
    const std::string days7 = Joined({"d0", "d1", "d2", "d3", "d4", "d5", "d6"});
    const struct {
        const char* kind;
        std::string names;
        const char* date;
    } cases[] = {
        {"ShortMonthNames", months12, "Tue Tuesday m3 March"},
        {"LongMonthNames", months12, "Tue Tuesday Mar m3"},
        {"ShortDayNames", days7, "d2 Tuesday Mar March"},
        {"LongDayNames", days7, "Tue d2 Mar March"},
        {"LongMonthNames", Joined({"январь", "февраль", "март"}), "Tue Tuesday Mar март"},
        // Entries past the last are ignored.
        {"LongDayNames", Joined({days7.c_str(), "d7", "d8"}), "Tue d2 Mar March"},
        {"ShortMonthNames", Joined({months12.c_str(), ""}), "Tue Tuesday m3 March"},
        // A missing or empty entry is not supplied: its fallback stands.
        {"ShortMonthNames", Joined({"m1", "m2"}), "Tue Tuesday Mar March"},
        {"ShortMonthNames", Joined({"m1", "m2", "", "m4"}), "Tue Tuesday Mar March"},
        {"LongDayNames", "", "Tue Tuesday Mar March"},
        {"LongDayNames", Joined({"", "", "", ""}), "Tue Tuesday Mar March"},
        // Kinds go by their exact names; another is ignored.
        {"shortMonthNames", months12, "Tue Tuesday Mar March"},
        {"MonthNames", months12, "Tue Tuesday Mar March"},
        {"ShortMonthNames ", months12, "Tue Tuesday Mar March"},
        {"", months12, "Tue Tuesday Mar March"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.names);
        dz_settings(".", kNamesPattern, "HH:mm:ss", "", "");
        dz_settings_names(c.kind, c.names.c_str());
        EXPECT_EQ(DateShown(), c.date);
    }
}

TEST(CoreExports, EachListOfNamesReplacesTheKindsListUntilTheNextSettings) {
    dz_settings(".", kNamesPattern, "HH:mm:ss", "", "");
    dz_settings_names("ShortMonthNames", Joined({"a", "b", "c"}).c_str());
    dz_settings_names("ShortDayNames", Joined({"su", "mo", "tu"}).c_str());
    dz_settings_names(nullptr, Joined({"x", "y", "z"}).c_str());
    EXPECT_EQ(DateShown(), "tu Tuesday c March");
    // A kind's second list replaces its first, other kinds stay.
    dz_settings_names("ShortMonthNames", "a");
    EXPECT_EQ(DateShown(), "tu Tuesday Mar March");
    dz_settings_names("ShortDayNames", nullptr);
    EXPECT_EQ(DateShown(), "Tue Tuesday Mar March");

    // dz_settings drops every value given before, names included.
    dz_settings_names("LongMonthNames", Joined({"a", "b", "c"}).c_str());
    dz_settings(",", kNamesPattern, "HH:mm:ss", "", "");
    EXPECT_EQ(DateShown(), "Tue Tuesday Mar March");
    EXPECT_NE(std::string(dz_records()).find(R"("WeightPanelCaption":"  10,0 кГ")"),
              std::string::npos);
    // ... and an empty (or missing) value is not supplied: its fallback stands.
    dz_settings("", "", "", nullptr, nullptr);
    Create();
    Tick();
    EXPECT_NE(std::string(dz_records()).find(R"("WeightPanelCaption":"  10.0 кГ")"),
              std::string::npos);
    EXPECT_NE(
        std::string(dz_records()).find(R"("ClockText":"  Сегодня : 3/5/24  Время :9:07:04 am")"),
        std::string::npos)
        << dz_records();
}

// The records without what the page is to show.
std::string RecordsOnly() {
    const std::string records = dz_records();
    return records.substr(0, records.find(R"(,"show":)"));
}

// What the page is to show after the last event.
std::string Shown() {
    const std::string records = dz_records();
    const std::size_t at = records.find(R"("show":)");
    return at == std::string::npos ? "no show in " + records : records.substr(at);
}

constexpr const char* kNothingShown = R"("show":{"changes":[],"telling":"none","told":""}})";

// A click by the panel's name, in a sequence that reaches every panel both
// enabled and disabled; names that are no panel's do nothing.
TEST(CoreExports, CommandsGoByTheirPanelsNames) {
    dz_settings("", "", "", "", "");
    Create();
    const struct {
        const char* name;
        const char* shows;  // a part of the records after it, or nullptr: nothing changed
    } steps[] = {
        {"StopPanel", nullptr},     // disabled
        {"OutBoltPanel", nullptr},  // disabled
        {"startingpanel", nullptr},
        {"StartingPanel ", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
        {"WeightPanel", nullptr},
        {"OpnBoltTopImage", nullptr},
        {"0", nullptr},
        {"StartingPanel", R"("StartingPanel":{"raised":false,"enabled":false})"},
        {"StartingPanel", nullptr},  // disabled now
        {"InBoltPanel", R"("InBoltPanel":{"raised":false,"enabled":false})"},
        {"InBoltPanel", nullptr},
        {"TaraPanel", nullptr},  // disabled while anything moves
        {"OutBoltPanel", R"("OutBoltPanel":{"raised":false,"enabled":false})"},
        {"StopPanel", R"("StopPanel":{"raised":false,"enabled":false})"},
        {"StopPanel", nullptr},
        {"TaraPanel", R"("Weight":0,"Announcement":"Весы оттарированы, 0.0 кГ")"},
    };
    std::string before = RecordsOnly();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name ? step.name : "(null)");
        dz_command(step.name);
        const std::string after = RecordsOnly();
        if (step.shows) {
            EXPECT_NE(after, before);
            EXPECT_NE(after.find(step.shows), std::string::npos) << after;
        } else {
            EXPECT_EQ(after, before);
            // ... and shows and tells nothing.
            EXPECT_EQ(Shown(), kNothingShown);
        }
        before = after;
    }
}

// The focused command goes in by its panel's name before each event; the
// presentation hands the focus on from it and tells the phrase with the move
// or on its own. (Which command comes next is the presenter's, tested in
// tests/present; this is the passing of it.)
TEST(CoreExports, FocusGoesInByNameAndComesBackShown) {
    dz_settings("", "", "", "", "");
    Create();
    // Created: every record is shown, no focus moves, nothing told.
    EXPECT_NE(Shown().find(R"({"change":"caption","control":"WeightPanel","text":"  10.0 кГ"})"),
              std::string::npos);
    EXPECT_EQ(Shown().find(R"("change":"focus")"), std::string::npos);
    const struct {
        const char* focused;
        const char* command;
        const char* shows;  // a part of what is to be shown
    } steps[] = {
        {"StartingPanel", "StartingPanel", R"({"change":"focus","control":"StopPanel"})"},
        {"StopPanel", "StopPanel",
         R"({"change":"focus","control":"TaraPanel"},{"change":"disable","control":"StopPanel"})"},
        {"TaraPanel", "TaraPanel", R"("telling":"notice","told":"Весы оттарированы, 0.0 кГ"})"},
        // A name that is no panel's is no focus: nothing is handed on.
        {"stoppanel", "StartingPanel", R"("telling":"none","told":""})"},
        {nullptr, "StopPanel", R"("telling":"notice","told":"Общий стоп, задвижки закрыты)"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command);
        dz_focus(step.focused);
        dz_command(step.command);
        EXPECT_NE(Shown().find(step.shows), std::string::npos) << Shown();
    }
    // The stop told with the focus move.
    dz_command("StartingPanel");
    dz_focus("StopPanel");
    dz_command("StopPanel");
    EXPECT_NE(Shown().find(R"("telling":"focus","told":"Общий стоп, задвижки закрыты)"),
              std::string::npos)
        << Shown();
    EXPECT_EQ(Shown().find(R"("change":"focus")"), Shown().rfind(R"("change":"focus")"));
    // The focus given counts for the next event only.
    dz_focus("StartingPanel");
    dz_command("StartingPanel");
    EXPECT_NE(Shown().find(R"({"change":"focus","control":"StopPanel"})"), std::string::npos);
    dz_command("InBoltPanel");  // ПУСК is still disabled, but no longer said focused
    EXPECT_EQ(Shown().find(R"("change":"focus")"), std::string::npos) << Shown();
}

}  // namespace
