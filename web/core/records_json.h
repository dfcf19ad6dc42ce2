// The weigher's display records and state as one line of JSON, the form in
// which the web page reads them from the WebAssembly build and in which the
// native and WebAssembly builds are compared. Part of the web core only: the
// desktop program reads the records directly.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "sim/weigher.h"

namespace web_core {

// The command panels by the names of their controls: their keys in the
// records, and the names dz_command takes.
struct CommandPanel {
    std::string_view name;
    sim::Command command;
};
inline constexpr std::array<CommandPanel, 5> kCommandPanels = {{
    {"StartingPanel", sim::Command::Start},
    {"StopPanel", sim::Command::Stop},
    {"TaraPanel", sim::Command::Tare},
    {"InBoltPanel", sim::Command::Open},
    {"OutBoltPanel", sim::Command::Close},
}};

// The command of the panel of that name; none for any other name (names
// are compared exactly).
std::optional<sim::Command> CommandNamed(std::string_view name);

// The gate pictures by the names of their controls, with their visibility
// records: their keys in the records' "visible".
struct Picture {
    std::string_view name;
    bool sim::DisplayRecords::*visible;
};
inline constexpr std::array<Picture, 4> kPictures = {{
    {"OpnBoltTopImage", &sim::DisplayRecords::OpnBoltTopImageVisible},
    {"ClsBoltTopImage", &sim::DisplayRecords::ClsBoltTopImageVisible},
    {"OpnBoltBotImage", &sim::DisplayRecords::OpnBoltBotImageVisible},
    {"ClsBoltBotImage", &sim::DisplayRecords::ClsBoltBotImageVisible},
}};

// A JSON string literal, quotes included: quote, backslash and control
// characters escaped, UTF-8 kept as it is, every byte that is not part of a
// valid UTF-8 sequence replaced by U+FFFD so that the result is always
// valid JSON.
std::string JsonString(std::string_view utf8);

// {"WeightPanelCaption":"  10.0 кГ","WeightPanelTop":307,"CmpntShapeHeight":3,
//  "CmpntShapeTop":299,"ClockText":"…",
//  "commands":{"StartingPanel":{"raised":true,"enabled":true},
//              "StopPanel":{...},"TaraPanel":{...},"InBoltPanel":{...},
//              "OutBoltPanel":{...}},
//  "visible":{"OpnBoltTopImage":false,"ClsBoltTopImage":true,
//             "OpnBoltBotImage":false,"ClsBoltBotImage":true},
//  "Dosing":false,"Discharging":false,"Weight":10}
// on one line, keys in this order (commands as kCommandPanels, pictures as
// kPictures); Weight is the load's exact value.
std::string RecordsJson(const sim::Weigher& w);

}  // namespace web_core
