/*
 * Turns a journal, its exercise and the load samples into findings, a score and the tables shown
 * afterwards. The journal is replayed to learn what state each command met, the commands are
 * aligned with the repeated model procedure, and the two together yield the procedure findings;
 * the tolerances are then judged from the loads and times. MakeDebrief calls Judge for the
 * findings, scores them, and runs the alignment again for the step rows. The marks come after the
 * findings, and the plot's words last, since each is built from what precedes it. Nothing is kept
 * between calls, so equal inputs give an equal debrief.
 */
#include "trainer/debrief.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace trainer {

namespace {

// The state a command met, rebuilt from the journal before it.
struct Context {
    // A replay starts from these values: both gates closed, nothing tared, no fault shown. An
    // attempt that starts in another state is seen correctly only from its first entry on.
    bool BottomGateOpen = false;
    bool TopGateOpen = false;
    double Reading = 0.0;
    bool Tared = false;
    bool DoseReached = false;
    bool Emptied = false;
    // Nothing in the replay clears this: after the first fault shown it holds for the rest of the
    // journal.
    bool FaultShown = false;
    // Exercise time of the latest fault shown; meaningful only while FaultShown is true, since 0
    // is also a real time.
    int LastShownSeconds = 0;
};

// A command entry of that command. A journal read back from the history
// may lack a command where it should have one: such an entry counts as none.
bool Is(const JournalEntry& e, sim::Command command) {
    return e.Event == JournalEvent::Command && e.Command && *e.Command == command;
}

// A field the condition leaves unset demands nothing, so an empty condition holds in any state.
// Both reading limits are inclusive: with ReadingAtMost 5.0 a reading of exactly 5.0 passes.
bool Holds(const Condition& c, const Context& x) {
    const auto is = [](const std::optional<bool>& want, bool have) {
        return !want || *want == have;
    };
    // Dosing has no state of its own in Context: it is taken to be the same as an open top gate.
    return is(c.BottomGateOpen, x.BottomGateOpen) && is(c.TopGateOpen, x.TopGateOpen) &&
           is(c.Dosing, x.TopGateOpen) && (!c.ReadingAtMost || x.Reading <= *c.ReadingAtMost) &&
           (!c.ReadingAtLeast || x.Reading >= *c.ReadingAtLeast) && is(c.Tared, x.Tared) &&
           is(c.DoseReached, x.DoseReached) && is(c.Emptied, x.Emptied) &&
           is(c.FaultShown, x.FaultShown);
}

struct TraineeCommand {
    int Entry;  // journal index
    // Kept beside the journal index so that the alignment can compare commands without looking the
    // entry up again.
    sim::Command Command;
    Context Before;
};

// Every command with the state it met.
std::vector<TraineeCommand> CommandsOf(const std::vector<JournalEntry>& journal) {
    std::vector<TraineeCommand> commands;
    Context x;
    for (const JournalEntry& e : journal) {
        switch (e.Event) {
            case JournalEvent::Command: {
                if (!e.Command) break;
                // The reading is refreshed only here, from the entry's own Before, because
                // conditions are tested only against the state a command met.
                x.Reading = e.Before.Reading;
                // The copy of x is taken before the command's own effects below. A Tare is thus
                // judged by whether the scale was tared earlier, not by the taring it does itself.
                commands.push_back({e.Index, *e.Command, x});
                if (*e.Command == sim::Command::Tare) x.Tared = true;
                // A new dose needs its own taring and has not reached its weight yet, so both
                // flags from the batch before are dropped.
                if (*e.Command == sim::Command::Start) x.Tared = x.DoseReached = false;
                if (*e.Command == sim::Command::Open) x.Emptied = false;
                break;
            }
            case JournalEvent::DoseReached:
                x.DoseReached = true;
                break;
            case JournalEvent::Emptied:
                x.Emptied = true;
                break;
            case JournalEvent::FaultShown:
                x.FaultShown = true;
                // A later fault overwrites the time, so a reaction is measured from the most
                // recent one shown.
                x.LastShownSeconds = e.ExerciseSeconds;
                break;
            default:
                break;
        }
        // The gates are taken after the switch, from every entry and not only from commands: a
        // command meets the gates as the entry before it left them, and its own entry's gates
        // count for the next one.
        x.TopGateOpen = e.TopGate.ShownOpen;
        x.BottomGateOpen = e.BottomGate.ShownOpen;
    }
    return commands;
}

// The procedure written out ProcedureRepeats times. A step index counts through all the passes:
// with 6 steps, index 8 is the third step of the second pass. The pointers lead into
// exercise.Procedure, so the exercise must outlive the result and stay unchanged.
std::vector<const Step*> ModelOf(const Exercise& exercise) {
    std::vector<const Step*> model;
    for (int pass = 0; pass < exercise.ProcedureRepeats; ++pass)
        for (const Step& step : exercise.Procedure) model.push_back(&step);
    return model;
}

// One move of the alignment of the trainee's commands with the model.
struct Move {
    int Command = -1;  // into the trainee's commands; -1: a step not done
    int Step = -1;     // into the model; -1: a command the model lacks
};

// The longest common subsequence of commands, walked forward so that a
// command matches the earliest step it can.
std::vector<Move> Align(const std::vector<TraineeCommand>& commands,
                        const std::vector<const Step*>& model) {
    const std::size_t n = commands.size(), m = model.size();
    // A length is at most the model's, 200 steps from a file (the loader's
    // limit): 16 bits hold it.
    std::vector<std::uint16_t> lcs((n + 1) * (m + 1), 0);
    // at(i, j) is the longest match between the commands from i on and the steps from j on. The
    // extra last row and column stand for an empty remainder and stay 0.
    const auto at = [&](std::size_t i, std::size_t j) -> std::uint16_t& {
        return lcs[i * (m + 1) + j];
    };
    // Filled from the ends backwards, because each cell needs the one below, the one to the right
    // and the one diagonally beyond.
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            at(i, j) = commands[i].Command == model[j]->Command
                           ? static_cast<std::uint16_t>(at(i + 1, j + 1) + 1)
                           : std::max(at(i + 1, j), at(i, j + 1));
    std::vector<Move> moves;
    std::size_t i = 0, j = 0;
    // Each turn uses up one command, one step or both, so every command and every step lands in
    // exactly one move. For commands Tare, Start against steps Start, Tare the moves are: Tare
    // without a step, Start matched, step Tare not done.
    while (i < n || j < m) {
        if (i < n && j < m && commands[i].Command == model[j]->Command &&
            at(i, j) == at(i + 1, j + 1) + 1) {
            moves.push_back({static_cast<int>(i++), static_cast<int>(j++)});
        } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
            // On a tie the command is left over before the step. The test j == m must come first:
            // at(i, m + 1) would already lie in the next row or past the table.
            moves.push_back({static_cast<int>(i++), -1});
        } else {
            moves.push_back({-1, static_cast<int>(j++)});
        }
    }
    return moves;
}

