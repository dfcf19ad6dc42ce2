#include "ui/trainer/core_session.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <array>
#include <cstdint>
#include <memory>

#include "trainer/attempt_convert.h"
#include "trainer/report_text.h"

namespace ui::trainer {

namespace {

namespace core = ::trainer;

std::optional<core::Speed> SpeedOf(int factor) {
    for (const core::Speed speed :
         {core::Speed::Paused, core::Speed::Normal, core::Speed::Double, core::Speed::Fivefold})
        if (core::SpeedFactor(speed) == factor) return speed;
    return std::nullopt;
}

std::string NewRegistration() {
    std::array<std::uint8_t, 16> random{};
    for (std::uint8_t& byte : random)
        byte = static_cast<std::uint8_t>(QRandomGenerator::system()->bounded(256));
    return core::UuidV4(random);
}

}  // namespace

ExerciseFolders StandardExerciseFolders() {
    const QString below = QStringLiteral("/dozator/exercises");
    ExerciseFolders folders;
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    folders.User = (QDir::isAbsolutePath(home) ? home : QDir::homePath() + "/.local/share") + below;
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty()) dirs = QStringLiteral("/usr/local/share/:/usr/share/");
    for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir)) folders.Machine << QDir::cleanPath(dir) + below;
    return folders;
}

std::vector<core::ExerciseFile> ReadExerciseFolders(const ExerciseFolders& folders,
                                                    std::vector<core::LoadError>& errors) {
    std::vector<core::ExerciseFile> files;
    const auto readFolder = [&](const QString& folder, core::Origin origin) {
        const QFileInfoList found =
            QDir(folder).entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        for (const QFileInfo& info : found) {
            const std::string name = info.absoluteFilePath().toStdString();
            QFile file(info.absoluteFilePath());
            if (info.size() > kLargestExerciseFile || !file.open(QIODevice::ReadOnly)) {
                core::LoadError error;
                error.FileName = name;
                error.Message = "Файл " + name +
                                (info.size() > kLargestExerciseFile
                                     ? ": больше 1 МиБ, упражнение так велико не бывает"
                                     : ": не читается");
                errors.push_back(error);
                continue;
            }
            files.push_back({name, file.readAll().toStdString(), origin});
        }
    };
    for (const QString& folder : folders.Machine) readFolder(folder, core::Origin::Machine);
    readFolder(folders.User, core::Origin::User);
    return files;
}

CoreSession::CoreSession(const core::Exercise& exercise, const core::SessionStart& start,
                         core::AttemptHeader header, Clock clock)
    : session_(core::StartSession(exercise, start)), clock_(std::move(clock)) {
    attempt_.Header = std::move(header);
    follow();
}

void CoreSession::follow() {
    const core::Exercise& exercise = session_.Exercise;
    for (std::size_t i = attempt_.Journal.size(); i < session_.Journal.size(); ++i)
        attempt_.Journal.push_back(
            RecordOf(session_.Journal[i], exercise, session_.Start.Settings));
    for (std::size_t i = attempt_.Samples.size(); i < session_.Plot.size(); ++i)
        attempt_.Samples.push_back(
            {static_cast<double>(session_.Plot[i].ExerciseSeconds), session_.Plot[i].Load.Reading});
    if (Ended() && !attempt_.Outcome) attempt_.Outcome = OutcomeOf(core::MakeDebrief(session_));
}

void CoreSession::Tick(sim::Weigher& w, const sim::LocalTime& now,
                       const sim::RegionalSettings& settings) {
    session_.Start.Settings = settings;
    core::Tick(session_, now);
    w = session_.Console;
    follow();
}

bool CoreSession::Give(sim::Weigher& w, sim::Command command, const sim::LocalTime& now,
                       const sim::RegionalSettings& settings) {
    session_.Start.Settings = settings;
    const bool taken = core::Click(session_, command, now);
    w = session_.Console;
    follow();
    return taken;
}

std::string CoreSession::Phrase(const sim::Weigher&) { return session_.Announcement; }

std::optional<double> CoreSession::SecondsLeft() const { return core::SecondsLeft(session_); }

bool CoreSession::Allows(int speed) const {
    const auto core = SpeedOf(speed);
    return core && core::SpeedAllowed(session_.Exercise, *core);
}

void CoreSession::SetSpeed(int speed) {
    if (const auto core = SpeedOf(speed)) core::SetSpeed(session_, *core);
}

void CoreSession::End() {
    core::EndByTrainee(session_, clock_());
    follow();
}

CoreCatalogue::CoreCatalogue(ExerciseFolders folders, sim::RegionalSettings settings,
                             CoreSession::Clock clock)
    : folders_(std::move(folders)), settings_(std::move(settings)), clock_(std::move(clock)) {}

std::vector<ExerciseItem> CoreCatalogue::Exercises() {
    std::vector<core::LoadError> unread;
    std::vector<core::ExerciseFile> files = core::BuiltInFiles();
    for (core::ExerciseFile& file : ReadExerciseFolders(folders_, unread))
        files.push_back(std::move(file));
    catalogue_ = core::BuildCatalogue(files);
    std::vector<ExerciseItem> items;
    for (const core::Exercise& exercise : catalogue_.Exercises) {
        items.push_back(
            {exercise.Id, exercise.Title,
             exercise.Origin == core::Origin::BuiltIn ? "встроенное" : exercise.FileName, ""});
    }
    for (const core::LoadError& error : unread)
        items.push_back({"", "", error.FileName, error.Message});
    for (const core::LoadError& error : catalogue_.Errors)
        items.push_back({"", "", error.FileName, error.Message});
    return items;
}

std::unique_ptr<Session> CoreCatalogue::Start(const std::string& id, const std::string& trainee) {
    for (const core::Exercise& exercise : catalogue_.Exercises) {
        if (exercise.Id != id) continue;
        const QDateTime now = QDateTime::currentDateTime();
        core::SessionStart start;
        start.Trainee = trainee;
        start.LocalTime = clock_();
        start.UtcOffsetMinutes = now.offsetFromUtc() / 60;
        start.Settings = settings_;

        core::AttemptHeader header;
        header.Registration = NewRegistration();
        header.Trainee = trainee;
        header.StartedUtcMillis = now.toMSecsSinceEpoch();
        header.StartedUtcOffsetMinutes = start.UtcOffsetMinutes;
        header.ExerciseId = exercise.Id;
        header.ExerciseTitle = exercise.Title;
        header.ExerciseTask = exercise.Task;
        for (int pass = 0; pass < exercise.ProcedureRepeats; ++pass)
            for (const core::Step& step : exercise.Procedure)
                header.ModelSteps.push_back(step.Text);
        header.PassMark = exercise.PassMark;
        header.ExerciseCopy = exercise.SourceText;
        return std::make_unique<CoreSession>(exercise, start, std::move(header), clock_);
    }
    return nullptr;
}

}  // namespace ui::trainer
