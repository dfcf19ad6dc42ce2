// The trainer's window beside the console, with a scripted stand-in for
// the core: the trainee's name, the exercise list, the console running the
// session, speed and pause by key, the end and the debrief, the history on
// the disk (interrupted attempts, deletion) and the exports.
#include "ui/trainer/trainer_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "tests/trainer_window/scripted_session.h"
#include "trainer/attempt_store.h"
#include "trainer/durable_file.h"
#include "ui/command.h"
#include "ui/frm_main.h"
#include "ui/trainer/debrief_view.h"
#include "ui/trainer/history_view.h"
#include "ui/trainer/journal_model.h"

namespace {

using trainer_test::Script;
using ui::trainer::TrainerWindow;
using Page = TrainerWindow::Page;

// Gives each test its own data directory, console, catalogue and trainer window. Tests act through
// the console's buttons and timer or the trainer's keys and buttons, then compare what the window
// shows with what a freshly opened store reads from the disk. Time moves mostly by direct calls of
// the console's TimerTimer, one simulated second each, so few checks depend on the real clock.
class TrainerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test works without its
        // directory.
        ASSERT_TRUE(data.isValid());
        // The third item has a problem text and no script under its id, as a file that failed to
        // load would.
        catalogue.items = {
            {"cycle", "Полный цикл", "встроенное", ""},
            {"fast", "Без скорости", "встроенное", ""},
            {"bad", "", "/usr/share/dozator/exercises/bad.json",
             "Файл bad.json, строка 3, поле «title»: ожидается строка"},
        };
        Script cycle;
        cycle.Outcome.Score = 50;
        cycle.Outcome.Findings = {{"unsafe", "Опасное действие", 1, 0, "ЗАКРЫТЬ до ПУСК",
                                   "Материал уйдёт мимо бункера."}};
        catalogue.scripts["cycle"] = cycle;
        // The copy keeps the title, task and outcome of the first script. Attempts at both
        // exercises are therefore titled "Полный цикл", and only the id tells their records apart.
        Script fixed = cycle;
        fixed.Id = "fast";
        fixed.SpeedAllowed = false;
        fixed.TimeLimit = 3;
        catalogue.scripts["fast"] = fixed;
        trainer = Make();
        console.show();
        trainer->show();
    }

    // Builds a window over the same console, catalogue and directory, so a second call acts as a
    // restart of the program. The file question is answered from the fixture: the suggested name
    // is kept in asked, and answer is read at the time of the question, so a test sets it before
    // the click. An empty answer stands for a cancelled dialog.
    std::unique_ptr<TrainerWindow> Make() {
        auto window = std::make_unique<TrainerWindow>(console, catalogue, Store());
        window->setAskFile([this](const QString&, const QString& suggested, const QString&) {
            asked = suggested;
            return answer;
        });
        return window;
    }
    ::trainer::AttemptStore Store() {
        // A new store over the same directory at each call, so the checks see what was written and
        // not what the window holds in memory.
        return ::trainer::AttemptStore(::trainer::AttemptsDirectory(data.path().toStdString()));
    }
    QTimer* ConsoleTimer() { return console.findChild<QTimer*>("Timer"); }
    void ClickConsole(const char* name) {
        auto* command = console.findChild<ui::Command*>(name);
        // A disabled button would swallow the click without a sign. The assertion leaves this
        // helper only; the calling test goes on with the failure recorded.
        ASSERT_TRUE(command->isEnabled()) << name;
        QTest::mouseClick(command, Qt::LeftButton);
    }
    // The window is made active first, since a window shortcut answers only in the active window.
    // The key goes to the window itself and not to the widget that has the focus.
    void Key(QWidget* window, Qt::Key key) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QTest::keyClick(window, key);
    }
    // The window opens on the name page, so the name is entered before the exercise is started.
    void Start(const std::string& id = "cycle") {
        trainer->enterTrainee("Иванов");
        ASSERT_TRUE(trainer->startExercise(id));
    }
    // The default type is enough for checks of visibility and of being enabled. A wrong name gives
    // null, so a renamed widget shows up as a crash in the test that uses it.
    template <typename T = QWidget>
    T* Child(const char* name) {
        return trainer->findChild<T*>(name);
    }

    // Members are destroyed in reverse order: the trainer goes before the catalogue and console it
    // refers to, and the directory goes last. Keep this order when adding members.
    QTemporaryDir data;
    TFrmMain console;
    trainer_test::ScriptedCatalogue catalogue;
    std::unique_ptr<TrainerWindow> trainer;
    QString asked;
    QString answer;
};