// Without an entry the finding is dated 0 and has index -1. The penalty is fixed here from the
// kind, and ScoreOf later adds up these stored values.
Finding Make(FindingKind kind, const JournalEntry* entry, int step, std::string expected,
             std::string why) {
    Finding f;
    f.Kind = kind;
    f.ExerciseSeconds = entry ? entry->ExerciseSeconds : 0;
    f.EntryIndex = entry ? entry->Index : -1;
    f.StepIndex = step;
    f.Expected = std::move(expected);
    f.Why = std::move(why);
    f.Penalty = PenaltyOf(kind);
    return f;
}

// One decimal, with the comma Russian uses: 49.96 gives "50,0 кГ".
std::string Kilograms(double kg) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", kg);
    std::string s = text;
    std::replace(s.begin(), s.end(), '.', ',');
    return s + " кГ";
}

// Minutes are not folded into hours: 75 gives "1:15" and 3725 gives "62:05".
std::string Clock(int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

// Looks an entry up by position, so callers that pass an entry's Index rely on it being the
// entry's place in the journal. An index outside the journal, -1 among them, gives null.
const JournalEntry* EntryAt(const std::vector<JournalEntry>& journal, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < journal.size()
               ? &journal[static_cast<std::size_t>(index)]
               : nullptr;
}

// The times at which whole batches were completed: the dose reached, the
// hopper emptied, then its gate closed.
std::vector<const JournalEntry*> BatchCompletions(const std::vector<JournalEntry>& journal) {
    std::vector<const JournalEntry*> done;
    // 0 waits for the dose, 1 for the emptying, 2 for Close or Stop. A Close or Stop at an earlier
    // stage is passed over and leaves the stage as it is.
    int stage = 0;
    for (const JournalEntry& e : journal) {
        if (e.Event == JournalEvent::DoseReached && stage == 0) stage = 1;
        if (e.Event == JournalEvent::Emptied && stage >= 1) stage = 2;
        if ((Is(e, sim::Command::Close) || Is(e, sim::Command::Stop)) && stage == 2) {
            done.push_back(&e);
            stage = 0;
        }
        // A new start abandons a batch that was not finished, so its dose cannot be completed by a
        // later emptying.
        if (Is(e, sim::Command::Start)) stage = 0;
    }
    return done;
}

// What JudgeProcedure works out and MakeDebrief reads for the step rows. Moves holds indexes into
// Commands and Model, and Model points into the exercise, so the parts are valid only together and
// while the exercise lives.
struct Alignment {
    std::vector<TraineeCommand> Commands;
    std::vector<const Step*> Model;
    std::vector<Move> Moves;
    std::vector<bool> Faulted;  // per trainee command: a finding came from it
};

// Fills a and appends the findings in passes: unsafe commands, matched steps, steps not done,
// superfluous commands. Faulted links the passes: a command that has given one finding gives no
// second one here, so the order of the passes decides which finding wins, with Unsafe first.
void JudgeProcedure(const Exercise& exercise, const std::vector<JournalEntry>& journal,
                    Alignment& a, std::vector<Finding>& findings) {
    a.Commands = CommandsOf(journal);
    a.Model = ModelOf(exercise);
    a.Moves = Align(a.Commands, a.Model);
    a.Faulted.assign(a.Commands.size(), false);

    // Unsafe rules, whatever the model says.
    for (std::size_t i = 0; i < a.Commands.size(); ++i) {
        const TraineeCommand& c = a.Commands[i];
        for (const UnsafeRule& rule : exercise.Unsafe) {
            if (rule.Command != c.Command || !Holds(rule.When, c.Before)) continue;
            findings.push_back(
                Make(FindingKind::Unsafe, EntryAt(journal, c.Entry), -1, rule.Expected, rule.Why));
            a.Faulted[i] = true;
            // The first rule that applies wins, so the order of the rules in the exercise matters
            // when several fit one command.
            break;
        }
    }

    // Steps done: their conditions and reaction times.
    for (const Move& move : a.Moves) {
        if (move.Command < 0 || move.Step < 0) continue;
        const TraineeCommand& c = a.Commands[static_cast<std::size_t>(move.Command)];
        const Step& step = *a.Model[static_cast<std::size_t>(move.Step)];
        // An unsafe command still uses up the step it matched: the step is not reported as
        // omitted, and its condition is not tested.
        if (a.Faulted[static_cast<std::size_t>(move.Command)]) continue;
        const JournalEntry* entry = EntryAt(journal, c.Entry);
        if (!Holds(step.When, c.Before)) {
            // The step itself names the kind of finding for a failed condition, and with it the
            // penalty.
            findings.push_back(Make(step.WhenFails, entry, move.Step, step.Text, step.Why));
            // The limit itself is still in time: with 10 seconds allowed and a fault shown at
            // 0:40, a command at 0:50 passes and one at 0:51 is late.
            a.Faulted[static_cast<std::size_t>(move.Command)] = true;
        } else if (step.ReactWithinSeconds && c.Before.FaultShown && entry &&
                   entry->ExerciseSeconds - c.Before.LastShownSeconds > *step.ReactWithinSeconds) {
            findings.push_back(Make(FindingKind::LateReaction, entry, move.Step,
                                    step.Text + " — не позже чем через " +
                                        std::to_string(*step.ReactWithinSeconds) + " с",
                                    step.Why));
            a.Faulted[static_cast<std::size_t>(move.Command)] = true;
        }
    }

    // Steps not done and commands the model lacks; a step and a command of
    // the same kind, both left over, are one step done out of its turn.
    std::vector<bool> paired(a.Commands.size(), false);
    for (std::size_t k = 0; k < a.Moves.size(); ++k) {
        const Move& move = a.Moves[k];
        // A move without a command has a step by construction, so the step index below needs no
        // test of its own.
        if (move.Command >= 0) continue;
        const Step& step = *a.Model[static_cast<std::size_t>(move.Step)];
        int stray = -1;
        // The search covers the whole attempt, so the stray command may come before or after the
        // step's place. The earliest unpaired one is taken.
        for (const Move& other : a.Moves)
            if (other.Step < 0 && !paired[static_cast<std::size_t>(other.Command)] &&
                a.Commands[static_cast<std::size_t>(other.Command)].Command == step.Command) {
                stray = other.Command;
                break;
            }
        if (stray >= 0) {
            paired[static_cast<std::size_t>(stray)] = true;
            const std::size_t s = static_cast<std::size_t>(stray);
            // A command already faulted still counts as the step's late or early doing: the step
            // is then neither out of order nor omitted, and no second penalty falls.
            if (!a.Faulted[s]) {
                findings.push_back(Make(FindingKind::WrongOrder,
                                        EntryAt(journal, a.Commands[s].Entry), move.Step,
                                        step.Text + " — в свой черёд", step.Why));
                a.Faulted[s] = true;
            }
            continue;
        }
        // Omitted: shown at the next command done, or at the end.
        const JournalEntry* due = journal.empty() ? nullptr : &journal.back();
        // Looks past further undone steps, so several omitted in a row are dated at the same
        // command, the one done in their place.
        for (std::size_t later = k + 1; later < a.Moves.size(); ++later)
            if (a.Moves[later].Command >= 0) {
                due = EntryAt(journal,
                              a.Commands[static_cast<std::size_t>(a.Moves[later].Command)].Entry);
                break;
            }
        findings.push_back(Make(FindingKind::Omitted, due, move.Step, step.Text, step.Why));
    }
    // Must follow the pairing above: until it is complete, a command done out of turn looks the
    // same as a needless one.
    for (const Move& move : a.Moves) {
        if (move.Step >= 0) continue;
        const std::size_t i = static_cast<std::size_t>(move.Command);
        if (paired[i] || a.Faulted[i]) continue;
        const TraineeCommand& c = a.Commands[i];
        findings.push_back(
            Make(FindingKind::Extra, EntryAt(journal, c.Entry), -1,
                 "Команда " + std::string(CommandName(c.Command)) + " здесь не нужна",
                 "Лишние команды затягивают цикл и сбивают с порядка работы."));
        a.Faulted[i] = true;
    }
}

// The greatest true load over both sides of each entry and the samples. It starts at 0, so an
// empty attempt gives 0 and not a negative load.
double MaxTrueLoad(const std::vector<JournalEntry>& journal, const std::vector<PlotPoint>& plot) {
    double most = 0.0;
    for (const JournalEntry& e : journal) most = std::max({most, e.Before.True, e.After.True});
    for (const PlotPoint& p : plot) most = std::max(most, p.Load.True);
    return most;
}

void JudgeTolerances(const Exercise& exercise, const std::vector<JournalEntry>& journal,
                     const std::vector<PlotPoint>& plot, std::vector<Finding>& findings) {
    const Tolerances& t = exercise.Tolerances;
    if (t.OvershootKg) {
        const double most = MaxTrueLoad(journal, plot);
        // The first entry that saw the greatest load.
        const JournalEntry* where = nullptr;
        // Comparing with == is sound here, since most is a copy of one of the compared values.
        // When the greatest load comes from a sample alone, no entry matches and where stays null.
        for (const JournalEntry& e : journal)
            if (e.Before.True == most || e.After.True == most) {
                where = &e;
                break;
            }
        if (most - sim::kDose > *t.OvershootKg)
            findings.push_back(Make(FindingKind::PoorResult, where, -1,
                                    "Перевес не больше " + Kilograms(*t.OvershootKg) +
                                        ", получено " + Kilograms(most - sim::kDose),
                                    "Перевес портит рецептуру и может переполнить бункер."));
    }
    if (t.ShortBatchKg) {
        // Set while a dose is being measured. The batch is the growth of the true load since
        // Start, so product left in the hopper does not count: from 30 to 180 is a batch of 150.
        std::optional<double> startLoad;
        for (const JournalEntry& e : journal) {
            const bool start = Is(e, sim::Command::Start);
            const bool stop = Is(e, sim::Command::Stop);
            if (start) startLoad = e.Before.True;
            if (!startLoad || !(stop || e.Event == JournalEvent::DoseReached)) continue;
            // The dose event is measured after it, a Stop before it.
            const double batch =
                (e.Event == JournalEvent::DoseReached ? e.After.True : e.Before.True) - *startLoad;
            // Closes the measurement, so that a Stop following the dose event does not judge the
            // same batch twice.
            startLoad.reset();
            if (sim::kDose - batch > *t.ShortBatchKg)
                findings.push_back(Make(FindingKind::PoorResult, &e, -1,
                                        "Доза " + Kilograms(sim::kDose) +
                                            " нового продукта, "
                                            "получено " +
                                            Kilograms(batch),
                                        "Недовес портит рецептуру: в замес попадает меньше "
                                        "продукта, чем нужно."));
        }
    }
    if (t.TargetKg) {
        const JournalEntry* stop = nullptr;
        // Runs to the end on purpose of the last Stop: earlier ones are not judged, and an attempt
        // without a Stop gets no finding here.
        for (const JournalEntry& e : journal)
            if (Is(e, sim::Command::Stop)) stop = &e;
        // With no tolerance given, the reading must equal the target exactly.
        const double tolerance = t.TargetToleranceKg.value_or(0.0);
        if (stop && std::fabs(stop->Before.Reading - *t.TargetKg) > tolerance)
            findings.push_back(Make(FindingKind::PoorResult, stop, -1,
                                    "СТОП при " + Kilograms(*t.TargetKg) + " ± " +
                                        Kilograms(tolerance) + ", остановлено при " +
                                        Kilograms(stop->Before.Reading),
                                    "Каждая лишняя секунда подачи даёт 50 кГ мимо задания."));
    }
    if (t.CycleSeconds) {
        // The first cycle runs from the start of the exercise, the next ones from the completion
        // before. Completions at 95 and 200 seconds give cycles of 95 and 105; with a limit of 100
        // only the second is a finding.
        int previous = 0;
        for (const JournalEntry* done : BatchCompletions(journal)) {
            const int cycle = done->ExerciseSeconds - previous;
            previous = done->ExerciseSeconds;
            if (cycle > *t.CycleSeconds)
                findings.push_back(Make(FindingKind::PoorResult, done, -1,
                                        "Цикл не дольше " + std::to_string(*t.CycleSeconds) +
                                            " с, занял " + std::to_string(cycle) + " с",
                                        "Долгий цикл срывает план смены."));
        }
    }
}

// In the exercise's order, so that a name's place in the list is the fault's place in Faults.
std::vector<std::string> FaultNames(const Exercise& exercise) {
    std::vector<std::string> names;
    for (const Fault& f : exercise.Faults) names.push_back(f.Name);
    return names;
}

// The plot told in words names every fault and finding but only the first
// commands: a long free work's thousands of commands would bury the rest,
// and the journal names them all.
constexpr int kCommandsTold = 40;

// Needs d.Plot and the marks already sorted by time, as it tells them in the order they stand.
// Without samples the marks are not told either.
std::string PlotTextOf(const Debrief& d) {
    if (d.Plot.empty()) return "Записей веса нет.";
    double low = d.Plot.front().Load.Reading, high = low;
    for (const PlotPoint& p : d.Plot) {
        low = std::min(low, p.Load.Reading);
        high = std::max(high, p.Load.Reading);
    }
    std::string text = "График веса с " + Clock(d.Plot.front().ExerciseSeconds) + " по " +
                       Clock(d.Plot.back().ExerciseSeconds) + ": показания от " + Kilograms(low) +
                       " до " + Kilograms(high) + ".";
    int commands = 0;
    for (const PlotMark& m : d.Marks) {
        // The counter goes on past the limit, which gives the remainder for the closing sentence:
        // 45 commands leave "Ещё команд: 5". Marks of other kinds do not touch it.
        if (m.Kind == MarkKind::Command && ++commands > kCommandsTold) continue;
        // Appended piece by piece: GCC 12's -Wrestrict warns, wrongly, on
        // `" " + std::string` here at -O2 (a known false positive).
        text.append(" ").append(Clock(m.ExerciseSeconds)).append(" — ").append(m.Label);
        text.append(", ").append(Kilograms(m.Reading)).append(".");
    }
    if (commands > kCommandsTold)
        text += " Ещё команд: " + std::to_string(commands - kCommandsTold) + ", все они в журнале.";
    return text;
}

}  // namespace

