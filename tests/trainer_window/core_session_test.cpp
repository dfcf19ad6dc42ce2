// The trainer window's session and catalogue made of the core: the
// instructors' folders, files that do not load, and the core's journal and
// debrief kept as the attempt record.
#include "ui/trainer/core_session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>

#include "trainer/attempt_convert.h"
#include "trainer/report_text.h"

namespace {

using namespace ui::trainer;

// Sets or clears environment variables for one test, and puts them back.
class Environment {
public:
    // A null value unsets the variable, while "" sets it to an empty string. Names are kept as
    // bare pointers, so they must outlive this object, as string literals do.
    Environment(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            // Saved before the change below, or the destructor would put back the test's own
            // value. The flag is stored beside the value because an empty value alone does not
            // tell an empty variable from an unset one.
            saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            if (value) {
                qputenv(name, value);
            } else {
                qunsetenv(name);
            }
        }
    }
    ~Environment() {
        // Restores in the order of saving, so a name may be listed only once: a second entry for
        // it would have saved the test's value and would be restored last.
        for (const auto& saved : saved_) {
            if (saved.set) {
                qputenv(saved.name, saved.value);
            } else {
                qunsetenv(saved.name);
            }
        }
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    std::vector<Saved> saved_;
};

TEST(ExerciseFolders, MachineWideFromXdgDataDirsAndTheUsersFromXdgDataHome) {
    struct Case {
        const char* home;
        const char* dataHome;
        const char* dataDirs;
        QStringList machine;
        QString user;
    };
    // The first case also checks that the folders keep the variable's order and that the trailing
    // slash of "/usr/share/" is not doubled in the result.
    const Case cases[] = {
        {"/home/a",
         "/data/a",
         "/opt/share:/usr/share/",
         {"/opt/share/dozator/exercises", "/usr/share/dozator/exercises"},
         "/data/a/dozator/exercises"},
        // Unset: the XDG defaults.
        {"/home/a",
         nullptr,
         nullptr,
         {"/usr/local/share/dozator/exercises", "/usr/share/dozator/exercises"},
         "/home/a/.local/share/dozator/exercises"},
        // Relative paths are not XDG paths, and empty items are skipped.
        {"/home/a",
         "relative",
         "::here:/srv",
         {"/srv/dozator/exercises"},
         "/home/a/.local/share/dozator/exercises"},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so the real environment is back before the next case
        // sets its own.
        const Environment environment{
            {"HOME", c.home}, {"XDG_DATA_HOME", c.dataHome}, {"XDG_DATA_DIRS", c.dataDirs}};
        const ExerciseFolders folders = StandardExerciseFolders();
        EXPECT_EQ(folders.Machine, c.machine) << c.dataDirs;
        EXPECT_EQ(folders.User, c.user) << c.dataHome;
    }
}

// Gives each test its own temporary root with one machine folder and one user folder, so neither
// the installed exercises nor another test's files can show up in the catalogue.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so nothing is written to a root
        // that was not created.
        ASSERT_TRUE(root.isValid());
        folders.Machine = {root.filePath("machine")};
        folders.User = root.filePath("user");
        QDir().mkpath(folders.Machine[0]);
        QDir().mkpath(folders.User);
    }
    // ASSERT_TRUE returns from this helper only; the calling test is marked failed but runs on.
    void Write(const QString& folder, const QString& name, const QByteArray& text) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // A built-in exercise's text with its title replaced.
    QByteArray BuiltIn(const std::string& id, const std::string& title) {
        for (const auto& file : ::trainer::BuiltInFiles()) {
            QByteArray text = QByteArray::fromStdString(file.Text);
            // Finds the exercise by the literal spelling of its id in the JSON, with one space
            // after the colon.
            if (!text.contains(("\"id\": \"" + id + "\"").c_str())) continue;
            const auto result = ::trainer::LoadExercise(file.Text, file.FileName, file.Origin);
            const auto& exercise = std::get<::trainer::Exercise>(result);
            // Only the quoted title changes. The id stays, and that is what makes the copy compete
            // with the built-in exercise instead of adding another one.
            return text.replace(QByteArray::fromStdString("\"" + exercise.Title + "\""),
                                QByteArray::fromStdString("\"" + title + "\""));
        }
        ADD_FAILURE() << "no built-in " << id;
        return {};
    }
    CoreCatalogue Catalogue() {
        // The clock stands at 17:45:00, the same instant the tests pass to the session, so
        // recorded times can be compared exactly.
        return CoreCatalogue(folders, {},
                             [] { return sim::LocalTime{2027, 1, 3, 0, 17, 45, 0, 0}; });
    }

    QTemporaryDir root;
    ExerciseFolders folders;
};

