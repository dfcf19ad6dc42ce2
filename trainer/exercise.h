// An exercise of the trainer as data: what the trainee is told, where the
// console starts, the faults and when they strike, the model procedure the
// journal is judged against, the tolerances and the limits. Read from a
// JSON file by the loader (trainer/loader.h); the format is documented in
// docs/trainer.md and trainer/exercise.schema.json.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim/weigher.h"

namespace trainer {

// The exercise file format's version this core reads.
inline constexpr int kExerciseFormatVersion = 1;

// The hopper's brim: a load that keeps growing past the dose stops here,
// the rest spilling over. The bar's top is then at the hopper's inner edge.
inline constexpr double kHopperBrim = 1250.0;  // kg

// --- Faults ----------------------------------------------------------------

enum class FaultKind {
    NoFeed,            // "noFeed": the feed gives nothing while dosing
    TopGateStuckOpen,  // "topGateStuckOpen": at the dose the load keeps growing until СТОП
    BottomGateJammed,  // "bottomGateJammed": after ОТКРЫТЬ the load does not fall
    ZeroDrift,         // "zeroDrift": the readout carries an offset until a tare
};

// What starts a fault.
enum class TriggerKind {
    Command,  // "command": when the trainee gives that command
    Tick,     // "tick": before the tick of that exercise second (0: at the start)
    Load,     // "load": after a tick or command leaves the reading at or above that load
};

struct FaultTrigger {
    TriggerKind Kind = TriggerKind::Tick;
    sim::Command Command = sim::Command::Start;  // Kind == Command
    int Second = 0;                              // Kind == Tick
    double Load = 0.0;                           // Kind == Load, kg of the reading

    bool operator==(const FaultTrigger&) const = default;
};

// What ends it: never, or a command the trainee gives.
struct FaultEnd {
    bool Never = true;
    sim::Command Command = sim::Command::Stop;  // !Never

    bool operator==(const FaultEnd&) const = default;
};

struct Fault {
    std::string Id;    // ASCII, unique within the exercise
    std::string Name;  // Russian, for the journal and the debrief
    FaultKind Kind = FaultKind::NoFeed;
    FaultTrigger Trigger;
    FaultEnd End;
    double OffsetKg = 0.0;  // ZeroDrift only: what the readout adds (> 0)

    bool operator==(const Fault&) const = default;
};

// --- The model procedure ---------------------------------------------------

// What must hold when a step's command is given (or an unsafe rule's
// command is matched). Every field that is set must hold; unset fields do
// not count. All refer to the state just before the command.
struct Condition {
    std::optional<bool> BottomGateOpen;    // as the mimic shows it
    std::optional<bool> TopGateOpen;       // as the mimic shows it
    std::optional<bool> Dosing;            // the feed commanded on
    std::optional<double> ReadingAtMost;   // kg
    std::optional<double> ReadingAtLeast;  // kg
    std::optional<bool> Tared;             // a ТАРА since the last batch began (or the start)
    std::optional<bool> DoseReached;       // the dose was reached since the last ПУСК
    std::optional<bool> Emptied;           // the hopper emptied since the last ОТКРЫТЬ
    std::optional<bool> FaultShown;        // a fault has shown on the plant

    bool operator==(const Condition&) const = default;
};

// The finding a failed condition gives.
enum class FindingKind {
    Omitted,       // "omitted": a step of the model was not done
    WrongOrder,    // "order": done before its turn or before its condition held
    Extra,         // "extra": a command the model does not have
    Unsafe,        // "unsafe": a command the exercise forbids in that state
    PoorResult,    // "poor": out of tolerance (overshoot, a short batch, the target missed)
    LateReaction,  // "late": a fault answered later than allowed
    OverTime,      // "time": the time limit ran out before the goal
};

struct Step {
    std::string Id;  // ASCII, unique within the procedure
    sim::Command Command = sim::Command::Start;
    std::string Text;  // Russian: the step as the debrief lists it
    Condition When;
    FindingKind WhenFails = FindingKind::WrongOrder;
    std::string Why;  // Russian: one sentence on why the condition matters
    // Given at most this many simulated seconds after a fault first showed;
    // later gives a late reaction.
    std::optional<int> ReactWithinSeconds;

    bool operator==(const Step&) const = default;
};

// A command that is unsafe in a state, whenever it is given.
struct UnsafeRule {
    sim::Command Command = sim::Command::Start;
    Condition When;
    std::string Expected;  // Russian: what should have been done instead
    std::string Why;       // Russian: one sentence

    bool operator==(const UnsafeRule&) const = default;
};

// --- Goal, start, tolerances -------------------------------------------------

enum class GoalKind {
    None,     // "none": only the trainee or the time limit ends it (free work)
    Batches,  // "batches": that many whole batches (dosed, emptied, gate closed)
    Dose,     // "dose": the dose reached once
    Command,  // "command": that command given (after a fault showed, if asked)
};

struct Goal {
    GoalKind Kind = GoalKind::None;
    int Batches = 1;
    sim::Command Command = sim::Command::Stop;
    bool AfterFault = false;

    bool operator==(const Goal&) const = default;
};

// Where the console starts: a state the console's own commands can reach.
struct StartState {
    double Load = sim::kStartWeight;  // kg, 0..1000, of the true load
    bool Dosing = false;              // the top gate open, the feed on
    bool BottomGateOpen = false;      // the bottom gate open (discharging while above the residue)

    bool operator==(const StartState&) const = default;
};

struct Tolerances {
    std::optional<double> OvershootKg;        // the true load may pass the dose by this much
    std::optional<double> ShortBatchKg;       // a batch may miss the dose by this much
    std::optional<double> TargetKg;           // the reading at the goal's СТОП ...
    std::optional<double> TargetToleranceKg;  // ... within this much of the target
    std::optional<int> CycleSeconds;          // a whole batch takes at most this long

    bool operator==(const Tolerances&) const = default;
};

// Where an exercise came from; a later origin wins over an earlier one
// when two share an id.
enum class Origin { BuiltIn, Machine, User };

struct Exercise {
    int FormatVersion = kExerciseFormatVersion;
    std::string Id;      // ASCII: letters, digits, '-', '_', '.'
    std::string Title;   // Russian
    std::string Task;    // Russian: read when the exercise starts
    bool Judged = true;  // false: free work, nothing judged
    trainer::Goal Goal;
    StartState Start;
    std::vector<Fault> Faults;
    std::vector<Step> Procedure;  // one pass of the model
    int ProcedureRepeats = 1;     // the model is the procedure this many times over
    std::vector<UnsafeRule> Unsafe;
    trainer::Tolerances Tolerances;
    int TimeLimitSeconds = 600;  // simulated
    bool PauseAllowed = true;
    bool SpeedAllowed = true;  // ×2 and ×5
    int PassMark = 70;         // 0..100

    // Not in the file: where it was read from.
    std::string FileName;
    trainer::Origin Origin = Origin::BuiltIn;
    std::string SourceText;  // the file's text, kept as the attempt's copy

    bool operator==(const Exercise&) const = default;
};

// The ASCII codes the file uses for the enumerations, and their Russian
// names; each is written once, here and in the schema.
std::string_view CommandCode(sim::Command command);  // "start", "stop", "tare", "open", "close"
std::string_view CommandName(sim::Command command);  // "ПУСК", "СТОП", ...
std::string_view FaultKindCode(FaultKind kind);
std::string_view FindingKindCode(FindingKind kind);  // "omitted", "order", ...
std::string_view FindingKindName(FindingKind kind);  // Russian

}  // namespace trainer
