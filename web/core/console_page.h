// The console as the page shows it, shared by the page's two cores: the
// weigher, the records shown, the command that has the focus and what the
// last event leaves to show, with the steps behind the console's exports
// (dz_create, dz_tick, dz_command, dz_focus, dz_records). The rules come
// from a console model: the designed ones (sim::PlainRules()) on the
// console's page, the trainer's on the trainer's.
#pragma once

#include <optional>
#include <string>

#include "present/presenter.h"
#include "sim/console_model.h"
#include "sim/regional.h"
#include "sim/weigher.h"

namespace web_core {

struct ConsolePage {
    sim::Weigher weigher;
    sim::LocalTime now;  // of the last creation or tick: the time a command is given at
    // The command that has the focus, for the next event only.
    std::optional<sim::Command> focused;
    // The records the page shows; none before the first presentation.
    std::optional<sim::DisplayRecords> shown;
    present::Presentation presentation;  // what the last event leaves to show
    std::string records;                 // the last records handed out
};

// A new weigher, created at `now`, on a page drawn afresh: every record is
// shown.
void Create(ConsolePage& page, sim::ConsoleModel& model, const sim::LocalTime& now,
            const sim::RegionalSettings& settings);

// The console's tick at `now`.
void Tick(ConsolePage& page, sim::ConsoleModel& model, const sim::LocalTime& now,
          const sim::RegionalSettings& settings);

// A click on the command panel of that name (sim::CommandNamed). A name
// that is none of them, or a command the model does not take, leaves
// nothing to show or tell.
void Command(ConsolePage& page, sim::ConsoleModel& model, const char* name,
             const sim::RegionalSettings& settings);

// The command panel that has the focus now, by its name; none for null or
// another name.
void Focus(ConsolePage& page, const char* name);

// The records as one line of JSON with what the page is to show
// (records_json.h); valid until the next call.
const char* Records(ConsolePage& page);

}  // namespace web_core
