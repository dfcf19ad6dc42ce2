// The trainer window's session and catalogue made of the trainer's core:
// the exercises come from the built-in files and the instructors' folders,
// and a running exercise is the core's attempt, run through the core's
// console hook, its record the one the history stores and the reports are
// made from.
#pragma once

#include <QStringList>
#include <functional>
#include <memory>

#include "trainer/attempt_run.h"
#include "trainer/loader.h"
#include "ui/trainer/session.h"

namespace ui::trainer {

// The instructors' folders, each DATA/dozator/exercises: the machine-wide
// ones from XDG_DATA_DIRS first (in its order), the user's own from
// XDG_DATA_HOME last, whose exercise wins when two share an id.
struct ExerciseFolders {
    QStringList Machine;
    QString User;
};
ExerciseFolders StandardExerciseFolders();

// Every exercise file of the folders, largest first refused: a file over
// kLargestExerciseFile is not read and is reported as such.
inline constexpr qint64 kLargestExerciseFile = 1 << 20;
std::vector<::trainer::ExerciseFile> ReadExerciseFolders(const ExerciseFolders& folders,
                                                         std::vector<::trainer::LoadError>& errors);

class CoreSession : public Session {
public:
    // The local time now, for the trainee's ending.
    using Clock = std::function<sim::LocalTime()>;

    CoreSession(::trainer::Attempt attempt, Clock clock);
    // The hook runs this object's own attempt.
    CoreSession(const CoreSession&) = delete;
    CoreSession& operator=(const CoreSession&) = delete;

    sim::Weigher StartingState() const override { return attempt_.Session.Console; }
    void Create(sim::Weigher& w, const sim::LocalTime& now,
                const sim::RegionalSettings& settings) override {
        rules_.Create(w, now, settings);
    }
    void Tick(sim::Weigher& w, const sim::LocalTime& now,
              const sim::RegionalSettings& settings) override {
        rules_.Tick(w, now, settings);
    }
    bool Give(sim::Weigher& w, sim::Command command, const sim::LocalTime& now,
              const sim::RegionalSettings& settings) override {
        return rules_.Give(w, command, now, settings);
    }
    std::string Phrase(const sim::Weigher& w) override { return rules_.Phrase(w); }
    const ::trainer::AttemptRecord& Attempt() const override { return attempt_.Record; }
    std::optional<double> SecondsLeft() const override;
    std::string StateText() const override { return ::trainer::StateText(attempt_.Session); }
    bool Allows(int speed) const override;
    void SetSpeed(int speed) override;
    bool Ended() const override { return attempt_.Session.End != ::trainer::EndReason::UnderWay; }
    void End() override { ::trainer::EndAttempt(attempt_, clock_()); }

private:
    ::trainer::Attempt attempt_;
    ::trainer::AttemptRules rules_;  // runs attempt_
    Clock clock_;
};

class CoreCatalogue : public Catalogue {
public:
    CoreCatalogue(ExerciseFolders folders, sim::RegionalSettings settings,
                  CoreSession::Clock clock);

    std::vector<ExerciseItem> Exercises() override;
    std::unique_ptr<Session> Start(const std::string& id, const std::string& trainee) override;

private:
    ExerciseFolders folders_;
    sim::RegionalSettings settings_;
    CoreSession::Clock clock_;
    ::trainer::Catalogue catalogue_;
};

}  // namespace ui::trainer
