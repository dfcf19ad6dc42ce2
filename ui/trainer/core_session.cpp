/*
 * Joins the trainer window to the core. CoreCatalogue::Exercises reads the built-in files and the
 * folders and keeps the resulting catalogue; Start then looks an id up in that same catalogue, so
 * Exercises has to run first. Start hands back a CoreSession that owns one attempt and passes the
 * window's calls on to the core's rules, which work on that attempt in place. Files that can't be
 * used become list items carrying a message, so one bad file doesn't hide the others.
 */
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

#include "trainer/report_text.h"

namespace ui::trainer {

namespace {

namespace core = ::trainer;

// Turns the window's integer factor into the core's speed by asking the core for the factor of
// each speed, so the numbers are not repeated here. A factor no listed speed has gives nothing:
// Allows then answers false and SetSpeed leaves the session as it is.
std::optional<core::Speed> SpeedOf(int factor) {
    for (const core::Speed speed :
         {core::Speed::Paused, core::Speed::Normal, core::Speed::Double, core::Speed::Fivefold})
        if (core::SpeedFactor(speed) == factor) return speed;
    return std::nullopt;
}

std::string NewRegistration() {
    std::array<std::uint8_t, 16> random{};
    // The upper bound of bounded() is excluded, so each draw is 0 to 255 and the cast loses
    // nothing.
    for (std::uint8_t& byte : random)
        byte = static_cast<std::uint8_t>(QRandomGenerator::system()->bounded(256));
    return core::UuidV4(random);
}

}  // namespace

ExerciseFolders StandardExerciseFolders() {
    const QString below = QStringLiteral("/dozator/exercises");
    ExerciseFolders folders;
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset variable reads as an empty string, which is not an absolute path, so unset and
    // relative values both fall back to the home folder.
    folders.User = (QDir::isAbsolutePath(home) ? home : QDir::homePath() + "/.local/share") + below;
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty()) dirs = QStringLiteral("/usr/local/share/:/usr/share/");
    // "/opt/share/:share::/usr/share" gives two folders, below /opt/share and /usr/share: the
    // empty part is skipped, the relative one dropped, and cleanPath takes off the trailing slash
    // that would otherwise double with the one that starts the suffix.
    for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir)) folders.Machine << QDir::cleanPath(dir) + below;
    return folders;
}

std::vector<core::ExerciseFile> ReadExerciseFolders(const ExerciseFolders& folders,
                                                    std::vector<core::LoadError>& errors) {
    std::vector<core::ExerciseFile> files;
    const auto readFolder = [&](const QString& folder, core::Origin origin) {
        // A folder that doesn't exist lists no files, so it adds neither files nor errors. Sorting
        // by name keeps the order the same from run to run.
        const QFileInfoList found =
            QDir(folder).entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        for (const QFileInfo& info : found) {
            const std::string name = info.absoluteFilePath().toStdString();
            QFile file(info.absoluteFilePath());
            // The size is tested before the file is opened, so an oversized file is never loaded
            // into memory. A file of exactly 1048576 bytes is still read; one byte more is
            // refused.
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

CoreSession::CoreSession(core::Attempt attempt, Clock clock)
    : attempt_(std::move(attempt)), clock_(std::move(clock)) {
    // The rules get the address of the member, not of the parameter, which is gone once the
    // constructor returns. attempt_ is declared before rules_, so it is also destroyed after it.
    rules_.Run(&attempt_);
}

std::optional<double> CoreSession::SecondsLeft() const {
    return core::SecondsLeft(attempt_.Session);
}

bool CoreSession::Allows(int speed) const {
    const auto core = SpeedOf(speed);
    return core && core::SpeedAllowed(attempt_.Session.Exercise, *core);
}

void CoreSession::SetSpeed(int speed) {
    if (const auto core = SpeedOf(speed)) core::SetSpeed(attempt_.Session, *core);
}

CoreCatalogue::CoreCatalogue(ExerciseFolders folders, sim::RegionalSettings settings,
                             CoreSession::Clock clock)
    : folders_(std::move(folders)), settings_(std::move(settings)), clock_(std::move(clock)) {}

std::vector<ExerciseItem> CoreCatalogue::Exercises() {
    std::vector<core::LoadError> unread;
    std::vector<core::ExerciseFile> files = core::BuiltInFiles();
    for (core::ExerciseFile& file : ReadExerciseFolders(folders_, unread))
        files.push_back(std::move(file));
    // Replaces the catalogue Start searches, so each call also picks up files added or changed
    // since the last one.
    catalogue_ = core::BuildCatalogue(files);
    std::vector<ExerciseItem> items;
    for (const core::Exercise& exercise : catalogue_.Exercises) {
        items.push_back(
            {exercise.Id, exercise.Title,
             exercise.Origin == core::Origin::BuiltIn ? "встроенное" : exercise.FileName, ""});
    }
    // Files that could not be read never reach BuildCatalogue, so their errors are listed apart
    // from the catalogue's own. Both kinds have an empty id and title, which sets them apart from
    // exercises.
    for (const core::LoadError& error : unread)
        items.push_back({"", "", error.FileName, error.Message});
    for (const core::LoadError& error : catalogue_.Errors)
        items.push_back({"", "", error.FileName, error.Message});
    return items;
}

std::unique_ptr<Session> CoreCatalogue::Start(const std::string& id, const std::string& trainee) {
    for (const core::Exercise& exercise : catalogue_.Exercises) {
        if (exercise.Id != id) continue;
        // Read once, so that the UTC offset and the start in milliseconds describe the same
        // instant.
        const QDateTime now = QDateTime::currentDateTime();
        core::SessionStart start;
        start.Trainee = trainee;
        start.LocalTime = clock_();
        // Seconds to minutes: an offset of 10800 s becomes 180.
        start.UtcOffsetMinutes = now.offsetFromUtc() / 60;
        start.Settings = settings_;

        return std::make_unique<CoreSession>(
            core::BeginAttempt(exercise, start, NewRegistration(), now.toMSecsSinceEpoch()),
            clock_);
    }
    return nullptr;
}

}  // namespace ui::trainer
