// A finished attempt as the tests' common material: a whole batch cycle
// with a fault and two findings, in Russian, ready to be made hostile.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "trainer/attempt_record.h"

namespace trainer::testing {

// The readings are set equal to the loads, so the sample has no readout apart from the load until
// a test changes the fields. The clock text counts on from 16:45 without carrying into the hour,
// so t must stay from 0 to below 900.
inline EntryRecord Entry(double t, EntryKind kind, const char* code, const char* text,
                         double before, double after, bool top, bool bottom) {
    EntryRecord e;
    e.ExerciseSeconds = t;
    // The fraction is kept to the millisecond, 27.5 giving 1798983927500, while LocalTime below
    // drops it and reads 16:45:27.
    e.UtcMillis = 1798983900000 + static_cast<std::int64_t>(t * 1000);  // 2027-01-03T13:45:00Z
    e.UtcOffsetMinutes = 180;
    int seconds = static_cast<int>(t);
    e.LocalTime = "03.01.2027 16:" + std::to_string(45 + seconds / 60) + ":" +
                  (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60);
    e.Kind = kind;
    e.Code = code;
    e.Text = text;
    e.LoadBefore = before;
    e.LoadAfter = after;
    e.ReadingBefore = before;
    e.ReadingAfter = after;
    e.TopGateOpen = top;
    e.BottomGateOpen = bottom;
    return e;
}

inline AttemptRecord SampleAttempt() {
    AttemptRecord a;
    a.Header.Registration = "0b5c5f0e-8d3a-4c9e-9f61-3a2b1c0d4e5f";
    a.Header.Trainee = "Иванов И. И.";
    a.Header.StartedUtcMillis = 1798983900000;
    a.Header.StartedUtcOffsetMinutes = 180;
    a.Header.ExerciseId = "feed-does-not-stop";
    a.Header.ExerciseTitle = "Подача не прекращается";
    a.Header.ExerciseTask = "Наберите дозу; если масса растёт дальше дозы, нажмите СТОП.";
    a.Header.ModelSteps = {"ТАРА", "ПУСК", "СТОП при перевесе", "ОТКРЫТЬ", "ЗАКРЫТЬ"};
    a.Header.PassMark = 70;
    a.Header.ExerciseCopy = R"({"format":1,"id":"feed-does-not-stop"})";
    using K = EntryKind;
    // The HTML report's tests count on these kinds and positions: five commands, one fault, and
    // СТОП at index 3, which the page numbers as entry 4.
    a.Journal = {
        Entry(2, K::Command, "tare", "ТАРА", 12.5, 0, false, false),
        Entry(4, K::Command, "start", "ПУСК", 0, 50, true, false),
        Entry(23, K::FaultOnset, "top-gate-stuck", "Верхняя заслонка не закрывается", 950, 1000,
              true, false),
        Entry(27.5, K::Command, "stop", "СТОП", 1175, 1175, false, false),
        Entry(30, K::Command, "open", "ОТКРЫТЬ", 1175, 1110, false, true),
        Entry(48, K::MotionEnd, "emptied", "Бункер опорожнён", 10, 0, false, true),
        Entry(50, K::Command, "close", "ЗАКРЫТЬ", 0, 0, false, false),
    };
    for (int t = 0; t <= 50; ++t) {
        // Filling adds 50 a second and is capped at 1175: t = 23 gives 1000, and t = 27 would give
        // 1200. Emptying takes 65 a second: t = 30 gives 1110, t = 47 gives 5, and t = 48 is held
        // at 0.
        double load = t < 4    ? 12.5
                      : t < 28 ? std::min(1175.0, (t - 3) * 50.0)
                      : t < 30 ? 1175
                               : std::max(0.0, 1175 - (t - 29) * 65.0);
        a.Samples.push_back({static_cast<double>(t), load, load});
    }
    AttemptOutcome o;
    // Set by hand, so it must agree with Passed and PassMark: 55 is under 70.
    o.Score = 55;
    o.Passed = false;
    o.EndReason = "цель достигнута";
    o.DurationSeconds = 50;
    // The fourth value is an index into Journal, so both findings point at СТОП; an entry inserted
    // before it moves that 3.
    o.Findings = {
        {"late", "Запоздалая реакция", 27.5, 3, "СТОП не позже 1 с после дозы",
         "Каждая секунда перевеса — лишние 50 кг в дозе."},
        {"poor", "Плохой результат", 27.5, 3, "Перевес не более 10 кг",
         "Перевес портит рецепт всего замеса."},
    };
    a.Outcome = o;
    return a;
}

}  // namespace trainer::testing
