// Faults as changes made around the designed rules: each kind is a
// correction applied after the designed tick or command, followed by
// RefreshLevel and SetTara again. The rules themselves never change, and a
// correction cannot undo what the tick did (a tick that reached the dose
// has closed the gate on the console).
#pragma once

#include <vector>

#include "sim/regional.h"
#include "sim/weigher.h"
#include "trainer/exercise.h"
#include "trainer/journal.h"

namespace trainer {

// What a fault's change leaves on the plant beside the console's fields.
struct ActiveFault {
    bool Armed = false;  // the trigger fired and the end has not come
    bool Shown = false;  // it has changed what the plant did
    bool Ended = false;

    bool operator==(const ActiveFault&) const = default;
};

struct Plant {
    std::vector<ActiveFault> Faults;  // one per exercise fault
    double OffsetKg = 0.0;            // the readout's offset now (true = reading − offset)
    bool Overflowing = false;         // the stuck top gate lets the feed run past the dose
    bool OverDoseTold = false;
    bool BrimTold = false;

    bool operator==(const Plant&) const = default;
};

// The console's fields the corrections after a tick compare with.
struct BeforeTick {
    double Weight = 0.0;
    bool Dosing = false;
    bool Discharging = false;
};

// What one step (a tick or a command) did, for the journal.
struct FaultNews {
    std::vector<int> Shown;  // faults that first showed in this step
    bool OverDose = false;   // the load first passed the dose
    bool Brim = false;       // the load reached the brim
};

// The corrections after a designed tick; `before` is the console before it.
FaultNews AfterTick(sim::Weigher& console, Plant& plant, const Exercise& exercise,
                    const BeforeTick& before, const sim::RegionalSettings& settings);

// The corrections after a designed command the console took.
FaultNews AfterCommand(sim::Weigher& console, Plant& plant, const Exercise& exercise,
                       sim::Command command, const sim::RegionalSettings& settings);

// A fault begins (its onset) or ends: the readout's offset comes or goes.
// Returns whether the fault showed at once (an offset shows on the readout).
bool BeginFault(sim::Weigher& console, Plant& plant, const Exercise& exercise, int fault,
                const sim::RegionalSettings& settings);
void EndFault(sim::Weigher& console, Plant& plant, const Exercise& exercise, int fault,
              const sim::RegionalSettings& settings);

// Both loads and both gates as they are now.
trainer::Load LoadNow(const sim::Weigher& console, const Plant& plant);
GateState TopGateNow(const sim::Weigher& console, const Plant& plant, const Exercise& exercise);
GateState BottomGateNow(const sim::Weigher& console, const Plant& plant, const Exercise& exercise);

// The trainer's phrase for the console's last event: the designed one,
// except that a phrase never claims a gate closed that only was commanded
// closed; and the trainer's own phrases for the load past the dose and at
// the brim.
std::string TrainerAnnouncement(const sim::Weigher& console, const FaultNews& news);

// The trainer's own phrases, "{weight}" standing for the readout's text.
inline constexpr std::string_view kDoseReachedPhrase =
    "Доза набрана, подана команда закрыть верхнюю задвижку, {weight}";
inline constexpr std::string_view kStoppedPhrase =
    "Общий стоп, подана команда закрыть задвижки, {weight}";
inline constexpr std::string_view kOverDosePhrase = "Вес выше дозы, {weight}";
inline constexpr std::string_view kBrimPhrase = "Бункер переполнен, {weight}";

}  // namespace trainer
