/*
 * Runs one attempt at an exercise by advancing a plain Session value, with no clock or thread of
 * its own. StartSession prepares the console, journals the start and strikes the faults already
 * due; after that Tick and Click drive the simulator, let the plant's faults act, write the
 * journal and test whether the attempt is over. Steps that change the load read it beforehand, so
 * that an entry can hold the values on both sides. Once End leaves UnderWay, Tick, Click, SetSpeed
 * and EndByTrainee change nothing more. Exercise.Faults and Plant.Faults are parallel: the same
 * index means the same fault.
 */
#include "trainer/session.h"

#include <algorithm>
#include <cmath>

namespace trainer {

namespace {

// The After load and the gate states are read during this call, so it must follow the change it
// describes, with the before load taken earlier by the caller. The returned reference holds only
// until the next append to Journal, which may move the entries.
JournalEntry& Record(Session& s, JournalEvent event, const sim::LocalTime& now,
                     const trainer::Load& before) {
    JournalEntry entry;
    entry.Index = static_cast<int>(s.Journal.size());
    entry.Event = event;
    entry.ExerciseSeconds = s.ExerciseSeconds;
    entry.LocalTime = now;
    entry.UtcOffsetMinutes = s.Start.UtcOffsetMinutes;
    entry.Before = before;
    entry.After = LoadNow(s.Console, s.Plant);
    entry.TopGate = TopGateNow(s.Console, s.Plant, s.Exercise);
    entry.BottomGate = BottomGateNow(s.Console, s.Plant, s.Exercise);
    s.Journal.push_back(entry);
    return s.Journal.back();
}

void RecordFault(Session& s, JournalEvent event, int fault, const sim::LocalTime& now,
                 const trainer::Load& before) {
    Record(s, event, now, before).FaultIndex = fault;
}

// The load is read ahead of BeginFault so that the onset entry shows any jump the fault causes. A
// fault that shows at once gets a second entry with the same before load.
void Begin(Session& s, int fault, const sim::LocalTime& now) {
    const trainer::Load before = LoadNow(s.Console, s.Plant);
    const bool shown = BeginFault(s.Console, s.Plant, s.Exercise, fault, s.Start.Settings);
    RecordFault(s, JournalEvent::FaultOnset, fault, now, before);
    if (shown) RecordFault(s, JournalEvent::FaultShown, fault, now, before);
}

// An armed fault and an ended one both fail this test, which keeps a trigger that still holds from
// starting the fault over.
bool NotYetStruck(const Session& s, std::size_t i) {
    const ActiveFault& f = s.Plant.Faults[i];
    return !f.Armed && !f.Ended;
}

// Equality is enough here: StartSession calls this at second 0 and Tick after each step of one
// second, so no second is skipped.
void BeginDueAtSecond(Session& s, const sim::LocalTime& now) {
    for (std::size_t i = 0; i < s.Exercise.Faults.size(); ++i) {
        const FaultTrigger& t = s.Exercise.Faults[i].Trigger;
        if (NotYetStruck(s, i) && t.Kind == TriggerKind::Tick && t.Second == s.ExerciseSeconds)
            Begin(s, static_cast<int>(i), now);
    }
}

// A step may carry the load past the threshold, hence at or above: with a trigger at 300, a move
// from 295 to 305 strikes.
void BeginDueAtLoad(Session& s, const sim::LocalTime& now) {
    for (std::size_t i = 0; i < s.Exercise.Faults.size(); ++i) {
        const FaultTrigger& t = s.Exercise.Faults[i].Trigger;
        if (NotYetStruck(s, i) && t.Kind == TriggerKind::Load && s.Console.Weight >= t.Load)
            Begin(s, static_cast<int>(i), now);
    }
}

bool AnyShown(const Session& s) {
    return std::any_of(s.Plant.Faults.begin(), s.Plant.Faults.end(),
                       [](const ActiveFault& f) { return f.Shown; });
}

void Finish(Session& s, EndReason end, JournalEvent event, const sim::LocalTime& now) {
    const trainer::Load load = LoadNow(s.Console, s.Plant);
    Record(s, event, now, load);
    s.End = end;
}

// Called once a tick or command has been applied in full. A tick passes nullopt, which equals no
// actual command.
void CheckGoal(Session& s, const sim::LocalTime& now, std::optional<sim::Command> command) {
    if (s.End != EndReason::UnderWay) return;
    const Goal& goal = s.Exercise.Goal;
    bool reached = false;
    switch (goal.Kind) {
        case GoalKind::None:
            break;
        case GoalKind::Batches:
            reached = s.Batches >= goal.Batches;
            break;
        case GoalKind::Dose:
            // The second test is needed because completing a batch sets BatchStage back to 0.
            reached = s.BatchStage >= 1 || s.Batches > 0;
            break;
        case GoalKind::Command:
            reached = command == goal.Command && (!goal.AfterFault || AnyShown(s));
            break;
    }
    if (reached) Finish(s, EndReason::GoalReached, JournalEvent::GoalReached, now);
}

void CheckTime(Session& s, const sim::LocalTime& now) {
    if (s.End == EndReason::UnderWay && s.ExerciseSeconds >= s.Exercise.TimeLimitSeconds)
        Finish(s, EndReason::TimeUp, JournalEvent::TimeUp, now);
}

// The console brought from creation to the starting state by its own
// commands, as a trainee could have left it.
void BringToStart(sim::Weigher& w, const StartState& start, const sim::RegionalSettings& settings) {
    w.Weight = start.Load;
    sim::RefreshLevel(w, settings);
    if (start.Dosing) sim::StartingPanelClick(w);
    if (start.BottomGateOpen) {
        sim::InBoltPanelClick(w);
        // At the residue the hopper is already empty: the gate stays open.
        if (!(start.Load > sim::kStartWeight)) w.Discharging = false;
    }
    sim::SetTara(w);
    // Clears whatever event the setup commands left, so that the attempt opens with none pending.
    w.LastEvent = design::Event::None;
}

// Sampled at the start and on each tick, not on clicks: after 60 ticks there are 61 points, the
// last at second 60.
void AddPlotPoint(Session& s) {
    s.Plot.push_back({s.ExerciseSeconds, LoadNow(s.Console, s.Plant)});
}

}  // namespace

int SpeedFactor(Speed speed) {
    switch (speed) {
        case Speed::Paused:
            return 0;
        case Speed::Normal:
            return 1;
        case Speed::Double:
            return 2;
        case Speed::Fivefold:
            break;
    }
    return 5;
}

int TickIntervalMs(Speed speed) {
    const int factor = SpeedFactor(speed);
    // Paused is caught first, as its factor 0 cannot divide. An interval of 1000 ms would become
    // 500 at factor 2 and 200 at factor 5.
    return factor == 0 ? 0 : design::kTimer.intervalMs / factor;
}

bool SpeedAllowed(const Exercise& exercise, Speed speed) {
    switch (speed) {
        case Speed::Paused:
            return exercise.PauseAllowed;
        case Speed::Normal:
            return true;
        case Speed::Double:
        case Speed::Fivefold:
            break;
    }
    return exercise.SpeedAllowed;
}

Session StartSession(const trainer::Exercise& exercise, const SessionStart& start) {
    Session s;
    s.Exercise = exercise;
    s.Start = start;
    sim::FormCreate(s.Console, start.LocalTime, start.Settings);
    BringToStart(s.Console, exercise.Start, start.Settings);
    // Sized before the trigger checks below, which index it by the exercise's fault number.
    s.Plant.Faults.assign(exercise.Faults.size(), ActiveFault{});
    const trainer::Load load = LoadNow(s.Console, s.Plant);
    Record(s, JournalEvent::Started, start.LocalTime, load);
    BeginDueAtSecond(s, start.LocalTime);
    BeginDueAtLoad(s, start.LocalTime);
    AddPlotPoint(s);
    return s;
}

void Tick(Session& s, const sim::LocalTime& now) {
    if (s.End != EndReason::UnderWay || s.Speed == Speed::Paused) return;
    ++s.ExerciseSeconds;
    BeginDueAtSecond(s, now);
    // Taken after this second's timed faults have struck, so that their effect stays in their own
    // entries and is not credited to the tick.
    const trainer::Load before = LoadNow(s.Console, s.Plant);
    // The flags as they stood before the timer: a motion that ended is found by comparing them
    // with the console afterwards.
    const BeforeTick b{s.Console.Weight, s.Console.Dosing, s.Console.Discharging};
    sim::TimerTimer(s.Console, now, s.Start.Settings);
    const FaultNews news = AfterTick(s.Console, s.Plant, s.Exercise, b, s.Start.Settings);
    // A tick that both reaches the dose and empties the hopper tells the
    // emptying last; the journal keeps both, in the order they happened.
    if (b.Dosing && !s.Console.Dosing) {
        Record(s, JournalEvent::DoseReached, now, before);
        if (s.BatchStage == 0) s.BatchStage = 1;
    }
    if (b.Discharging && !s.Console.Discharging) {
        Record(s, JournalEvent::Emptied, now, before);
        // Emptying without a dose first leaves the stage at 0, so closing the gate then counts no
        // batch. When both happen in one tick the stage runs 0, 1, 2.
        if (s.BatchStage >= 1) s.BatchStage = 2;
    }
    for (int fault : news.Shown) RecordFault(s, JournalEvent::FaultShown, fault, now, before);
    if (news.OverDose) Record(s, JournalEvent::OverDose, now, before);
    if (news.Brim) Record(s, JournalEvent::Brim, now, before);
    s.Announcement = TrainerAnnouncement(s.Console, news);
    BeginDueAtLoad(s, now);
    AddPlotPoint(s);
    // The goal comes before the clock: reached in the very last second, it ends the attempt as
    // GoalReached, and CheckTime then does nothing.
    CheckGoal(s, now, std::nullopt);
    CheckTime(s, now);
}

bool Click(Session& s, sim::Command command, const sim::LocalTime& now) {
    // A frozen simulator takes no commands either.
    if (s.End != EndReason::UnderWay || s.Speed == Speed::Paused) return false;
    const trainer::Load before = LoadNow(s.Console, s.Plant);
    if (!sim::ClickPanel(s.Console, command, s.Start.Settings)) return false;
    const FaultNews news = AfterCommand(s.Console, s.Plant, s.Exercise, command, s.Start.Settings);
    // Written after AfterCommand, so that the After load includes the plant's response, and before
    // the loop below, so that the command precedes the faults it ends or starts.
    Record(s, JournalEvent::Command, now, before).Command = command;
    // A bottom gate closed on an emptied hopper completes the batch.
    if ((command == sim::Command::Close || command == sim::Command::Stop) && s.BatchStage == 2) {
        ++s.Batches;
        s.BatchStage = 0;
    }
    // A new start drops a batch that was dosed or emptied but not closed; it is not counted.
    if (command == sim::Command::Start) s.BatchStage = 0;
    for (std::size_t i = 0; i < s.Exercise.Faults.size(); ++i) {
        const Fault& f = s.Exercise.Faults[i];
        // One command either ends a fault or starts it, not both in one click: a fault that begins
        // and ends on the same command needs a second click to end.
        if (s.Plant.Faults[i].Armed && !f.End.Never && f.End.Command == command) {
            const trainer::Load at = LoadNow(s.Console, s.Plant);
            EndFault(s.Console, s.Plant, s.Exercise, static_cast<int>(i), s.Start.Settings);
            RecordFault(s, JournalEvent::FaultEnded, static_cast<int>(i), now, at);
        } else if (NotYetStruck(s, i) && f.Trigger.Kind == TriggerKind::Command &&
                   f.Trigger.Command == command) {
            Begin(s, static_cast<int>(i), now);
        }
    }
    BeginDueAtLoad(s, now);
    s.Announcement = TrainerAnnouncement(s.Console, news);
    CheckGoal(s, now, command);
    return true;
}

bool SetSpeed(Session& s, trainer::Speed speed) {
    if (s.End != EndReason::UnderWay || !SpeedAllowed(s.Exercise, speed)) return false;
    s.Speed = speed;
    return true;
}

void EndByTrainee(Session& s, const sim::LocalTime& now) {
    // Speed is not checked, so a paused attempt can be ended too.
    if (s.End != EndReason::UnderWay) return;
    Finish(s, EndReason::EndedByTrainee, JournalEvent::EndedByTrainee, now);
}

int SecondsLeft(const Session& s) {
    return std::max(0, s.Exercise.TimeLimitSeconds - s.ExerciseSeconds);
}

std::string StateText(const Session& s) {
    const int left = SecondsLeft(s);
    // 250 seconds left give 4 min 10 s. Once the attempt has ended, the reason replaces this text
    // instead of following it.
    std::string text =
        "Осталось " + std::to_string(left / 60) + " мин " + std::to_string(left % 60) + " с";
    if (s.End != EndReason::UnderWay) {
        text = std::string(EndReasonText(s.End));
    } else if (s.Speed == Speed::Paused) {
        text += "; пауза";
    }
    const sim::Weigher& w = s.Console;
    if (w.Dosing && w.Discharging)
        text += "; идут загрузка и выгрузка";
    else if (w.Dosing)
        text += "; идёт загрузка";
    else if (w.Discharging)
        text += "; идёт выгрузка";
    else
        text += "; весы стоят";
    return sim::WithReadout(text + "; вес {weight}", w);
}

Debrief MakeDebrief(const Session& s) { return MakeDebrief(s.Exercise, s.Journal, s.Plot, s.End); }

}  // namespace trainer