// There is no default label, so a compiler that checks switches over enums can point out a kind
// added without a penalty.
int PenaltyOf(FindingKind kind) {
    switch (kind) {
        case FindingKind::Unsafe:
            return 40;
        case FindingKind::Omitted:
        case FindingKind::LateReaction:
            return 25;
        case FindingKind::WrongOrder:
        case FindingKind::PoorResult:
        case FindingKind::OverTime:
            return 20;
        case FindingKind::Extra:
            break;
    }
    return 5;
}

int ScoreOf(const std::vector<Finding>& findings) {
    int score = 100;
    for (const Finding& f : findings) score -= f.Penalty;
    // One omitted step and one wrong order give 100 - 25 - 20 = 55; three unsafe commands take 120
    // and would give -20, hence the floor.
    return std::max(0, score);
}

std::vector<Finding> Judge(const Exercise& exercise, const std::vector<JournalEntry>& journal,
                           EndReason end) {
    std::vector<Finding> findings;
    // Free work has no findings, whatever its journal holds.
    if (!exercise.Judged) return findings;
    Alignment a;
    JudgeProcedure(exercise, journal, a, findings);
    // The samples are not passed, so the findings rest on the journal alone.
    JudgeTolerances(exercise, journal, {}, findings);
    // Running out of time counts against the trainee only when there was a goal to reach. The
    // finding is dated at the last entry.
    if (end == EndReason::TimeUp && exercise.Goal.Kind != GoalKind::None)
        findings.push_back(Make(FindingKind::OverTime, journal.empty() ? nullptr : &journal.back(),
                                -1, "Цель за " + std::to_string(exercise.TimeLimitSeconds) + " с",
                                "На производстве задержка одного дозатора держит всю линию."));
    // Stable, so findings of the same second keep their order: procedure first, then tolerances,
    // then the time limit.
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& x, const Finding& y) {
        return x.ExerciseSeconds < y.ExerciseSeconds;
    });
    return findings;
}

