// The weigher: the console's state, the display records the window shows,
// and the rules that change them (creation, tick, the five commands).
// Every rule takes the current time and the regional settings as values.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "design/console.h"
#include "sim/regional.h"

namespace sim {

// A command panel's inner bevel, the design's: raised = the command is
// available, lowered = it has been given or is not available now.
using design::Bevel;

struct PanelRecord {
    Bevel InnerBevel = Bevel::Raised;
    bool Enabled = true;

    bool operator==(const PanelRecord&) const = default;
};

// Everything of the window that the simulation writes, holding the window
// design's values until FormCreate runs.
struct DisplayRecords {
    std::string WeightPanelCaption{design::Find("WeightPanel").caption};
    int WeightPanelTop = design::Find("WeightPanel").rect.top;  // window client coordinates
    int CmpntShapeHeight = design::Find("CmpntShape").rect.height;
    int CmpntShapeTop = design::Find("CmpntShape").rect.top;  // BunkPanel coordinates
    std::string ClockText{design::kStatusBar.clockText};      // status-bar panel 1

    PanelRecord StartingPanel = Designed("StartingPanel");
    PanelRecord StopPanel = Designed("StopPanel");
    PanelRecord TaraPanel = Designed("TaraPanel");
    PanelRecord InBoltPanel = Designed("InBoltPanel");
    PanelRecord OutBoltPanel = Designed("OutBoltPanel");

    bool OpnBoltTopImageVisible = design::Find("OpnBoltTopImage").visible;
    bool ClsBoltTopImageVisible = design::Find("ClsBoltTopImage").visible;
    bool OpnBoltBotImageVisible = design::Find("OpnBoltBotImage").visible;
    bool ClsBoltBotImageVisible = design::Find("ClsBoltBotImage").visible;

    static constexpr PanelRecord Designed(std::string_view name) {
        const design::Control& c = design::Find(name);
        return {c.inner, c.enabled};
    }

    bool operator==(const DisplayRecords&) const = default;
};

// Constants of the console; none is configurable.
inline constexpr double kStartWeight = 10.0;    // also the discharge residue
inline constexpr double kLevelScale = 0.24;     // pixels per kilogram
inline constexpr int kBarBottomLine = 302;      // bar top = 302 - height
inline constexpr int kReadoutBaseTop = 310;     // readout top = 310 - height
inline constexpr double kDoseStep = 50.0;       // kg added per tick
inline constexpr double kDose = 1000.0;         // kg
inline constexpr double kDischargeStep = 65.0;  // kg removed per tick
inline constexpr double kTareLimit = 30.0;      // largest load that may be tared

// The console's state: the five fields and the records of the window.
struct Weigher {
    bool Dosing = false;
    bool Discharging = false;
    double Weight = 0.0;      // kg
    double LevelScale = 0.0;  // px/kg
    LocalTime CurrentTime{};
    DisplayRecords Display{};
    // What the last rule to run did that is announced: a motion ended or
    // the load was changed by a command; None after every other rule and
    // tick, so each event is told once.
    design::Event LastEvent = design::Event::None;
};

// The announcement of the last rule's event, with the readout's text as
// shown; empty when it had none.
std::string Announcement(const Weigher& w);

// A phrase with "{weight}" (once, if at all) standing for the readout's text
// as shown, trimmed of its leading blanks.
std::string WithReadout(std::string_view phrase, const Weigher& w);

// Smallest integer not less than x, as a 32-bit integer.
int CeilToInt(double x);

// Readout caption, bar height and the tops of bar and readout from Weight.
void RefreshLevel(Weigher& w, const RegionalSettings& settings);

// Tare interlock: taring is allowed while nothing moves and Weight <= 30.
void SetTara(Weigher& w);

// Creation handler: runs once when every control exists.
void FormCreate(Weigher& w, const LocalTime& now, const RegionalSettings& settings);

// The one-second tick.
void TimerTimer(Weigher& w, const LocalTime& now, const RegionalSettings& settings);

// The five commands.
void StartingPanelClick(Weigher& w);
void StopPanelClick(Weigher& w);
void TaraPanelClick(Weigher& w, const RegionalSettings& settings);
void InBoltPanelClick(Weigher& w);
void OutBoltPanelClick(Weigher& w);

// The five command panels.
enum class Command { Start, Stop, Tare, Open, Close };

// The record of a command's panel.
const PanelRecord& PanelOf(const DisplayRecords& d, Command command);

// The command panels by the names of their controls, in the commands'
// order.
struct CommandPanel {
    std::string_view name;
    Command command;
};
inline constexpr std::array<CommandPanel, 5> kCommandPanels = {{
    {"StartingPanel", Command::Start},
    {"StopPanel", Command::Stop},
    {"TaraPanel", Command::Tare},
    {"InBoltPanel", Command::Open},
    {"OutBoltPanel", Command::Close},
}};

// The command of the panel of that name; none for any other name (names
// are compared exactly).
constexpr std::optional<Command> CommandNamed(std::string_view name) {
    for (const CommandPanel& panel : kCommandPanels)
        if (panel.name == name) return panel.command;
    return std::nullopt;
}

// The gate pictures by the names of their controls, with their visibility
// records.
struct GatePicture {
    std::string_view name;
    bool DisplayRecords::*visible;
};
inline constexpr std::array<GatePicture, 4> kGatePictures = {{
    {"OpnBoltTopImage", &DisplayRecords::OpnBoltTopImageVisible},
    {"ClsBoltTopImage", &DisplayRecords::ClsBoltTopImageVisible},
    {"OpnBoltBotImage", &DisplayRecords::OpnBoltBotImageVisible},
    {"ClsBoltBotImage", &DisplayRecords::ClsBoltBotImageVisible},
}};

// The names are the window's controls, and each command has one panel.
static_assert([] {
    for (const CommandPanel& panel : kCommandPanels)
        if (design::IndexOf(design::kControls, panel.name) == design::kNotFound) return false;
    for (const GatePicture& picture : kGatePictures)
        if (design::IndexOf(design::kControls, picture.name) == design::kNotFound) return false;
    for (std::size_t i = 0; i < kCommandPanels.size(); ++i)
        if (kCommandPanels[i].command != static_cast<Command>(i)) return false;
    return kCommandPanels.size() == static_cast<std::size_t>(Command::Close) + 1;
}());

// A click on a command panel: its handler runs only while the panel's
// record is enabled, since a disabled panel receives no clicks. Returns
// whether the handler ran.
bool ClickPanel(Weigher& w, Command command, const RegionalSettings& settings);

}  // namespace sim
