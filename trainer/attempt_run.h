// An attempt as every front end runs it: the core's session and the record
// the history keeps of it, brought up to date after each step; the console
// hook that routes the console window's ticks and clicks through it; and an
// interrupted attempt judged again from its record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/console_model.h"
#include "sim/regional.h"
#include "sim/weigher.h"
#include "trainer/attempt_record.h"
#include "trainer/exercise.h"
#include "trainer/session.h"

namespace trainer {

struct Attempt {
    trainer::Session Session;
    AttemptRecord Record;  // the session as the history keeps it
};

// The session started and its record begun: the header, the first entry.
Attempt BeginAttempt(const Exercise& exercise, const SessionStart& start,
                     const std::string& registration, std::int64_t startedUtcMillis);

// The record brought up to the session: its new journal entries and load
// samples and, once the session has ended, the outcome.
void Follow(Attempt& attempt);

// The steps of an attempt, each followed by Follow.
void TickAttempt(Attempt& attempt, const sim::LocalTime& now);
bool ClickAttempt(Attempt& attempt, sim::Command command, const sim::LocalTime& now);
void EndAttempt(Attempt& attempt, const sim::LocalTime& now);

// The commands of a record run again through its own copy of the exercise,
// at the seconds they were given, up to the last second it recorded. The
// rules depend only on the commands and their seconds, so the session ends
// as the attempt did, or stands where it was interrupted. None when the
// copy no longer loads.
std::optional<Session> Replayed(const AttemptRecord& record, const sim::RegionalSettings& settings);

// The record with its outcome: a finished attempt's as it was kept; an
// interrupted one's judged on what it reached (its end "Упражнение не
// завершено"). An interrupted record whose exercise copy does not load
// stays without an outcome.
AttemptRecord Judged(const AttemptRecord& record, const sim::RegionalSettings& settings);

// The console hook a trainer gives the console window: while an attempt
// runs, the window's ticks and clicks go through its session and the
// console shows the session's console; with none, the designed rules.
class AttemptRules : public sim::ConsoleModel {
public:
    // The attempt under way, or none; the window keeps showing what the
    // last one left until the next creation or start.
    void Run(Attempt* attempt) { attempt_ = attempt; }
    Attempt* Running() const { return attempt_; }

    void Create(sim::Weigher& w, const sim::LocalTime& now,
                const sim::RegionalSettings& settings) override;
    void Tick(sim::Weigher& w, const sim::LocalTime& now,
              const sim::RegionalSettings& settings) override;
    bool Give(sim::Weigher& w, sim::Command command, const sim::LocalTime& now,
              const sim::RegionalSettings& settings) override;
    // What the last step said, once: a step refused or saying nothing (a
    // tick after the end, a command while paused) tells nothing again.
    std::string Phrase(const sim::Weigher& w) override;

private:
    Attempt* attempt_ = nullptr;
};

}  // namespace trainer