TEST_F(TrainerWindowTest, AsksTheNameFirstAndListsEveryExerciseWithBrokenFilesExplained) {
    EXPECT_EQ(trainer->page(), Page::Name);
    // A name of spaces counts as empty and leaves the page as it was. The front of told is the
    // newest message.
    trainer->enterTrainee("   ");
    EXPECT_EQ(trainer->page(), Page::Name);
    EXPECT_EQ(trainer->told().front(), "Введите имя обучаемого.");

    trainer->enterTrainee("  Иванов   Иван ");
    // The outer spaces are trimmed and the inner run is reduced to one space, so one person typed
    // in two ways is not stored as two.
    EXPECT_EQ(trainer->trainee(), "Иванов Иван");
    EXPECT_EQ(trainer->page(), Page::Exercises);
    auto* list = Child<QListWidget>("Exercises");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "Полный цикл");
    EXPECT_EQ(list->item(2)->text(),
              "Не загружается: Файл bad.json, строка 3, поле «title»: ожидается строка");
    // isVisibleTo asks whether the line would show within the trainer's window, without depending
    // on whether that window is itself on the screen.
    EXPECT_FALSE(Child("Interrupted")->isVisibleTo(trainer.get()));

    // A broken exercise is not started; the trainee hears why.
    EXPECT_FALSE(trainer->startExercise("bad"));
    EXPECT_EQ(trainer->page(), Page::Exercises);
    EXPECT_TRUE(trainer->told().front().contains("поле «title»"));

    // Chosen in the list, each broken file tells its own message, though
    // none has an id.
    catalogue.items[2].Id = "";
    catalogue.items.push_back(
        {"", "", "/home/u/.local/share/dozator/exercises/other.json", "Файл other.json: не JSON"});
    // Entering the name again reads the catalogue anew, which brings the added item into the same
    // list widget.
    trainer->enterTrainee("Иванов Иван");
    // Row 3 is tried first. A lookup by the empty id would stop at row 2 for both rows and tell
    // the wrong file's message here.
    for (int row : {3, 2}) {
        list->setCurrentRow(row);
        QTest::mouseClick(Child<QPushButton>("StartExercise"), Qt::LeftButton);
        EXPECT_EQ(trainer->page(), Page::Exercises);
        EXPECT_EQ(trainer->told().front(),
                  "Не загружается: " + QString::fromStdString(catalogue.items[row].Problem));
    }
}

TEST_F(TrainerWindowTest, TheConsoleRunsTheSessionWhileTheExerciseRuns) {
    // Before the exercise the console follows the plain rules.
    console.TimerTimer();
    Start();
    EXPECT_EQ(trainer->page(), Page::Exercise);
    EXPECT_EQ(trainer->told().front(), "Задание: Наберите дозу и разгрузите бункер.");
    EXPECT_EQ(Child<QLabel>("Task")->text(), "Наберите дозу и разгрузите бункер.");
    EXPECT_EQ(Child<QLabel>("TimeLeft")->text(), "Осталось 100 с");
    // The tick before the start ran on the console's own weigher; the exercise must replace that
    // state with the session's starting weight of 10.
    EXPECT_EQ(console.weigher().Weight, 10);

    ClickConsole("StartingPanel");
    for (int i = 0; i < 3; ++i) console.TimerTimer();
    // Three ticks with the feed on add 50 each: 10 + 3 * 50 = 160. The console's timer handler has
    // to pass each of them to the session, which the count of seconds confirms.
    EXPECT_EQ(console.weigher().Weight, 160);
    EXPECT_EQ(catalogue.last->seconds(), 3);
    ASSERT_EQ(trainer->journal()->rowCount(), 1);
    EXPECT_EQ(trainer->journal()->data(trainer->journal()->index(0, 2)).toString(), "start");
    // The limit of 100 less the three ticks.
    EXPECT_EQ(Child<QLabel>("TimeLeft")->text(), "Осталось 97 с");

    // The state on demand, by key.
    Key(trainer.get(), Qt::Key_F2);
    EXPECT_EQ(trainer->told().front(), "Осталось 97 с; масса 160");
    Key(trainer.get(), Qt::Key_F3);
    EXPECT_EQ(trainer->told().front(), "Задание: Наберите дозу и разгрузите бункер.");
}

