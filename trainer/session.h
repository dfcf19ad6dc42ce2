// One attempt at an exercise as a value: the console the trainee works,
// the plant behind it (the faults), the simulated clock, the journal and
// the load samples. The front end calls Tick once per simulated second and
// Click for each command; time and settings come in as values.
#pragma once

#include <string>
#include <vector>

#include "sim/regional.h"
#include "sim/weigher.h"
#include "trainer/debrief.h"
#include "trainer/exercise.h"
#include "trainer/faults.h"
#include "trainer/journal.h"

namespace trainer {

// The trainer's clock: frozen, or simulated seconds at 1, 2 or 5 per real
// second. At ×1 the console's tick stays one second.
enum class Speed { Paused, Normal, Double, Fivefold };

int SpeedFactor(Speed speed);     // 0, 1, 2, 5
int TickIntervalMs(Speed speed);  // real milliseconds between ticks; 0 when paused
bool SpeedAllowed(const Exercise& exercise, Speed speed);

struct SessionStart {
    std::string Trainee;
    sim::LocalTime LocalTime;  // the local date and time at the start
    int UtcOffsetMinutes = 0;
    sim::RegionalSettings Settings;
};

struct Session {
    trainer::Exercise Exercise;
    SessionStart Start;
    sim::Weigher Console;  // what the console shows, the designed rules' state
    trainer::Plant Plant;  // what the faults hold apart from it
    trainer::Speed Speed = Speed::Normal;
    int ExerciseSeconds = 0;
    EndReason End = EndReason::UnderWay;
    std::vector<JournalEntry> Journal;
    std::vector<PlotPoint> Plot;
    // Whole batches so far, and how far the one under way has come: 0 none,
    // 1 dosed, 2 dosed and emptied (closing the gate, by ЗАКРЫТЬ or СТОП,
    // completes it; ПУСК begins the next).
    int Batches = 0;
    int BatchStage = 0;
    // What the trainer says of the last step, "" for nothing (the phrase of
    // the console's event, in the trainer's words where they differ).
    std::string Announcement;
};

// The console created and brought to the exercise's starting state; the
// faults due at second 0 strike; the journal's first entry.
Session StartSession(const trainer::Exercise& exercise, const SessionStart& start);

// One simulated second: the designed tick with the faults around it, the
// journal, the goal and the time limit. Nothing while paused or once the
// session has ended.
void Tick(Session& session, const sim::LocalTime& now);

// A click on a command panel; false when the console did not take it (the
// panel disabled, the clock paused, or the session ended).
bool Click(Session& session, sim::Command command, const sim::LocalTime& now);

// False when the exercise does not allow that speed or the session ended.
bool SetSpeed(Session& session, trainer::Speed speed);

void EndByTrainee(Session& session, const sim::LocalTime& now);

// Simulated seconds left before the time limit.
int SecondsLeft(const Session& session);

// Russian, on demand: "Осталось 4 мин 10 с; идёт загрузка; вес 350,0 кГ".
std::string StateText(const Session& session);

Debrief MakeDebrief(const Session& session);

}  // namespace trainer
