// The records as one line of JSON: the form the web page reads and the
// equivalence test compares.
#include "web/core/records_json.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "sim/weigher.h"

namespace web_core {
namespace {

using namespace sim;

TEST(JsonString, EscapesWhatJsonRequiresAndKeepsUtf8) {
    const struct {
        std::string text;
        const char* expected;
    } cases[] = {
        {"", R"("")"},
        {"  10.0 кГ", "\"  10.0 кГ\""},
        {"a\"b\\c/d", R"("a\"b\\c/d")"},
        {"\n\t\r", R"("\n\t\r")"},
        {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
        {"\x7f", "\"\x7f\""},
        {"€😀٫", "\"€😀٫\""},
        // Bytes that are no UTF-8 become U+FFFD, one each.
        {"a\xff"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},
        {"\xd0", "\"\xEF\xBF\xBD\""},                                                  // cut short
        {"\xc0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                                  // overlong
        {"\xed\xa0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // surrogate
        {"\xf4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // > U+10FFFF
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(JsonString(c.text), c.expected);
    }
}

TEST(RecordsJson, DesignStateAndCreatedWeigher) {
    Weigher w;
    EXPECT_EQ(RecordsJson(w),
              R"({"WeightPanelCaption":"0.0 кГ","WeightPanelTop":310,"CmpntShapeHeight":3,)"
              R"("CmpntShapeTop":300,"ClockText":"   00:00:00",)"
              R"("commands":{"StartingPanel":{"raised":true,"enabled":true},)"
              R"("StopPanel":{"raised":false,"enabled":false},)"
              R"("TaraPanel":{"raised":true,"enabled":true},)"
              R"("InBoltPanel":{"raised":true,"enabled":true},)"
              R"("OutBoltPanel":{"raised":false,"enabled":false}},)"
              R"("visible":{"OpnBoltTopImage":false,"ClsBoltTopImage":true,)"
              R"("OpnBoltBotImage":false,"ClsBoltBotImage":true},)"
              R"("Dosing":false,"Discharging":false,"Weight":0,"Announcement":""})");

    FormCreate(w, {2024, 3, 5, 2, 9, 7, 3, 0}, RegionalSettings{});
    EXPECT_EQ(RecordsJson(w),
              R"({"WeightPanelCaption":"  10.0 кГ","WeightPanelTop":307,"CmpntShapeHeight":3,)"
              R"("CmpntShapeTop":299,"ClockText":"   00:00:00",)"
              R"("commands":{"StartingPanel":{"raised":true,"enabled":true},)"
              R"("StopPanel":{"raised":false,"enabled":false},)"
              R"("TaraPanel":{"raised":true,"enabled":true},)"
              R"("InBoltPanel":{"raised":true,"enabled":true},)"
              R"("OutBoltPanel":{"raised":false,"enabled":false}},)"
              R"("visible":{"OpnBoltTopImage":false,"ClsBoltTopImage":true,)"
              R"("OpnBoltBotImage":false,"ClsBoltBotImage":true},)"
              R"("Dosing":false,"Discharging":false,"Weight":10,"Announcement":""})");
}

TEST(RecordsJson, EveryRecordChangeShows) {
    RegionalSettings settings;
    settings.TimeAMString = "a\"m";  // reaches the clock text
    Weigher w;
    FormCreate(w, {2024, 3, 5, 2, 9, 7, 3, 0}, settings);
    StartingPanelClick(w);
    InBoltPanelClick(w);
    w.Weight = 1000;
    TimerTimer(w, {2024, 3, 5, 2, 9, 7, 4, 0}, settings);
    // 1050 clamped to 1000, then 65 discharged.
    EXPECT_EQ(RecordsJson(w),
              R"({"WeightPanelCaption":" 935.0 кГ","WeightPanelTop":85,"CmpntShapeHeight":225,)"
              R"("CmpntShapeTop":77,"ClockText":"  Сегодня : 3/5/24  Время :9:07:04 a\"m",)"
              R"("commands":{"StartingPanel":{"raised":false,"enabled":false},)"
              R"("StopPanel":{"raised":true,"enabled":true},)"
              R"("TaraPanel":{"raised":false,"enabled":false},)"
              R"("InBoltPanel":{"raised":false,"enabled":false},)"
              R"("OutBoltPanel":{"raised":true,"enabled":true}},)"
              R"("visible":{"OpnBoltTopImage":false,"ClsBoltTopImage":true,)"
              R"("OpnBoltBotImage":true,"ClsBoltBotImage":false},)"
              R"("Dosing":false,"Discharging":true,"Weight":935,)"
              R"("Announcement":"Доза набрана, верхняя задвижка закрыта, 935.0 кГ"})");
}

// Each panel and picture under its control's name: the one record made to
// differ from the others shows under that name and nowhere else.
TEST(RecordsJson, EachRecordUnderItsControlsName) {
    const struct {
        const char* name;
        PanelRecord DisplayRecords::*record;
    } panels[] = {
        {"StartingPanel", &DisplayRecords::StartingPanel},
        {"StopPanel", &DisplayRecords::StopPanel},
        {"TaraPanel", &DisplayRecords::TaraPanel},
        {"InBoltPanel", &DisplayRecords::InBoltPanel},
        {"OutBoltPanel", &DisplayRecords::OutBoltPanel},
    };
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.name);
        Weigher w;
        for (const auto& other : panels) w.Display.*other.record = {Bevel::Raised, true};
        w.Display.*panel.record = {Bevel::Lowered, false};
        const std::string json = RecordsJson(w);
        const std::string odd = R"({"raised":false,"enabled":false})";
        EXPECT_NE(json.find(R"("commands":{)"), std::string::npos);
        EXPECT_NE(json.find('"' + std::string(panel.name) + "\":" + odd), std::string::npos)
            << json;
        EXPECT_EQ(json.find(odd), json.rfind(odd)) << json;
    }

    const struct {
        const char* name;
        bool DisplayRecords::*visible;
    } pictures[] = {
        {"OpnBoltTopImage", &DisplayRecords::OpnBoltTopImageVisible},
        {"ClsBoltTopImage", &DisplayRecords::ClsBoltTopImageVisible},
        {"OpnBoltBotImage", &DisplayRecords::OpnBoltBotImageVisible},
        {"ClsBoltBotImage", &DisplayRecords::ClsBoltBotImageVisible},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        Weigher w;
        for (const auto& other : pictures) w.Display.*other.visible = false;
        w.Display.*picture.visible = true;
        const std::string json = RecordsJson(w);
        const std::size_t visible = json.find(R"("visible":{)");
        ASSERT_NE(visible, std::string::npos) << json;
        const std::string_view object(json.c_str() + visible, json.find('}', visible) - visible);
        EXPECT_NE(object.find('"' + std::string(picture.name) + "\":true"), std::string::npos)
            << json;
        EXPECT_EQ(object.find("true"), object.rfind("true")) << json;
    }
}

TEST(CommandNamed, TheFivePanelsByTheirControlsNamesOnly) {
    const struct {
        std::string_view name;
        std::optional<Command> command;
    } cases[] = {
        {"StartingPanel", Command::Start},
        {"StopPanel", Command::Stop},
        {"TaraPanel", Command::Tare},
        {"InBoltPanel", Command::Open},
        {"OutBoltPanel", Command::Close},
        {"", std::nullopt},
        {"startingpanel", std::nullopt},
        {"StartingPanel ", std::nullopt},
        {"Starting", std::nullopt},
        {"StartingPanelX", std::nullopt},
        {"WeightPanel", std::nullopt},      // a control, not a command
        {"OpnBoltTopImage", std::nullopt},  // a picture
        {"0", std::nullopt},
        {std::string_view("StopPanel\0", 10), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(CommandNamed(c.name), c.command);
    }
}

// What the page is to show, after the records: each kind of change in its
// form, in the presentation's order, and how the phrase is told.
TEST(RecordsJson, PresentationFollowsTheRecords) {
    using present::Change;
    using What = Change::What;
    Weigher w;
    present::Presentation shown;
    EXPECT_NE(RecordsJson(w, &shown).find(
                  R"("Announcement":"","show":{"changes":[],"telling":"none","told":""}})"),
              std::string::npos);
    shown.changes = {
        Change::Caption(present::ControlIndex("WeightPanel"), "  60.0 \"кГ\""),
        Change::Place(present::ControlIndex("CmpntShape"), {18, 287, 183, 15}),
        Change::Clock("   09:07:04"),
        Change::BevelOf(present::ControlOf(Command::Start), design::Bevel::Lowered),
        Change::Of(What::Enable, present::ControlOf(Command::Stop)),
        Change::Focus(Command::Stop),
        Change::Focus(std::nullopt),
        Change::Of(What::Disable, present::ControlOf(Command::Start)),
        Change::Visible(present::ControlIndex("OpnBoltTopImage"), true),
    };
    shown.phrase = "Общий стоп";
    shown.telling = present::Telling::WithFocus;
    const std::string json = RecordsJson(w, &shown);
    EXPECT_EQ(
        json.substr(json.find(R"("show":)")),
        R"("show":{"changes":[)"
        R"({"change":"caption","control":"WeightPanel","text":"  60.0 \"кГ\""},)"
        R"({"change":"place","control":"CmpntShape","left":18,"top":287,"width":183,"height":15},)"
        R"({"change":"clock","text":"   09:07:04"},)"
        R"({"change":"bevel","control":"StartingPanel","raised":false},)"
        R"({"change":"enable","control":"StopPanel"},)"
        R"({"change":"focus","control":"StopPanel"},)"
        R"({"change":"focus","control":null},)"
        R"({"change":"disable","control":"StartingPanel"},)"
        R"({"change":"visible","control":"OpnBoltTopImage","visible":true}],)"
        R"("telling":"focus","told":"Общий стоп"}})");
    shown.telling = present::Telling::Notice;
    EXPECT_NE(RecordsJson(w, &shown).find(R"("telling":"notice")"), std::string::npos);
}

}  // namespace
}  // namespace web_core