TEST_F(TrainerWindowTest, PauseAndSpeedByKeyChangeTheConsolesTick) {
    Start();
    QTimer* timer = ConsoleTimer();
    ASSERT_TRUE(timer);
    struct Case {
        Qt::Key key;
        bool active;
        int interval;
        const char* told;
    };
    // The cases run in order on one session, so each begins in the state the last one left. The
    // interval is 1000 ms divided by the speed: 200 at ×5, 500 at ×2. The second F5 resumes at ×1
    // and not at the ×2 that was set before the pause.
    const Case cases[] = {
        {Qt::Key_F8, true, 200, "Скорость ×5"}, {Qt::Key_F7, true, 500, "Скорость ×2"},
        {Qt::Key_F5, false, 500, "Пауза"},      {Qt::Key_F5, true, 1000, "Скорость ×1"},
        {Qt::Key_F8, true, 200, "Скорость ×5"}, {Qt::Key_F6, true, 1000, "Скорость ×1"},
    };
    for (const Case& c : cases) {
        Key(trainer.get(), c.key);
        EXPECT_EQ(timer->isActive(), c.active) << c.told;
        // A stopped timer's interval has no effect, so it is not compared while paused.
        if (c.active) {
            EXPECT_EQ(timer->interval(), c.interval) << c.told;
        }
        EXPECT_EQ(trainer->told().front(), c.told);
        // The session has to hear of the change too: 1000 / 200 gives 5 for ×5, and a pause is
        // told as 0.
        EXPECT_EQ(catalogue.last->speed(), c.active ? 1000 / c.interval : 0) << c.told;
    }
    // The console window gets none of the trainer's keys.
    Key(&console, Qt::Key_F8);
    // The last case left the speed at ×1, so an F8 that leaked through from the console would show
    // as 200 here, and an F9 would open the debrief.
    EXPECT_EQ(timer->interval(), 1000);
    Key(&console, Qt::Key_F9);
    EXPECT_EQ(trainer->page(), Page::Exercise);
}

TEST_F(TrainerWindowTest, AnExerciseWithoutSpeedKeepsTheDesignedTickAndEndsOnItsTimeLimit) {
    Start("fast");
    // Pause is barred together with the higher speeds, because either would alter the pace of the
    // exercise.
    EXPECT_FALSE(Child("Speed5")->isEnabled());
    EXPECT_FALSE(Child("Speed0")->isEnabled());
    EXPECT_TRUE(Child("Speed1")->isEnabled());
    // The keys must obey the same limit as the disabled buttons.
    Key(trainer.get(), Qt::Key_F8);
    Key(trainer.get(), Qt::Key_F5);
    EXPECT_TRUE(ConsoleTimer()->isActive());
    EXPECT_EQ(ConsoleTimer()->interval(), 1000);
    // The third tick reaches the limit of 3, so the session ends inside the console's own timer
    // handler and the window must move to the debrief without a key or click.
    for (int i = 0; i < 3; ++i) console.TimerTimer();
    EXPECT_EQ(trainer->page(), Page::Debrief);
    EXPECT_TRUE(trainer->debrief()->verdict().endsWith("Время вышло."));
    // The console goes on with the plain rules.
    EXPECT_EQ(trainer->session(), nullptr);
    // The weight is measured rather than assumed, because the console keeps the state it had when
    // the session ended. One tick after the start command then adds 50 under the plain rules.
    const double weight = console.weigher().Weight;
    ClickConsole("StartingPanel");
    console.TimerTimer();
    EXPECT_EQ(console.weigher().Weight, weight + 50);
}

