// The journal of an attempt: every command given, every end of a motion,
// every fault's onset, showing and end, each with the exercise time, the
// local time, the load before and after and both gates' states. Plain
// values: the judgement and the debrief are made from the journal and the
// load samples alone.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim/regional.h"
#include "sim/weigher.h"

namespace trainer {

enum class JournalEvent {
    Started,         // "started": the exercise began, in its starting state
    Command,         // "command": a command given (a click the console took)
    DoseReached,     // "doseReached": the tick ended dosing at the dose
    Emptied,         // "emptied": the tick ended discharging at the residue
    OverDose,        // "overDose": the load first passed the dose
    Brim,            // "brim": the load reached the hopper's brim and spills over
    FaultOnset,      // "faultOnset": a fault's trigger fired
    FaultShown,      // "faultShown": the fault first changed what the plant did
    FaultEnded,      // "faultEnded": a fault's end
    GoalReached,     // "goalReached"
    TimeUp,          // "timeUp": the time limit ran out
    EndedByTrainee,  // "endedByTrainee"
};

// A gate as the mimic shows it (the state commanded) and as it is: they
// differ only while a fault holds the gate.
struct GateState {
    bool ShownOpen = false;
    bool Open = false;

    bool operator==(const GateState&) const = default;
};

// The load as it is and as the readout shows it: they differ only while
// the readout carries an offset.
struct Load {
    double True = 0.0;     // kg
    double Reading = 0.0;  // kg

    bool operator==(const Load&) const = default;
};

struct JournalEntry {
    int Index = 0;  // its place in the journal
    JournalEvent Event = JournalEvent::Started;
    std::optional<sim::Command> Command;  // Event == Command
    int FaultIndex = -1;                  // the exercise's fault, for the fault events
    int ExerciseSeconds = 0;              // simulated seconds since the start
    sim::LocalTime LocalTime;             // the local date and time then
    int UtcOffsetMinutes = 0;             // local time minus UTC, for ISO 8601
    Load Before;
    Load After;
    GateState TopGate;     // after the entry
    GateState BottomGate;  // after the entry

    bool operator==(const JournalEntry&) const = default;
};

// The load once per simulated second, for the plot.
struct PlotPoint {
    int ExerciseSeconds = 0;
    trainer::Load Load;

    bool operator==(const PlotPoint&) const = default;
};

std::string_view JournalEventCode(JournalEvent event);  // the ASCII code above
// One Russian line for the journal's table: "ПУСК", "Доза набрана", "Неисправность: ...".
std::string JournalEventText(const JournalEntry& entry, const std::vector<std::string>& faultNames);

// "2027-01-03T14:05:09+03:00" (milliseconds left out).
std::string IsoLocalTime(const sim::LocalTime& time, int utcOffsetMinutes);

}  // namespace trainer
