// The two command groups of the console, told from the weigher's state: a
// state whose panels, pictures and flags agree with none of the group
// states is Invalid.
#pragma once

#include "sim/weigher.h"

namespace sim::test_support {

inline constexpr PanelRecord kAvailable{Bevel::Raised, true};
inline constexpr PanelRecord kUnavailable{Bevel::Lowered, false};

enum class TopGroup { Idle, Running, Filled, Invalid };
enum class BottomGroup { Closed, Open, Emptied, Invalid };

inline TopGroup TopOf(const Weigher& w) {
    const DisplayRecords& d = w.Display;
    const bool idlePanels = d.StartingPanel == kAvailable && d.StopPanel == kUnavailable;
    const bool busyPanels = d.StartingPanel == kUnavailable && d.StopPanel == kAvailable;
    if (idlePanels && !d.OpnBoltTopImageVisible && !w.Dosing) return TopGroup::Idle;
    if (busyPanels && d.OpnBoltTopImageVisible && w.Dosing) return TopGroup::Running;
    if (busyPanels && !d.OpnBoltTopImageVisible && !w.Dosing) return TopGroup::Filled;
    return TopGroup::Invalid;
}

inline BottomGroup BottomOf(const Weigher& w) {
    const DisplayRecords& d = w.Display;
    const bool closedPanels = d.InBoltPanel == kAvailable && d.OutBoltPanel == kUnavailable;
    const bool openPanels = d.InBoltPanel == kUnavailable && d.OutBoltPanel == kAvailable;
    if (closedPanels && !d.OpnBoltBotImageVisible && !w.Discharging) return BottomGroup::Closed;
    if (openPanels && d.OpnBoltBotImageVisible && w.Discharging) return BottomGroup::Open;
    if (openPanels && d.OpnBoltBotImageVisible && !w.Discharging) return BottomGroup::Emptied;
    return BottomGroup::Invalid;
}

}  // namespace sim::test_support
