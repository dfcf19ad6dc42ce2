// With no fault active, the trainer's console follows the designed rules
// step for step: the same ticks and clicks through plain sim and through a
// session give the same records after every step.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/trainer/trainer_run.h"

namespace trainer {
namespace {

using sim::Command;

// One input: a tick (no command) or a click.
struct Input {
    std::optional<Command> click;
};

void ExpectSameRecords(const sim::Weigher& plain, const sim::Weigher& trained, std::size_t step) {
    SCOPED_TRACE("step " + std::to_string(step));
    EXPECT_EQ(plain.Dosing, trained.Dosing);
    EXPECT_EQ(plain.Discharging, trained.Discharging);
    EXPECT_EQ(plain.Weight, trained.Weight);
    EXPECT_EQ(plain.LevelScale, trained.LevelScale);
    EXPECT_EQ(plain.CurrentTime, trained.CurrentTime);
    EXPECT_EQ(plain.Display, trained.Display);
    EXPECT_EQ(plain.LastEvent, trained.LastEvent);
}

// An exercise with nothing in it that acts: the console as created, time
// enough for every input, and faults that never strike within it.
Exercise Plain() {
    Exercise e = drill::BuiltIn("free-work");
    e.TimeLimitSeconds = 86400;
    for (FaultKind kind : {FaultKind::NoFeed, FaultKind::TopGateStuckOpen,
                           FaultKind::BottomGateJammed, FaultKind::ZeroDrift}) {
        Fault f;
        f.Id = std::string(FaultKindCode(kind));
        f.Name = f.Id;
        f.Kind = kind;
        f.OffsetKg = 15;
        f.Trigger = {TriggerKind::Tick, Command::Start, 86400, 0};
        e.Faults.push_back(f);
    }
    return e;
}

// Returns the session's journal, to show what the inputs reached.
std::vector<JournalEntry> RunBoth(const std::vector<Input>& inputs) {
    const sim::RegionalSettings settings = drill::Russian();
    sim::Weigher plain;
    sim::FormCreate(plain, drill::At(0), settings);
    Session session = StartSession(Plain(), {"", drill::At(0), 0, settings});
    ExpectSameRecords(plain, session.Console, 0);
    int seconds = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (inputs[i].click) {
            const bool took = sim::ClickPanel(plain, *inputs[i].click, settings);
            EXPECT_EQ(Click(session, *inputs[i].click, drill::At(seconds)), took) << "step " << i;
        } else {
            ++seconds;
            sim::TimerTimer(plain, drill::At(seconds), settings);
            Tick(session, drill::At(seconds));
        }
        ExpectSameRecords(plain, session.Console, i + 1);
        if (::testing::Test::HasFailure()) return session.Journal;
    }
    EXPECT_EQ(session.End, EndReason::UnderWay);
    return session.Journal;
}

int Count(const std::vector<JournalEntry>& journal, JournalEvent event) {
    int n = 0;
    for (const JournalEntry& e : journal) n += e.Event == event;
    return n;
}

std::vector<Input> Script(std::initializer_list<std::pair<std::optional<Command>, int>> parts) {
    std::vector<Input> inputs;
    for (const auto& [click, ticks] : parts) {
        if (click) inputs.push_back({click});
        for (int i = 0; i < ticks; ++i) inputs.push_back({});
    }
    return inputs;
}

TEST(Equivalence, ScriptedSequences) {
    const std::vector<Input> scripts[] = {
        // The whole cycle.
        Script(
            {{Command::Tare, 0}, {Command::Start, 25}, {Command::Open, 20}, {Command::Close, 2}}),
        // ПУСК with the bottom gate open.
        Script({{Command::Open, 1}, {Command::Start, 25}, {Command::Close, 1}}),
        // A new dose with 25 kg left: СТОП, then ПУСК.
        Script({{Command::Tare, 0},
                {Command::Start, 25},
                {Command::Open, 15},
                {Command::Stop, 0},
                {Command::Start, 25}}),
        // ЗАКРЫТЬ at 870 kg mid-discharge, then СТОП and ПУСК.
        Script({{Command::Start, 25},
                {Command::Open, 2},
                {Command::Close, 0},
                {Command::Stop, 0},
                {Command::Start, 5}}),
        // СТОП at 410 kg; every disabled panel clicked.
        Script({{Command::Start, 8},
                {Command::Stop, 0},
                {Command::Stop, 0},
                {Command::Close, 0},
                {Command::Tare, 3}}),
    };
    for (const std::vector<Input>& inputs : scripts) RunBoth(inputs);
}

TEST(Equivalence, RandomSequences) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        // One click in ten inputs, so that motions also run to their end.
        std::uniform_int_distribution<int> pick(0, 49);
        std::vector<Input> inputs;
        for (int i = 0; i < 5000; ++i) {
            const int p = pick(random);
            inputs.push_back(p < 5 ? Input{static_cast<Command>(p)} : Input{});
        }
        const std::vector<JournalEntry> journal = RunBoth(inputs);
        EXPECT_GT(Count(journal, JournalEvent::DoseReached), 0);
        EXPECT_GT(Count(journal, JournalEvent::Emptied), 0);
        EXPECT_GT(Count(journal, JournalEvent::Command), 100);
    }
}

}  // namespace
}  // namespace trainer
