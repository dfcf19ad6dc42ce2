// The weigher's display records and state as one line of JSON, the form in
// which the web page reads them from the WebAssembly build and in which the
// native and WebAssembly builds are compared. Part of the web core only: the
// desktop program reads the records directly.
#pragma once

#include <string>
#include <string_view>

#include "present/presenter.h"
#include "sim/weigher.h"

namespace web_core {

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
//  "Dosing":false,"Discharging":false,"Weight":10,"Announcement":""}
// on one line, keys in this order (commands as sim::kCommandPanels,
// pictures as sim::kGatePictures); Weight is the load's exact value;
// Announcement is the phrase of what the last rule did (sim::Announcement),
// "" when it did nothing to tell.
//
// With a presentation, one more key at the end says what the page shows
// (present/presenter.h):
//  "show":{"changes":[...],"telling":"none"|"focus"|"notice","told":"…"}
// each change one object, in order:
//  {"change":"caption","control":"WeightPanel","text":"  60.0 кГ"}
//  {"change":"place","control":"CmpntShape","left":18,"top":287,"width":183,"height":15}
//  {"change":"clock","text":"…"}
//  {"change":"bevel","control":"StartingPanel","raised":false}
//  {"change":"enable","control":"StopPanel"}, {"change":"disable",…}
//  {"change":"visible","control":"OpnBoltTopImage","visible":true}
//  {"change":"focus","control":"StopPanel"} (null: to the page itself)
std::string RecordsJson(const sim::Weigher& w, const present::Presentation* shown = nullptr);

}  // namespace web_core