TEST_F(TrainerWindowTest, EndingShowsTheDebriefAndKeepsTheFinishedAttempt) {
    Start();
    ClickConsole("StartingPanel");
    console.TimerTimer();
    // The speed is raised before the end so that the interval check below shows that ending
    // restores the tick of 1000 ms.
    Key(trainer.get(), Qt::Key_F8);
    Key(trainer.get(), Qt::Key_F9);
    EXPECT_EQ(trainer->page(), Page::Debrief);
    EXPECT_EQ(ConsoleTimer()->interval(), 1000);
    auto* findings = Child<QListWidget>("Findings");
    // The focus lands on the findings with an item already current, so a trainee working by
    // keyboard or screen reader begins at the first finding.
    EXPECT_EQ(QApplication::focusWidget(), findings);
    ASSERT_EQ(findings->count(), 1);
    EXPECT_EQ(findings->currentItem()->text(),
              "Опасное действие, 1 с: ожидалось — ЗАКРЫТЬ до ПУСК. Материал уйдёт мимо "
              "бункера.");
    EXPECT_EQ(trainer->debrief()->verdict(),
              "Оценка 50 из 100: не зачтено (проходной балл 70). Упражнение закончено "
              "обучаемым.");

    const auto attempts = Store().List();
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(attempts[0].State, ::trainer::AttemptState::Finished);
    // The whole record is compared, so a field that is shown but lost in writing or reading makes
    // this fail.
    EXPECT_EQ(attempts[0].Record, trainer->debrief()->attempt());
    EXPECT_EQ(attempts[0].Record.Header.Trainee, "Иванов");
    // One command and one tick were given, hence one entry and one sample.
    EXPECT_EQ(attempts[0].Record.Journal.size(), 1u);
    EXPECT_EQ(attempts[0].Record.Samples.size(), 1u);

    QTest::mouseClick(Child<QPushButton>("CloseDebrief"), Qt::LeftButton);
    EXPECT_EQ(trainer->page(), Page::Exercises);
}

TEST_F(TrainerWindowTest, TheJournalReachesTheDiskWithinASecond) {
    Start();
    ClickConsole("StartingPanel");
    const auto path = ::trainer::AttemptsDirectory(data.path().toStdString());
    // qWait runs the event loop, so the window's timers can fire while the test waits. The 700 ms
    // leave a margin below the second that is promised.
    QTest::qWait(700);  // no later event: the window's own flush must come
    const auto attempts = Store().List();
    ASSERT_EQ(attempts.size(), 1u);
    // The window is still open and has written no outcome, so the attempt reads as under way and
    // not as interrupted.
    EXPECT_EQ(attempts[0].State, ::trainer::AttemptState::UnderWay);
    EXPECT_EQ(attempts[0].Record.Journal.size(), 1u);
    EXPECT_FALSE(attempts[0].Record.Outcome);
}

TEST_F(TrainerWindowTest, AnInterruptedAttemptIsShownAtTheNextStartAndCanBeDebriefed) {
    Start();
    ClickConsole("StartingPanel");
    console.TimerTimer();
    // The window is destroyed without endExercise, so what the next window finds is just what had
    // been stored while the exercise ran.
    trainer.reset();  // as if the program were killed: no outcome written

    trainer = Make();
    trainer->show();
    // The new window fills in the name from the earlier run. Another name is entered next, to show
    // that the interrupted attempt is offered whoever sits down, with its own trainee named.
    EXPECT_EQ(trainer->findChild<QLineEdit*>("TraineeName")->text(), "Иванов");
    trainer->enterTrainee("Петров");
    auto* line = Child<QLabel>("Interrupted");
    EXPECT_TRUE(line->isVisibleTo(trainer.get()));
    EXPECT_TRUE(line->text().contains("«Полный цикл», Иванов")) << line->text().toStdString();
    QTest::mouseClick(Child<QPushButton>("InterruptedDebrief"), Qt::LeftButton);
    EXPECT_EQ(trainer->page(), Page::Debrief);
    EXPECT_EQ(trainer->debrief()->verdict(), "Попытка прервана и не оценена.");
    // The command given before the break has survived in the stored journal.
    EXPECT_EQ(trainer->debrief()->attempt().Journal.size(), 1u);

    // Once a new attempt starts, the old one is no longer offered.
    QTest::mouseClick(Child<QPushButton>("CloseDebrief"), Qt::LeftButton);
    ASSERT_TRUE(trainer->startExercise("cycle"));
    // This attempt is finished properly, so the newest one is no longer an interrupted one.
    trainer->endExercise();
    QTest::mouseClick(Child<QPushButton>("CloseDebrief"), Qt::LeftButton);
    EXPECT_FALSE(Child("Interrupted")->isVisibleTo(trainer.get()));
}