Debrief MakeDebrief(const Exercise& exercise, const std::vector<JournalEntry>& journal,
                    const std::vector<PlotPoint>& plot, EndReason end) {
    Debrief d;
    d.Judged = exercise.Judged;
    d.PassMark = exercise.PassMark;
    d.End = end;
    // The last second recorded: an interrupted attempt's samples may go on
    // past its last entry.
    d.DurationSeconds = journal.empty() ? 0 : journal.back().ExerciseSeconds;
    if (!plot.empty()) d.DurationSeconds = std::max(d.DurationSeconds, plot.back().ExerciseSeconds);
    d.Plot = plot;
    d.Findings = Judge(exercise, journal, end);
    d.Score = d.Judged ? ScoreOf(d.Findings) : 0;
    d.Passed = d.Judged && d.Score >= d.PassMark;
    // The samples count here, so this figure can be greater than the overshoot named in a finding.
    d.MaxOvershootKg = std::max(0.0, MaxTrueLoad(journal, plot) - sim::kDose);
    int previous = 0;
    for (const JournalEntry* done : BatchCompletions(journal)) {
        // Measured the same way as in JudgeTolerances; the two must agree, or a finding would name
        // a cycle the list does not show.
        d.CycleSeconds.push_back(done->ExerciseSeconds - previous);
        previous = done->ExerciseSeconds;
    }
    d.VerdictText = !d.Judged ? "Свободная работа: не оценивается"
                              : std::string(d.Passed ? "Зачтено" : "Не зачтено") + ": " +
                                    std::to_string(d.Score) + " из 100, проходной балл " +
                                    std::to_string(d.PassMark);

    // The steps beside the model.
    Alignment a;
    std::vector<Finding> ignored;
    // Run again only for the moves and the Faulted flags; its findings are already in d.Findings
    // and adding them would double the penalties. Free work skips this and gets no step rows.
    if (exercise.Judged) JudgeProcedure(exercise, journal, a, ignored);
    // A step done out of turn gives two rows, one with the step alone and one with the command
    // alone, since the moves do not record the pairing.
    for (const Move& move : a.Moves) {
        StepRow row;
        row.StepIndex = move.Step;
        if (move.Step >= 0) row.Model = a.Model[static_cast<std::size_t>(move.Step)]->Text;
        if (move.Command >= 0) {
            const TraineeCommand& c = a.Commands[static_cast<std::size_t>(move.Command)];
            row.EntryIndex = c.Entry;
            const JournalEntry* e = EntryAt(journal, c.Entry);
            row.Trainee =
                std::string(CommandName(c.Command)) + " в " + Clock(e ? e->ExerciseSeconds : 0);
            // Any finding against the command, an unsafe or a late one included, leaves the row
            // unmatched although the step is named in it.
            row.Matched = move.Step >= 0 && !a.Faulted[static_cast<std::size_t>(move.Command)];
        }
        d.Steps.push_back(row);
    }

    // The marks on the plot, in time order.
    const std::vector<std::string> names = FaultNames(exercise);
    // Commands and faults are put in before the findings, and the stable sort below keeps that
    // order within a second: the command is told first, then what was wrong with it.
    for (const JournalEntry& e : journal) {
        if (e.Event == JournalEvent::Command && e.Command)
            d.Marks.push_back({MarkKind::Command, e.ExerciseSeconds, e.After.Reading,
                               std::string(CommandName(*e.Command)), e.Index});
        if (e.Event == JournalEvent::FaultOnset || e.Event == JournalEvent::FaultShown ||
            e.Event == JournalEvent::FaultEnded)
            d.Marks.push_back({MarkKind::Fault, e.ExerciseSeconds, e.After.Reading,
                               JournalEventText(e, names), e.Index});
    }
    for (const Finding& f : d.Findings) {
        const JournalEntry* e = EntryAt(journal, f.EntryIndex);
        // A finding without an entry has no load to stand at and is marked at 0.
        d.Marks.push_back({MarkKind::Finding, f.ExerciseSeconds, e ? e->After.Reading : 0.0,
                           std::string(FindingKindName(f.Kind)) + ": " + f.Expected, f.EntryIndex});
    }
    std::stable_sort(d.Marks.begin(), d.Marks.end(), [](const PlotMark& x, const PlotMark& y) {
        return x.ExerciseSeconds < y.ExerciseSeconds;
    });
    // Last, as it reads both the plot and the sorted marks.
    d.PlotText = PlotTextOf(d);
    return d;
}

std::string_view EndReasonText(EndReason end) {
    switch (end) {
        case EndReason::UnderWay:
            return "Упражнение не завершено";
        case EndReason::GoalReached:
            return "Цель достигнута";
        case EndReason::TimeUp:
            return "Время вышло";
        case EndReason::EndedByTrainee:
            break;
    }
    return "Завершено обучаемым";
}

}  // namespace trainer
