// The records as one line of JSON: the form the web page reads and the
// equivalence test compares.
#include "web/core/records_json.h"

#include <gtest/gtest.h>

#include <string>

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
              R"("StartingPanel":{"raised":true,"enabled":true},)"
              R"("StopPanel":{"raised":false,"enabled":false},)"
              R"("TaraPanel":{"raised":true,"enabled":true},)"
              R"("InBoltPanel":{"raised":true,"enabled":true},)"
              R"("OutBoltPanel":{"raised":false,"enabled":false},)"
              R"("OpnBoltTopImageVisible":false,"ClsBoltTopImageVisible":true,)"
              R"("OpnBoltBotImageVisible":false,"ClsBoltBotImageVisible":true,)"
              R"("Dosing":false,"Discharging":false,"Weight":0})");

    FormCreate(w, {2024, 3, 5, 2, 9, 7, 3, 0}, RegionalSettings{});
    EXPECT_EQ(RecordsJson(w),
              R"({"WeightPanelCaption":"  10.0 кГ","WeightPanelTop":307,"CmpntShapeHeight":3,)"
              R"("CmpntShapeTop":299,"ClockText":"   00:00:00",)"
              R"("StartingPanel":{"raised":true,"enabled":true},)"
              R"("StopPanel":{"raised":false,"enabled":false},)"
              R"("TaraPanel":{"raised":true,"enabled":true},)"
              R"("InBoltPanel":{"raised":true,"enabled":true},)"
              R"("OutBoltPanel":{"raised":false,"enabled":false},)"
              R"("OpnBoltTopImageVisible":false,"ClsBoltTopImageVisible":true,)"
              R"("OpnBoltBotImageVisible":false,"ClsBoltBotImageVisible":true,)"
              R"("Dosing":false,"Discharging":false,"Weight":10})");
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
              R"("StartingPanel":{"raised":false,"enabled":false},)"
              R"("StopPanel":{"raised":true,"enabled":true},)"
              R"("TaraPanel":{"raised":false,"enabled":false},)"
              R"("InBoltPanel":{"raised":false,"enabled":false},)"
              R"("OutBoltPanel":{"raised":true,"enabled":true},)"
              R"("OpnBoltTopImageVisible":false,"ClsBoltTopImageVisible":true,)"
              R"("OpnBoltBotImageVisible":true,"ClsBoltBotImageVisible":false,)"
              R"("Dosing":false,"Discharging":true,"Weight":935})");
}

}  // namespace
}  // namespace web_core
