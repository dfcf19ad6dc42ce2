// What runs the console's rules: the window hands its creation, every tick
// and every command to a console model. The plain model runs the weigher's
// rules as they are; a trainer runs its exercise around them.
#pragma once

#include <string>

#include "sim/regional.h"
#include "sim/weigher.h"

namespace sim {

class ConsoleModel {
public:
    virtual ~ConsoleModel() = default;
    virtual void Create(Weigher& w, const LocalTime& now, const RegionalSettings& settings) {
        FormCreate(w, now, settings);
    }
    virtual void Tick(Weigher& w, const LocalTime& now, const RegionalSettings& settings) {
        TimerTimer(w, now, settings);
    }
    // A command whose panel was clicked; false when the console did not
    // take it (its panel disabled, or the model refusing it).
    virtual bool Give(Weigher& w, Command command, const LocalTime& now,
                      const RegionalSettings& settings) {
        (void)now;
        return ClickPanel(w, command, settings);
    }
    // The phrase told of what the last rule did; empty for none.
    virtual std::string Phrase(const Weigher& w) { return Announcement(w); }
};

// The designed rules, unchanged.
ConsoleModel& PlainRules();

}  // namespace sim
