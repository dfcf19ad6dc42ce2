// The trainer window run by the real core, as dozator-trainer runs it: the
// console's ticks and clicks through the core's attempt, the record the
// history keeps of it, and an attempt cut short judged at the next start.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

#include "trainer/attempt_store.h"
#include "ui/command.h"
#include "ui/frm_main.h"
#include "ui/trainer/core_session.h"
#include "ui/trainer/debrief_view.h"
#include "ui/trainer/journal_model.h"
#include "ui/trainer/trainer_window.h"

namespace {

using ui::trainer::TrainerWindow;
using Page = TrainerWindow::Page;

sim::LocalTime Noon() { return {2027, 1, 3, 0, 12, 0, 0, 0}; }

class CoreWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        folders.Machine = {data.filePath("machine")};
        folders.User = data.filePath("user");
        console.setClock(Noon);
        trainer = Make();
        console.show();
        trainer->show();
    }

    std::unique_ptr<TrainerWindow> Make() {
        auto window = std::make_unique<TrainerWindow>(console, catalogue, Store());
        window->setAskFile(
            [this](const QString&, const QString&, const QString&) { return answer; });
        return window;
    }
    ::trainer::AttemptStore Store() {
        return ::trainer::AttemptStore(::trainer::AttemptsDirectory(data.path().toStdString()));
    }
    void ClickConsole(const char* name) {
        auto* command = console.findChild<ui::Command*>(name);
        ASSERT_TRUE(command->isEnabled()) << name;
        QTest::mouseClick(command, Qt::LeftButton);
    }
    template <typename T = QWidget>
    T* Child(const char* name) {
        return trainer->findChild<T*>(name);
    }
    void Start(const std::string& id) {
        trainer->enterTrainee("Иванов");
        ASSERT_TRUE(trainer->startExercise(id));
    }

    QTemporaryDir data;
    ui::trainer::ExerciseFolders folders;
    TFrmMain console;
    ui::trainer::CoreCatalogue catalogue{folders, {}, Noon};
    std::unique_ptr<TrainerWindow> trainer;
    QString answer;
};

// Under the zero-drift fault the readout shows 15 kg more than the hopper
// holds: the plot and the reports need both.
TEST_F(CoreWindowTest, ZeroDriftSamplesKeepTheTrueLoadAndTheReading) {
    Start("zero-drift");
    for (int i = 0; i < 2; ++i) console.TimerTimer();
    ClickConsole("InBoltPanel");
    for (int i = 0; i < 4; ++i) console.TimerTimer();
    trainer->endExercise();
    ASSERT_EQ(trainer->page(), Page::Debrief);

    const ::trainer::AttemptRecord& attempt = trainer->debrief()->attempt();
    ASSERT_EQ(attempt.Samples.size(), 7u);
    EXPECT_EQ(attempt.Samples.front().Load, 200);
    int drifted = 0;
    for (const ::trainer::LoadSample& sample : attempt.Samples) {
        EXPECT_GT(sample.Load, 0) << sample.ExerciseSeconds;
        EXPECT_LE(sample.Load, 200) << sample.ExerciseSeconds;
        const double offset = sample.Reading - sample.Load;
        EXPECT_TRUE(offset == 0 || offset == 15) << sample.ExerciseSeconds << ": " << offset;
        drifted += offset == 15;
    }
    EXPECT_GE(drifted, 5);
    // The hopper discharging: the true load falls, the reading with it.
    EXPECT_LT(attempt.Samples.back().Load, 200);

    const auto open = std::find_if(attempt.Journal.begin(), attempt.Journal.end(),
                                   [](const auto& entry) { return entry.Code == "open"; });
    ASSERT_NE(open, attempt.Journal.end());
    EXPECT_EQ(open->LoadBefore, 200);
    EXPECT_EQ(open->ReadingBefore, 215);

    // The history keeps the same samples.
    const auto stored = Store().List();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Record.Samples, attempt.Samples);
}

// An attempt cut short is judged at the next start on what it reached, by
// running its commands again; its file keeps it as it was.
TEST_F(CoreWindowTest, AnAttemptCutShortIsJudgedAtTheNextStart) {
    Start("whole-cycle");
    ClickConsole("TaraPanel");
    ClickConsole("StartingPanel");
    for (int i = 0; i < 3; ++i) console.TimerTimer();
    ClickConsole("StopPanel");
    console.TimerTimer();
    trainer.reset();  // as if the program were killed: no outcome written

    trainer = Make();
    trainer->show();
    trainer->enterTrainee("Иванов");
    EXPECT_TRUE(Child("Interrupted")->isVisibleTo(trainer.get()));
    QTest::mouseClick(Child<QPushButton>("InterruptedDebrief"), Qt::LeftButton);
    ASSERT_EQ(trainer->page(), Page::Debrief);

    const QString verdict = trainer->debrief()->verdict();
    EXPECT_TRUE(verdict.startsWith("Оценка ")) << verdict.toStdString();
    EXPECT_TRUE(verdict.contains(": не зачтено")) << verdict.toStdString();
    EXPECT_TRUE(verdict.endsWith("Упражнение не завершено")) << verdict.toStdString();

    // Its findings: the discharge and the closing never came.
    const ::trainer::AttemptRecord& judged = trainer->debrief()->attempt();
    ASSERT_TRUE(judged.Outcome);
    const auto& findings = judged.Outcome->Findings;
    EXPECT_TRUE(std::any_of(findings.begin(), findings.end(),
                            [](const auto& finding) { return finding.Kind == "omitted"; }));
    auto* list = Child<QListWidget>("Findings");
    ASSERT_EQ(list->count(), static_cast<int>(findings.size()));
    EXPECT_EQ(list->item(0)->text(), ui::trainer::FindingText(findings[0]));
    // The steps beside the model as the judgement matched them, and the
    // findings marked on the plot.
    auto* steps = Child<QTableWidget>("Steps");
    ASSERT_EQ(steps->rowCount(), static_cast<int>(judged.Outcome->Steps.size()));
    EXPECT_GE(steps->rowCount(), 4);
    const QString plot = Child<QPlainTextEdit>("PlotText")->toPlainText();
    EXPECT_TRUE(plot.contains("Пропущен шаг: ОТКРЫТЬ")) << plot.toStdString();

    // The report made from it carries the score; the file has no outcome.
    answer = data.filePath("interrupted.html");
    QTest::mouseClick(Child<QPushButton>("ExportHtml"), Qt::LeftButton);
    QFile html(answer);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(html.readAll()).contains("Оценка: "));
    const auto stored = Store().List();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].State, ::trainer::AttemptState::Interrupted);
    EXPECT_FALSE(stored[0].Record.Outcome);
    EXPECT_EQ(stored[0].Record.Journal, judged.Journal);

    // The history lists it with the same score.
    QTest::mouseClick(Child<QPushButton>("CloseDebrief"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>("ShowHistory"), Qt::LeftButton);
    auto* attempts = Child<QListWidget>("Attempts");
    ASSERT_EQ(attempts->count(), 1);
    const QString line = attempts->item(0)->text();
    EXPECT_TRUE(line.endsWith(QStringLiteral("прервана, оценка %1, не зачтено")
                                  .arg(ui::trainer::LoadText(judged.Outcome->Score))))
        << line.toStdString();
    QTest::mouseClick(Child<QPushButton>("HistoryDebrief"), Qt::LeftButton);
    EXPECT_EQ(trainer->debrief()->attempt(), judged);
}

}  // namespace