TEST_F(TrainerWindowTest, TheDebriefExportsTheThreeReports) {
    Start();
    ClickConsole("StartingPanel");
    trainer->endExercise();
    struct Case {
        const char* button;
        const char* file;
        QByteArray begins;
    };
    // The first bytes are enough to tell the formats apart: the document type for HTML, the UTF-8
    // byte order mark for CSV and an opening bracket for a JSON array.
    const Case cases[] = {
        {"ExportHtml", "report.html", "<!DOCTYPE html>"},
        {"ExportCsv", "journal.csv", "\xEF\xBB\xBF"},
        {"ExportXapi", "statements.json", "["},
    };
    for (const Case& c : cases) {
        // The path is set before the click, because the file question is answered during it.
        answer = data.filePath(c.file);
        QTest::mouseClick(Child<QPushButton>(c.button), Qt::LeftButton);
        // The suggested name carries the exercise id.
        EXPECT_TRUE(asked.startsWith("dozator-cycle-")) << asked.toStdString();
        QFile file(answer);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.file;
        EXPECT_TRUE(file.readAll().startsWith(c.begins)) << c.file;
        EXPECT_EQ(trainer->told().front(), "Сохранено: " + answer);
    }
    // A cancelled dialog writes nothing and says nothing.
    answer.clear();
    // The last message names the JSON file, so a report saved by mistake would change it.
    const QString last = trainer->told().front();
    QTest::mouseClick(Child<QPushButton>("ExportHtml"), Qt::LeftButton);
    EXPECT_EQ(trainer->told().front(), last);
    // A place that cannot be written is reported, not claimed saved.
    answer = data.filePath("no-such-folder/report.html");
    QTest::mouseClick(Child<QPushButton>("ExportHtml"), Qt::LeftButton);
    EXPECT_EQ(trainer->told().front(), "Не удалось сохранить: " + answer);
}

