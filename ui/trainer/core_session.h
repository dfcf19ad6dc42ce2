// The trainer window's session and catalogue made of the trainer's core:
// the exercises come from the built-in files and the instructors' folders,
// and a running exercise is the core's session, its journal kept as the
// attempt record the history stores and the reports are made from.
#pragma once

#include <QStringList>
#include <functional>
#include <memory>

#include "trainer/loader.h"
#include "trainer/session.h"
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

    CoreSession(const ::trainer::Exercise& exercise, const ::trainer::SessionStart& start,
                ::trainer::AttemptHeader header, Clock clock);

    sim::Weigher StartingState() const override { return session_.Console; }
    void Tick(sim::Weigher& w, const sim::LocalTime& now,
              const sim::RegionalSettings& settings) override;
    bool Give(sim::Weigher& w, sim::Command command, const sim::LocalTime& now,
              const sim::RegionalSettings& settings) override;
    std::string Phrase(const sim::Weigher& w) override;
    const ::trainer::AttemptRecord& Attempt() const override { return attempt_; }
    std::optional<double> SecondsLeft() const override;
    std::string StateText() const override { return ::trainer::StateText(session_); }
    bool Allows(int speed) const override;
    void SetSpeed(int speed) override;
    bool Ended() const override { return session_.End != ::trainer::EndReason::UnderWay; }
    void End() override;

    const ::trainer::Session& core() const { return session_; }

private:
    // Brings the record up to the session: new entries, new samples, and
    // the outcome once it has ended.
    void follow();

    ::trainer::Session session_;
    ::trainer::AttemptRecord attempt_;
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
