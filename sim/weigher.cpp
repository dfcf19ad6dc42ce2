#include "sim/weigher.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sim {

namespace {

void ShowTopGate(DisplayRecords& d, bool open) {
    d.OpnBoltTopImageVisible = open;
    d.ClsBoltTopImageVisible = !open;
}

void ShowBottomGate(DisplayRecords& d, bool open) {
    d.OpnBoltBotImageVisible = open;
    d.ClsBoltBotImageVisible = !open;
}

// Bar height, then the bar and the readout placed from the height just set.
void PlaceLevel(Weigher& w, int height) {
    w.Display.CmpntShapeHeight = height;
    w.Display.CmpntShapeTop = kBarBottomLine - w.Display.CmpntShapeHeight;
    w.Display.WeightPanelTop = kReadoutBaseTop - w.Display.CmpntShapeHeight;
}

}  // namespace

int CeilToInt(double x) {
    const double up = std::ceil(x);
    if (std::isnan(up)) return 0;
    if (up <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (up >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(up);
}

void RefreshLevel(Weigher& w, const RegionalSettings& settings) {
    w.Display.WeightPanelCaption = FormatWeight(w.Weight, settings);
    PlaceLevel(w, CeilToInt(w.Weight * w.LevelScale));
}

void SetTara(Weigher& w) {
    PanelRecord& tara = w.Display.TaraPanel;
    tara.InnerBevel = Bevel::Raised;
    tara.Enabled = !(w.Dosing || w.Discharging || w.Weight > kTareLimit);
    if (!tara.Enabled) tara.InnerBevel = Bevel::Lowered;
}

void FormCreate(Weigher& w, const LocalTime& now, const RegionalSettings& settings) {
    w.CurrentTime = now;
    w.Weight = kStartWeight;
    w.Display.WeightPanelCaption = FormatWeight(w.Weight, settings);
    w.LevelScale = kLevelScale;
    PlaceLevel(w, CeilToInt(w.Weight * w.LevelScale));
}

void TimerTimer(Weigher& w, const LocalTime& now, const RegionalSettings& settings) {
    w.LastEvent = design::Event::None;
    w.CurrentTime = now;
    w.Display.ClockText = ClockText(w.CurrentTime, settings);
    if (w.Dosing) {
        w.Weight += kDoseStep;
        if (w.Weight > kDose) {
            w.Dosing = false;
            w.Weight = kDose;
            ShowTopGate(w.Display, false);
            w.LastEvent = design::Event::DoseReached;
        }
    }
    if (w.Discharging) {
        w.Weight -= kDischargeStep;
        if (!(w.Weight >= kStartWeight)) {
            w.Discharging = false;
            w.Weight = kStartWeight;
            w.LastEvent = design::Event::Emptied;
        }
    }
    RefreshLevel(w, settings);
    SetTara(w);
}

void StartingPanelClick(Weigher& w) {
    DisplayRecords& d = w.Display;
    d.StartingPanel.InnerBevel = Bevel::Lowered;
    ShowTopGate(d, true);
    d.StartingPanel.Enabled = false;
    d.StopPanel = {Bevel::Raised, true};
    w.Dosing = true;
    SetTara(w);
    w.LastEvent = design::Event::None;
}

void StopPanelClick(Weigher& w) {
    DisplayRecords& d = w.Display;
    d.StartingPanel.InnerBevel = Bevel::Raised;
    ShowTopGate(d, false);
    d.StartingPanel.Enabled = true;
    d.StopPanel = {Bevel::Lowered, false};
    w.Dosing = false;
    OutBoltPanelClick(w);
    w.LastEvent = design::Event::Stopped;
}

void TaraPanelClick(Weigher& w, const RegionalSettings& settings) {
    w.Weight = 0.0;
    w.Display.WeightPanelCaption = FormatWeight(0.0, settings);
    PlaceLevel(w, 1);
    w.LastEvent = design::Event::Tared;
}

void InBoltPanelClick(Weigher& w) {
    DisplayRecords& d = w.Display;
    d.OutBoltPanel.InnerBevel = Bevel::Raised;
    ShowBottomGate(d, true);
    d.InBoltPanel.InnerBevel = Bevel::Lowered;
    d.OutBoltPanel.Enabled = true;
    d.InBoltPanel.Enabled = false;
    w.Discharging = true;
    SetTara(w);
    w.LastEvent = design::Event::None;
}

void OutBoltPanelClick(Weigher& w) {
    DisplayRecords& d = w.Display;
    d.OutBoltPanel.InnerBevel = Bevel::Lowered;
    ShowBottomGate(d, false);
    d.InBoltPanel.InnerBevel = Bevel::Raised;
    d.OutBoltPanel.Enabled = false;
    d.InBoltPanel.Enabled = true;
    w.Discharging = false;
    SetTara(w);
    w.LastEvent = design::Event::GateClosed;
}

std::string Announcement(const Weigher& w) { return WithReadout(design::PhraseOf(w.LastEvent), w); }

std::string WithReadout(std::string_view phrase, const Weigher& w) {
    std::string text(phrase);
    const std::size_t at = text.find(design::kWeightPlaceholder);
    if (at == std::string::npos) return text;
    const std::string& shown = w.Display.WeightPanelCaption;
    const std::size_t start = std::min(shown.find_first_not_of(' '), shown.size());
    return text.replace(at, design::kWeightPlaceholder.size(), shown, start);
}

const PanelRecord& PanelOf(const DisplayRecords& d, Command command) {
    switch (command) {
        case Command::Start:
            return d.StartingPanel;
        case Command::Stop:
            return d.StopPanel;
        case Command::Tare:
            return d.TaraPanel;
        case Command::Open:
            return d.InBoltPanel;
        case Command::Close:
            break;
    }
    return d.OutBoltPanel;
}

bool ClickPanel(Weigher& w, Command command, const RegionalSettings& settings) {
    if (!PanelOf(w.Display, command).Enabled) return false;
    switch (command) {
        case Command::Start:
            StartingPanelClick(w);
            break;
        case Command::Stop:
            StopPanelClick(w);
            break;
        case Command::Tare:
            TaraPanelClick(w, settings);
            break;
        case Command::Open:
            InBoltPanelClick(w);
            break;
        case Command::Close:
            OutBoltPanelClick(w);
            break;
    }
    return true;
}

}  // namespace sim