TEST_F(TrainerWindowTest, TheHistoryDebriefsAgainAndDeletes) {
    Start();
    trainer->endExercise();
    // A new exercise may be started straight from the debrief, without closing it first. The
    // scripted clock puts it a minute after the first, which makes it the newest.
    ASSERT_TRUE(trainer->startExercise("fast"));
    trainer->endExercise();
    QTest::mouseClick(Child<QPushButton>("CloseDebrief"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>("ShowHistory"), Qt::LeftButton);
    EXPECT_EQ(trainer->page(), Page::History);
    auto* list = Child<QListWidget>("Attempts");
    ASSERT_EQ(list->count(), 2);
    // The title is the same for both attempts, so this checks the wording; the order is checked by
    // the id further down.
    EXPECT_TRUE(list->item(0)->text().contains("Иванов, Полный цикл: оценка 50, не зачтено"))
        << list->item(0)->text().toStdString();

    // The newest first; its debrief is the one kept.
    QTest::mouseClick(Child<QPushButton>("HistoryDebrief"), Qt::LeftButton);
    EXPECT_EQ(trainer->page(), Page::Debrief);
    EXPECT_EQ(trainer->debrief()->attempt().Header.ExerciseId, "fast");
    QTest::mouseClick(Child<QPushButton>("CloseDebrief"), Qt::LeftButton);
    // Closing returns to the page the debrief was opened from: the history here, the exercises
    // after an attempt.
    EXPECT_EQ(trainer->page(), Page::History);

    // The item debriefed is still the current one, so the newest attempt goes and the older one
    // stays, both in the list and on the disk.
    QTest::mouseClick(Child<QPushButton>("HistoryDelete"), Qt::LeftButton);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(Store().List().size(), 1u);
    EXPECT_EQ(Store().List()[0].Record.Header.ExerciseId, "cycle");

    answer = data.filePath("history.jsonl");
    QTest::mouseClick(Child<QPushButton>("HistoryExport"), Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(answer));

    bool confirm = false;
    // The answer is read at each question through a reference to a local variable, so the hook
    // must not be called after this test's body ends.
    trainer->setAskYes([&](const QString&) { return confirm; });
    QTest::mouseClick(Child<QPushButton>("HistoryDeleteAll"), Qt::LeftButton);
    // A refusal must leave the list as it was; the same click with consent then empties both the
    // list and the disk.
    EXPECT_EQ(list->count(), 1);
    confirm = true;
    QTest::mouseClick(Child<QPushButton>("HistoryDeleteAll"), Qt::LeftButton);
    // An empty history has no placeholder row, unlike the list of findings.
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(Store().List().empty());
}

TEST(HistoryLine, TellsTheScoreOfEveryAttemptThatHasOne) {
    ::trainer::AttemptOutcome failed;
    // The pass flag is left at its default, which the expected text reads as failed.
    failed.Score = 40;
    ::trainer::AttemptOutcome passed;
    passed.Score = 92;
    passed.Passed = true;
    ::trainer::AttemptOutcome free;
    free.Judged = false;
    struct Case {
        ::trainer::AttemptState state;
        // No value means the attempt has no judgement, which is not the same as one marked as not
        // judged: the first gives "не оценена", the second "не оценивается".
        std::optional<::trainer::AttemptOutcome> outcome;
        const char* ends;
    };
    // The state and the outcome vary separately. An interrupted attempt may still have a score and
    // then tells both, while one under way tells neither.
    const Case cases[] = {
        {::trainer::AttemptState::Finished, passed, ": оценка 92, зачтено"},
        {::trainer::AttemptState::Finished, failed, ": оценка 40, не зачтено"},
        {::trainer::AttemptState::Finished, free, ": не оценивается"},
        // Judged by running its commands again.
        {::trainer::AttemptState::Interrupted, failed, ": прервана, оценка 40, не зачтено"},
        // Its exercise copy no longer loads.
        {::trainer::AttemptState::Interrupted, std::nullopt, ": прервана, не оценена"},
        {::trainer::AttemptState::UnderWay, std::nullopt, ": идёт"},
    };
    for (const Case& c : cases) {
        ::trainer::StoredAttempt attempt;
        attempt.State = c.state;
        attempt.Record.Header.Trainee = "Иванов";
        attempt.Record.Header.ExerciseTitle = "Полный цикл";
        attempt.Record.Outcome = c.outcome;
        const QString line = ui::trainer::HistoryLine(attempt);
        // Only the end of the line is compared, so what stands before the name is left open. The
        // const char* is converted from UTF-8 when it is joined to the QString.
        EXPECT_TRUE(line.endsWith(QStringLiteral("Иванов, Полный цикл") + c.ends))
            << line.toStdString();
    }
}

TEST(PlaceBeside, SideBySideAndWholeOnTheScreen) {
    struct Case {
        QRect console;
        QSize trainer;
        // The rectangles are given as x, y, width and height, so a screen at 1960 that is 1880
        // wide ends at 3840, not at 1880.
        QRect screen;
        QPoint console_at, trainer_at;
    };
    // The second case needs 610 + 564 = 1174, so the console goes to 1280 - 1174 = 106 and the
    // trainer to 106 + 610 = 716. In the third, 1170 does not fit in 1024, so the trainer starts
    // at 1024 - 560 = 464. In the fourth, 800 - 900 would be -100 and is held at 0. In the last,
    // the console is moved from 1930 to the edge at 1960 and the trainer follows at 2570. The tops
    // keep the console's y throughout.
    const Case cases[] = {
        // Room enough: the console stays, the trainer right of it.
        {{335, 78, 610, 520}, {560, 640}, {0, 0, 1920, 1080}, {335, 78}, {945, 78}},
        // Not enough right of the console: the console moves left just
        // as far as both need.
        {{335, 78, 610, 520}, {564, 640}, {0, 0, 1280, 1024}, {106, 78}, {716, 78}},
        // Narrower than both: the console at the left edge, the trainer
        // overlapping it, its right edge at the screen's.
        {{335, 78, 610, 520}, {560, 640}, {0, 0, 1024, 768}, {0, 78}, {464, 78}},
        // Narrower than the trainer alone: its left edge stays on the screen.
        {{335, 78, 610, 520}, {900, 640}, {0, 0, 800, 600}, {0, 78}, {0, 78}},
        // A second screen right of the first, with a panel on its left.
        {{1930, 0, 610, 520}, {560, 640}, {1960, 0, 1880, 1080}, {1960, 0}, {2570, 0}},
    };
    for (const Case& c : cases) {
        const auto places = ui::trainer::PlaceBeside(c.console, c.trainer, c.screen);
        // The screen's width is printed on failure because it differs in each case and so names
        // the one that failed.
        EXPECT_EQ(places.console, c.console_at) << c.screen.width();
        EXPECT_EQ(places.trainer, c.trainer_at) << c.screen.width();
    }
}

TEST_F(TrainerWindowTest, OpensBesideTheConsole) {
    console.move(20, 30);
    // The places are worked out before the windows move, since placing may shift the console and
    // change the input. Frame sizes are used, so that title bars and borders count towards the
    // room needed, and pos() of a top-level window also includes its frame.
    const auto places =
        ui::trainer::PlaceBeside(console.frameGeometry(), trainer->frameGeometry().size(),
                                 console.screen()->availableGeometry());
    trainer->placeBesideConsole();
    EXPECT_EQ(console.pos(), places.console);
    EXPECT_EQ(trainer->pos(), places.trainer);
}

}  // namespace
