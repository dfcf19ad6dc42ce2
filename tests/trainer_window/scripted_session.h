// A stand-in for the trainer's core in the window's tests: it runs the
// designed rules, journals every command, samples the load each tick, ends
// after a number of ticks or when asked, and gives the outcome the test
// scripted. The window is tested for what it presents and keeps, not for
// the judgement.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "trainer/exercise.h"
#include "ui/trainer/session.h"

namespace trainer_test {

// What one scripted exercise presents and how it is judged. The session copies it, so changing a
// script in the catalogue affects the sessions started afterwards and not one already running.
struct Script {
    std::string Id = "cycle";
    std::string Title = "Полный цикл";
    std::string Task = "Наберите дозу и разгрузите бункер.";
    bool SpeedAllowed = true;
    int TimeLimit = 100;  // simulated seconds; the exercise ends then
    double StartWeight = 10;
    ::trainer::AttemptOutcome Outcome;
};

class ScriptedSession : public ui::trainer::Session {
public:
    ScriptedSession(Script script, const std::string& trainee) : script_(std::move(script)) {
        attempt_.Header.Registration = "00000000-0000-4000-8000-000000000001";
        attempt_.Header.Trainee = trainee;
        // Each attempt a minute after the one before.
        static std::int64_t started = 1798970400000;
        // The counter is shared by all sessions of the process and grows before it is assigned, so
        // two attempts in one test never share a start time and the history's newest-first order
        // does not depend on the real clock.
        attempt_.Header.StartedUtcMillis = started += 60000;
        attempt_.Header.ExerciseId = script_.Id;
        attempt_.Header.ExerciseTitle = script_.Title;
        attempt_.Header.ExerciseTask = script_.Task;
        attempt_.Header.ModelSteps = {"ТАРА", "ПУСК", "ОТКРЫТЬ", "ЗАКРЫТЬ"};
        attempt_.Header.PassMark = 70;
        attempt_.Header.ExerciseCopy = "{}";
    }

    // The starting weight is written after FormCreate has set up the weigher, and RefreshLevel and
    // SetTara come last so that they work on that weight.
    sim::Weigher StartingState() const override {
        sim::Weigher w;
        sim::FormCreate(w, {}, {});
        w.Weight = script_.StartWeight;
        sim::RefreshLevel(w, {});
        sim::SetTara(w);
        return w;
    }
    // The rules run before the sample is taken, so the sample for second 1 holds the weight after
    // the first tick. With a limit of 3 the third tick is still sampled and then finishes the
    // attempt; later ticks change nothing.
    void Tick(sim::Weigher& w, const sim::LocalTime& now,
              const sim::RegionalSettings& settings) override {
        if (ended_) return;
        sim::TimerTimer(w, now, settings);
        ++seconds_;
        attempt_.Samples.push_back({static_cast<double>(seconds_), w.Weight});
        last_ = w;
        if (seconds_ >= script_.TimeLimit) Finish("Время вышло.");
    }
    // The weight is read on both sides of ClickPanel, so the entry shows what the command itself
    // did. A command the panel refuses is journaled too, with false returned; after the end
    // nothing is journaled.
    bool Give(sim::Weigher& w, sim::Command command, const sim::LocalTime&,
              const sim::RegionalSettings& settings) override {
        if (ended_) return false;
        ::trainer::EntryRecord entry;
        entry.ExerciseSeconds = seconds_;
        entry.LocalTime = "12:00:00";
        entry.Code = std::string(::trainer::CommandCode(command));
        // The entry's text is the bare command code, which is why the window's test finds "start"
        // in the journal table.
        entry.Text = entry.Code;
        entry.LoadBefore = entry.ReadingBefore = w.Weight;
        const bool taken = sim::ClickPanel(w, command, settings);
        entry.LoadAfter = entry.ReadingAfter = w.Weight;
        entry.TopGateOpen = w.Display.OpnBoltTopImageVisible;
        entry.BottomGateOpen = w.Display.OpnBoltBotImageVisible;
        attempt_.Journal.push_back(entry);
        last_ = w;
        return taken;
    }
    // Returns the live record, which grows with ticks and commands; a caller that needs a fixed
    // state must copy it.
    const ::trainer::AttemptRecord& Attempt() const override { return attempt_; }
    std::optional<double> SecondsLeft() const override {
        return static_cast<double>(script_.TimeLimit - seconds_);
    }
    std::string StateText() const override {
        // The mass is that of the last tick or command, cut to a whole number.
        return "Осталось " + std::to_string(script_.TimeLimit - seconds_) + " с; масса " +
               std::to_string(int(last_.Weight));
    }
    // Pause is speed 0, so a script without speed forbids pausing as well.
    bool Allows(int speed) const override { return speed == 1 || script_.SpeedAllowed; }
    void SetSpeed(int speed) override { speed_ = speed; }
    int speed() const { return speed_; }
    bool Ended() const override { return ended_; }
    void End() override { Finish("Упражнение закончено обучаемым."); }

    int seconds() const { return seconds_; }

private:
    // The scripted outcome is copied first and then given the real reason and duration, so those
    // two fields of a script have no effect.
    void Finish(const std::string& reason) {
        ended_ = true;
        attempt_.Outcome = script_.Outcome;
        attempt_.Outcome->EndReason = reason;
        attempt_.Outcome->DurationSeconds = seconds_;
    }

    Script script_;
    ::trainer::AttemptRecord attempt_;
    sim::Weigher last_;
    int seconds_ = 0;
    int speed_ = 1;
    bool ended_ = false;
};

// The list shown and the scripts that can start are separate, so a test can list a broken exercise
// that has no script. An id without a script starts nothing and gives null.
class ScriptedCatalogue : public ui::trainer::Catalogue {
public:
    std::vector<ui::trainer::ExerciseItem> items;
    std::map<std::string, Script> scripts;
    // Does not own the session. The pointer is taken before ownership passes to the caller and is
    // valid only while the caller keeps that session alive.
    ScriptedSession* last = nullptr;

    std::vector<ui::trainer::ExerciseItem> Exercises() override { return items; }
    std::unique_ptr<ui::trainer::Session> Start(const std::string& id,
                                                const std::string& trainee) override {
        const auto found = scripts.find(id);
        if (found == scripts.end()) return nullptr;
        auto session = std::make_unique<ScriptedSession>(found->second, trainee);
        last = session.get();
        return session;
    }
};

}  // namespace trainer_test
