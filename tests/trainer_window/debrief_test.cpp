// The debrief as it is shown from an attempt record: verdict, findings,
// steps beside the model procedure, and the load plot with its text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>

#include "ui/trainer/debrief_view.h"
#include "ui/trainer/load_plot.h"

namespace {

using namespace ui::trainer;

::trainer::AttemptRecord Attempt() {
    ::trainer::AttemptRecord attempt;
    // The header carries what the judged text is built from: the title, two model steps against
    // the single command journaled below, and the pass mark that the verdict prints in brackets.
    attempt.Header.ExerciseTitle = "Верхняя заслонка не закрывается";
    attempt.Header.ModelSteps = {"ПУСК", "СТОП сразу после дозы"};
    attempt.Header.PassMark = 70;
    ::trainer::EntryRecord start;
    start.ExerciseSeconds = 2;
    start.Kind = ::trainer::EntryKind::Command;
    start.Text = "ПУСК";
    start.LoadBefore = 10;
    start.LoadAfter = 10;
    ::trainer::EntryRecord fault = start;
    // The fault starts as a copy of the command entry, so a field not overwritten here keeps the
    // command's value. Its masses are set to 1000 although the sample at 22 s is 1060, so the
    // plot's words can be seen to take them from the journal entry and not from the samples.
    fault.ExerciseSeconds = 22;
    fault.Kind = ::trainer::EntryKind::FaultOnset;
    fault.Text = "Верхняя заслонка не закрылась";
    fault.LoadBefore = fault.LoadAfter = 1000;
    attempt.Journal = {start, fault};
    // The load climbs by 50 a second from second 2 and is capped at 1200. Second 24 gives 10 + 50
    // * 23 = 1160, and second 25 gives 1210, cut to 1200. The top value then holds until second
    // 30, and the peak is expected at its first second, 25.
    for (int s = 0; s <= 30; ++s)
        attempt.Samples.push_back(
            {double(s), s < 2 ? 10.0 : std::min(1200.0, 10.0 + 50 * (s - 1))});
    ::trainer::AttemptOutcome outcome;
    outcome.Score = 40;
    outcome.Passed = false;
    outcome.EndReason = "Упражнение закончено обучаемым.";
    outcome.Findings = {{"late", "Поздняя реакция", 25, 1, "СТОП не позже 2 с после дозы",
                         "Перегруз портит партию."},
                        {"poor", "Плохой результат", 30, -1, "", ""}};
    attempt.Outcome = outcome;
    return attempt;
}

TEST(Verdict, SaysTheScoreTheVerdictAndWhyItEnded) {
    auto failed = Attempt();
    EXPECT_EQ(VerdictText(failed),
              "Оценка 40 из 100: не зачтено (проходной балл 70). Упражнение закончено "
              "обучаемым.");
    auto passed = failed;
    // A half point is used with a prefix check, so the test fixes the whole part and leaves the
    // way the fraction is shown open.
    passed.Outcome->Score = 92.5;
    passed.Outcome->Passed = true;
    passed.Outcome->EndReason.clear();
    EXPECT_TRUE(VerdictText(passed).startsWith("Оценка 92"));
    EXPECT_TRUE(VerdictText(passed).contains(": зачтено (проходной балл 70)."));
    // With the end reason empty the text must stop at the bracket, with no trailing space or
    // second sentence.
    EXPECT_TRUE(VerdictText(passed).endsWith(")."));
    auto interrupted = failed;
    // Without an outcome there is no score to print, so the whole sentence changes rather than
    // losing a part.
    interrupted.Outcome.reset();
    EXPECT_EQ(VerdictText(interrupted), "Попытка прервана и не оценена.");

    // Free work is not judged.
    auto free = failed;
    // The score of 40 and the failed flag stay set, which shows that the judged flag alone must
    // suppress them while the end reason is still told.
    free.Outcome->Judged = false;
    EXPECT_EQ(VerdictText(free),
              "Свободная работа: не оценивается. Упражнение закончено обучаемым.");
}

TEST(Finding, OneSentenceWithKindTimeExpectationAndWhy) {
    const auto attempt = Attempt();
    EXPECT_EQ(FindingText(attempt.Outcome->Findings[0]),
              "Поздняя реакция, 25 с: ожидалось — СТОП не позже 2 с после дозы. Перегруз "
              "портит партию.");
    // An empty expectation and an empty reason must take their punctuation with them, leaving one
    // closed sentence.
    EXPECT_EQ(FindingText(attempt.Outcome->Findings[1]), "Плохой результат, 30 с.");
}

TEST(DebriefView, ShowsFindingsStepsAndThePlotInWords) {
    DebriefView view;
    view.setAttempt(Attempt());
    // The child widgets are looked up once and used again after later calls of setAttempt, so the
    // view has to refill the same widgets and not build new ones.
    auto* findings = view.findChild<QListWidget*>("Findings");
    ASSERT_EQ(findings->count(), 2);
    EXPECT_TRUE(findings->item(0)->text().startsWith("Поздняя реакция"));

    auto* steps = view.findChild<QTableWidget*>("Steps");
    // One command against two model steps gives two rows. The unmatched cell must still hold an
    // item with empty text, because the checks below dereference it.
    ASSERT_EQ(steps->rowCount(), 2);
    EXPECT_EQ(steps->item(0, 0)->text(), "2 с: ПУСК");  // commands only, not the fault
    EXPECT_EQ(steps->item(1, 0)->text(), "");
    EXPECT_EQ(steps->item(1, 1)->text(), "СТОП сразу после дозы");

    const QString words = view.findChild<QPlainTextEdit*>("PlotText")->toPlainText();
    const QStringList lines = words.split(u'\n');
    // One line for the peak, one for each of the two journal entries and one for each of the two
    // findings, in order of time after the peak.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "Наибольшая масса 1200 кг на 25 с.");
    EXPECT_EQ(lines[1], "2 с: ПУСК, масса 10 → 10 кг.");
    EXPECT_EQ(lines[2], "22 с: Верхняя заслонка не закрылась, масса 1000 → 1000 кг.");
    EXPECT_EQ(lines[3], "25 с: замечание — Поздняя реакция.");
    EXPECT_EQ(lines[4], "30 с: замечание — Плохой результат.");

    view.show();
    view.focusFindings();
    EXPECT_EQ(findings->currentRow(), 0);

    // The judgement's own matching of the steps and its plot in words, when
    // it gave them, come first.
    auto matched = Attempt();
    // The model step comes first in this record but is shown in column 1, while what the trainee
    // did goes to column 0.
    matched.Outcome->Steps = {{"ПУСК", "ПУСК в 0:02", true}, {"СТОП сразу после дозы", "", false}};
    matched.Outcome->PlotText = "Вес рос с 2 с до 30 с.";
    view.setAttempt(matched);
    ASSERT_EQ(steps->rowCount(), 2);
    EXPECT_EQ(steps->item(0, 0)->text(), "ПУСК в 0:02");
    EXPECT_EQ(steps->item(0, 1)->text(), "ПУСК");
    EXPECT_EQ(steps->item(1, 0)->text(), "");
    EXPECT_EQ(view.findChild<QPlainTextEdit*>("PlotText")->toPlainText(), "Вес рос с 2 с до 30 с.");

    // An attempt with no findings and one with no outcome say so.
    auto clean = Attempt();
    clean.Outcome->Findings.clear();
    view.setAttempt(clean);
    // The message takes a row of its own, so an empty list of findings counts one item, not zero.
    ASSERT_EQ(findings->count(), 1);
    EXPECT_EQ(findings->item(0)->text(), "Замечаний нет.");
    clean.Outcome.reset();
    view.setAttempt(clean);
    EXPECT_EQ(findings->item(0)->text(), "Попытка не оценена.");
}

// The plot draws the load line and each kind of mark in its colour.
TEST(LoadPlot, DrawsTheLoadAndTheMarks) {
    LoadPlot plot;
    plot.resize(480, 200);
    // Grabs the widget afresh at each call and looks for one exact match. The mask drops the alpha
    // byte, so the colours compare by red, green and blue alone, and a mark needs at least one
    // pixel that is not blended with its surroundings.
    const auto has = [&](QRgb colour) {
        const QImage image = plot.grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) return true;
        return false;
    };
    // The empty record shows that the axes and background do not use these two colours, without
    // which the positive checks below would prove nothing for them.
    plot.setAttempt({});
    EXPECT_FALSE(has(kFaultMark));
    EXPECT_FALSE(has(kLoadLine));
    plot.setAttempt(Attempt());
    EXPECT_TRUE(has(kLoadLine));
    EXPECT_TRUE(has(kCommandMark));
    EXPECT_TRUE(has(kFaultMark));
    EXPECT_TRUE(has(kFindingMark));
}

}  // namespace
