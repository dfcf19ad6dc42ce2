// The trainer's work per tick while dosing beside the designed tick alone:
// the plain rules' tick, then a session's tick (the same rules with the
// faults' corrections, the journal, the load sample, the goal and the time
// limit) with no fault and with each fault that acts while dosing; and the
// judgement and debrief of a finished shift.
#include <benchmark/benchmark.h>

#include <optional>
#include <variant>

#include "trainer/loader.h"
#include "trainer/session.h"

namespace {

sim::LocalTime At(int second) {
    return {2027, 1, 3, 0, (second / 3600) % 24, (second / 60) % 60, second % 60, 0};
}

trainer::Exercise BuiltIn(const char* id) {
    for (const trainer::ExerciseFile& file : trainer::BuiltInFiles()) {
        trainer::LoadResult r = trainer::LoadExercise(file.Text, file.FileName, file.Origin);
        if (auto* e = std::get_if<trainer::Exercise>(&r); e && e->Id == id) return *e;
    }
    return {};
}

// Each benchmark holds its steady state by setting the load back (one
// field, untouched by the rules' own checks) instead of pausing the timer,
// whose own cost would swamp a tick's.

// Dosing: 50 kg more each tick; at 900 kg the load is set back to 0.
void BM_PlainTickDosing(benchmark::State& state) {
    const sim::RegionalSettings settings;
    sim::Weigher w;
    sim::FormCreate(w, At(0), settings);
    sim::StartingPanelClick(w);
    int second = 0;
    for (auto _ : state) {
        sim::TimerTimer(w, At(++second % 86400), settings);
        if (w.Weight > 900) w.Weight = 0;
    }
}
BENCHMARK(BM_PlainTickDosing);

// A session dosing under free work (nothing judged) with the fault given,
// struck at ПУСК: with the stuck top gate, past the dose with the feed
// running on (set back from 1200 to 1050 kg); otherwise dosing (set back
// from 900 kg). Restarted untimed before its time limit.
void SessionTickDosing(benchmark::State& state, std::optional<trainer::FaultKind> kind) {
    trainer::Exercise exercise = BuiltIn("free-work");
    exercise.TimeLimitSeconds = 86400;
    if (kind) {
        trainer::Fault fault;
        fault.Id = "f";
        fault.Name = "Неисправность";
        fault.Kind = *kind;
        fault.OffsetKg = *kind == trainer::FaultKind::ZeroDrift ? 15 : 0;
        fault.Trigger.Kind = trainer::TriggerKind::Command;
        fault.Trigger.Command = sim::Command::Start;
        exercise.Faults = {fault};
    }
    const bool pastTheDose = kind == trainer::FaultKind::TopGateStuckOpen;
    const trainer::SessionStart start{"Иванов", At(0), 180, {}};
    const auto fresh = [&] {
        trainer::Session s = trainer::StartSession(exercise, start);
        trainer::Click(s, sim::Command::Tare, At(0));
        trainer::Click(s, sim::Command::Start, At(0));
        while (pastTheDose && s.Console.Dosing) trainer::Tick(s, At(s.ExerciseSeconds + 1));
        return s;
    };
    trainer::Session session = fresh();
    for (auto _ : state) {
        trainer::Tick(session, At(session.ExerciseSeconds + 1));
        double& load = session.Console.Weight;
        if (pastTheDose && load > 1200) load = 1050;
        if (!pastTheDose && load > 900) load = 0;
        if (session.ExerciseSeconds > 86000) {
            state.PauseTiming();
            session = fresh();
            state.ResumeTiming();
        }
    }
    if (session.Console.Dosing == pastTheDose) state.SkipWithError("not in the state measured");
}
BENCHMARK_CAPTURE(SessionTickDosing, no_fault, std::nullopt);
BENCHMARK_CAPTURE(SessionTickDosing, no_feed, trainer::FaultKind::NoFeed);
BENCHMARK_CAPTURE(SessionTickDosing, top_gate_stuck_open, trainer::FaultKind::TopGateStuckOpen);
BENCHMARK_CAPTURE(SessionTickDosing, zero_drift, trainer::FaultKind::ZeroDrift);

// The judgement and the debrief of three whole batches, once at the end.
void BM_DebriefOfAShift(benchmark::State& state) {
    trainer::Session s = trainer::StartSession(BuiltIn("shift"), {"Иванов", At(0), 180, {}});
    const auto tick = [&] { trainer::Tick(s, At(s.ExerciseSeconds + 1)); };
    for (int batch = 0; batch < 3; ++batch) {
        trainer::Click(s, sim::Command::Tare, At(s.ExerciseSeconds));
        trainer::Click(s, sim::Command::Start, At(s.ExerciseSeconds));
        while (s.Console.Dosing) tick();
        trainer::Click(s, sim::Command::Stop, At(s.ExerciseSeconds));
        trainer::Click(s, sim::Command::Open, At(s.ExerciseSeconds));
        while (s.Console.Discharging) tick();
        trainer::Click(s, sim::Command::Close, At(s.ExerciseSeconds));
    }
    for (auto _ : state) {
        trainer::Debrief d = trainer::MakeDebrief(s);
        benchmark::DoNotOptimize(d.Score);
    }
    state.counters["entries"] = static_cast<double>(s.Journal.size());
}
BENCHMARK(BM_DebriefOfAShift);

// The same for a journal of 10,000 entries: whole cycles over and over
// under an exercise with no goal, each cycle's steps past the first extra.
void BM_DebriefOf10000Entries(benchmark::State& state) {
    trainer::Exercise exercise = BuiltIn("whole-cycle");
    exercise.Goal.Kind = trainer::GoalKind::None;
    exercise.TimeLimitSeconds = 86400;
    trainer::Session s = trainer::StartSession(exercise, {"Иванов", At(0), 180, {}});
    const auto tick = [&] { trainer::Tick(s, At(s.ExerciseSeconds + 1)); };
    while (s.Journal.size() < 10000) {
        trainer::Click(s, sim::Command::Tare, At(s.ExerciseSeconds));
        trainer::Click(s, sim::Command::Start, At(s.ExerciseSeconds));
        while (s.Console.Dosing) tick();
        trainer::Click(s, sim::Command::Stop, At(s.ExerciseSeconds));
        trainer::Click(s, sim::Command::Open, At(s.ExerciseSeconds));
        while (s.Console.Discharging) tick();
        trainer::Click(s, sim::Command::Close, At(s.ExerciseSeconds));
    }
    for (auto _ : state) {
        trainer::Debrief d = trainer::MakeDebrief(s);
        benchmark::DoNotOptimize(d.Score);
    }
    state.counters["entries"] = static_cast<double>(s.Journal.size());
}
BENCHMARK(BM_DebriefOf10000Entries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