TEST_F(CatalogueTest, FoldersAddAndOverrideExercisesAndBrokenFilesAreListedWithTheirMessage) {
    Write(folders.Machine[0], "whole.json", BuiltIn("whole-cycle", "Цикл по-заводски"));
    Write(folders.User, "whole.json", BuiltIn("whole-cycle", "Мой цикл"));
    Write(folders.User, "broken.json", "{\"format\": 1, \"id\": 5}");
    Write(folders.User, "notes.txt", "not an exercise");
    // One byte over the limit, so the file must be refused for its size.
    Write(folders.User, "huge.json", QByteArray(kLargestExerciseFile + 1, ' '));

    auto catalogue = Catalogue();
    const auto items = catalogue.Exercises();
    const auto count = [&](const std::string& id) {
        return std::count_if(items.begin(), items.end(),
                             [&](const ExerciseItem& item) { return item.Id == id; });
    };
    // Three sources define this id: the built-in set, the machine's folder and the user's. The
    // list must still hold it once.
    EXPECT_EQ(count("whole-cycle"), 1);
    const auto whole = std::find_if(items.begin(), items.end(), [](const ExerciseItem& item) {
        return item.Id == "whole-cycle";
    });
    // The user's own file wins over the machine's and the built-in one.
    EXPECT_EQ(whole->Title, "Мой цикл");
    EXPECT_EQ(whole->Origin, (folders.User + "/whole.json").toStdString());
    // A built-in exercise that no folder overrides stays in the list.
    EXPECT_EQ(count("free-work"), 1);

    std::vector<std::string> problems;
    for (const ExerciseItem& item : items)
        if (!item.Problem.empty()) problems.push_back(item.Problem);
    // One problem each for broken.json and huge.json; notes.txt must give none, neither as an
    // exercise nor as a failure.
    ASSERT_EQ(problems.size(), 2u);
    const auto mentions = [&](const std::string& what) {
        return std::any_of(problems.begin(), problems.end(), [&](const std::string& problem) {
            return problem.find(what) != std::string::npos;
        });
    };
    EXPECT_TRUE(mentions("broken.json"));
    EXPECT_TRUE(mentions("huge.json: больше 1 МиБ"));
    EXPECT_FALSE(mentions("notes.txt"));

    // A listed problem cannot be started; an unknown id neither.
    EXPECT_EQ(catalogue.Start("", "Иванов"), nullptr);
    EXPECT_EQ(catalogue.Start("no-such-exercise", "Иванов"), nullptr);
}

TEST_F(CatalogueTest, TheCoresSessionIsKeptAsTheAttemptRecord) {
    auto catalogue = Catalogue();
    catalogue.Exercises();
    auto session = catalogue.Start("whole-cycle", "Иванов");
    ASSERT_NE(session, nullptr);
    const auto& header = session->Attempt().Header;
    EXPECT_EQ(header.Trainee, "Иванов");
    EXPECT_EQ(header.ExerciseId, "whole-cycle");
    EXPECT_TRUE(::trainer::IsUuid(header.Registration));
    EXPECT_EQ(header.ModelSteps.size(), 4u);
    EXPECT_NE(header.ExerciseCopy.find("\"whole-cycle\""), std::string::npos);
    EXPECT_FALSE(session->Allows(3));
    EXPECT_TRUE(session->Allows(5));

    // The correct procedure through the session, as the console gives it.
    sim::Weigher console = session->StartingState();
    const sim::LocalTime now{2027, 1, 3, 0, 17, 45, 0, 0};
    session->Give(console, sim::Command::Tare, now, {});
    session->Give(console, sim::Command::Start, now, {});
    // Ticks until the display shows the bolt image, which opens the way for the next command. The
    // limit of 25 turns a state that never comes into a failed check below instead of an endless
    // loop.
    for (int i = 0; i < 25 && !console.Display.ClsBoltTopImageVisible; ++i)
        session->Tick(console, now, {});
    session->Give(console, sim::Command::Open, now, {});
    // Closing must wait for the discharge to end, since this run has to score 100.
    for (int i = 0; i < 25 && console.Discharging; ++i) session->Tick(console, now, {});
    session->Give(console, sim::Command::Close, now, {});
    ASSERT_TRUE(session->Ended());
    const auto& attempt = session->Attempt();
    ASSERT_TRUE(attempt.Outcome);
    EXPECT_TRUE(attempt.Outcome->Passed);
    EXPECT_EQ(attempt.Outcome->Score, 100);

    std::vector<std::string> commands;
    // Entries of other kinds are left out, so the comparison covers just the given commands and
    // their order.
    for (const auto& entry : attempt.Journal)
        if (entry.Kind == ::trainer::EntryKind::Command) commands.push_back(entry.Code);
    EXPECT_EQ(commands, (std::vector<std::string>{"tare", "start", "open", "close"}));
    // The load at the start and after every simulated second.
    EXPECT_EQ(attempt.Samples.size(),
              static_cast<std::size_t>(attempt.Outcome->DurationSeconds) + 1);
    // Sampling starts at second 0, so a run of 20 seconds would hold 21 samples, the last one
    // stamped 20.
    EXPECT_EQ(attempt.Samples.back().ExerciseSeconds, attempt.Outcome->DurationSeconds);
    // The entries' times: local 17:45:00 at +03:00 is 14:45:00 UTC.
    const auto& first = attempt.Journal.front();
    // The first 19 characters are the date and time to the second; milliseconds and the offset are
    // cut off. The text shows local time, so it reads 17:45 and not 14:45.
    EXPECT_EQ(::trainer::Iso8601(first.UtcMillis, first.UtcOffsetMinutes).substr(0, 19),
              "2027-01-03T17:45:00");
}

TEST(UtcMillisOf, LocalTimeAtItsOffsetIsTheRightUtcInstant) {
    struct Case {
        sim::LocalTime local;
        int offset;
        std::int64_t utc;
    };
    // The fourth field is the day of the week, 0 for Sunday. UTC is the local time minus the
    // offset in minutes: 23:30 at -300 becomes 04:30 the next day, here across the leap day into
    // March. The last case lies one second before 1970 and must come out negative, as -1000.
    const Case cases[] = {
        {{1970, 1, 1, 4, 0, 0, 0, 0}, 0, 0},
        {{2027, 1, 3, 0, 17, 45, 0, 123}, 180, 1798987500123},
        {{2024, 2, 29, 4, 23, 30, 0, 0}, -300, 1709267400000},  // 2024-03-01T04:30Z
        {{1969, 12, 31, 3, 23, 59, 59, 0}, 0, -1000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(::trainer::UtcMillisOf(c.local, c.offset), c.utc) << c.local.Year;
}

}  // namespace
