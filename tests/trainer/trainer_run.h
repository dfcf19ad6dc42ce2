// A trainee at the trainer's core: the built-in exercises by id, and a run
// that ticks the simulated clock and gives commands as a front end would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>

#include "trainer/loader.h"
#include "trainer/session.h"

namespace trainer::drill {

inline Exercise BuiltIn(const std::string& id) {
    for (const ExerciseFile& file : BuiltInFiles()) {
        LoadResult result = LoadExercise(file.Text, file.FileName, Origin::BuiltIn);
        if (const Exercise* e = std::get_if<Exercise>(&result); e && e->Id == id) return *e;
    }
    ADD_FAILURE() << "no built-in exercise " << id;
    return {};
}

// 3 January 2027, 14:00:00 local time, three hours ahead of UTC.
inline sim::LocalTime At(int secondsAfterStart) {
    sim::LocalTime t{2027, 1, 3, 0, 14, 0, 0, 0};
    t.Second = secondsAfterStart % 60;
    t.Minute = secondsAfterStart / 60 % 60;
    t.Hour = 14 + secondsAfterStart / 3600;
    return t;
}

inline sim::RegionalSettings Russian() {
    sim::RegionalSettings s;
    s.DecimalSeparator = ",";
    s.DateSeparator = ".";
    s.ShortDateFormat = "dd.MM.yyyy";
    s.TwentyFourHour = true;
    s.TimeLeadingZero = true;
    return s;
}

struct Trainee {
    explicit Trainee(const Exercise& exercise)
        : session(StartSession(exercise, {"Иванов И. И.", At(0), 180, Russian()})) {}

    void Tick(int seconds = 1) {
        for (int i = 0; i < seconds; ++i) trainer::Tick(session, At(session.ExerciseSeconds + 1));
    }
    // Ticks until the condition holds; fails the test after `limit` ticks.
    void TickUntil(const std::function<bool(const sim::Weigher&)>& done, int limit = 200) {
        for (int i = 0; i < limit && !done(session.Console); ++i) Tick();
        ASSERT_TRUE(done(session.Console)) << "not reached in " << limit << " ticks";
    }
    void UntilDoseReached() {
        TickUntil([](const sim::Weigher& w) { return !w.Dosing; });
    }
    void UntilEmptied() {
        TickUntil([](const sim::Weigher& w) { return !w.Discharging; });
    }
    bool Click(sim::Command command) {
        return trainer::Click(session, command, At(session.ExerciseSeconds));
    }
    trainer::Debrief Debrief() const { return MakeDebrief(session); }

    Session session;
};

inline std::vector<FindingKind> KindsOf(const Debrief& d) {
    std::vector<FindingKind> kinds;
    for (const Finding& f : d.Findings) kinds.push_back(f.Kind);
    return kinds;
}

}  // namespace trainer::drill
