// What the trainer window writes from an attempt record: the debrief's
// text, the history's line and the journal's cells.
#include "win/trainer_text.h"

#include <gtest/gtest.h>

namespace win {
namespace {

// The fixture every case starts from. It leaves Outcome alone, so a test that needs a verdict has
// to assign one itself; without it the record reads as an attempt that never reached its end.
trainer::AttemptRecord Attempt() {
    trainer::AttemptRecord r;
    r.Header.Registration = "5f0c2d1e-0000-4000-8000-000000000001";
    r.Header.Trainee = "Иванов";
    r.Header.ExerciseTitle = "Полный цикл дозирования";
    r.Header.PassMark = 70;
    // 2027-01-03 14:50 at UTC+3.
    r.Header.StartedUtcMillis = 1798977000000;
    r.Header.StartedUtcOffsetMinutes = 180;
    // Three entries, the last at 12 s, and below them samples up to 17 s. The two ends differ on
    // purpose: the expected texts say "3" for the entries and "17" for the reach, so mixing up the
    // two lists would show.
    for (double second : {0.0, 4.0, 12.0}) {
        trainer::EntryRecord entry;
        entry.ExerciseSeconds = second;
        r.Journal.push_back(entry);
    }
    for (int second = 1; second <= 17; ++second)
        r.Samples.push_back({static_cast<double>(second), 0, 0});
    return r;
}

// The 65 seconds are what the debrief prints as "1:05", which checks that seconds below ten keep
// their leading zero.
trainer::AttemptOutcome Outcome(bool judged, double score, bool passed) {
    trainer::AttemptOutcome o;
    o.Judged = judged;
    o.Score = score;
    o.Passed = passed;
    o.EndReason = "цель достигнута";
    o.DurationSeconds = 65;
    return o;
}

TEST(TrainerText, DebriefTellsTheVerdictTheEndAndEachFinding) {
    trainer::AttemptOutcome failed = Outcome(true, 55, false);
    // The 20 is the moment of the finding in exercise seconds and comes out as "0:20" in the
    // numbered line.
    failed.Findings.push_back(
        {"late", "Запоздалая реакция", 20, 2, "СТОП сразу", "Продукт уходит."});
    // A done step prints its mark, name and detail. The undone one below has an empty detail, and
    // the text must say "не сделано" in its place.
    failed.Steps.push_back({"ПУСК", "ПУСК в 0:04", true});
    failed.Steps.push_back({"СТОП", "", false});
    const struct {
        const char* what;
        std::optional<trainer::AttemptOutcome> outcome;
        std::vector<std::string> holds;
        std::vector<std::string> lacks;
    } cases[] = {
        {"passed",
         Outcome(true, 100, true),
         {"Итог: Зачтено, 100 из 100 (проходной балл 70).", "через 1:05", "Замечания: 0."},
         {"Не зачтено"}},
        {"failed",
         failed,
         {"Итог: Не зачтено, 55 из 100", "Замечания: 1.",
          "1. Запоздалая реакция, 0:20. Ожидалось: СТОП сразу. Продукт уходит.",
          "✓ ПУСК — ПУСК в 0:04", "✗ СТОП — не сделано"},
         {"Итог: Зачтено"}},
        {"free work", Outcome(false, 0, false), {"Итог: без оценки"}, {"Замечания", "Зачтено"}},
        {"interrupted",
         std::nullopt,
         {"Попытка прервана: записей в журнале 3, журнал доведён до 17 с"},
         {"Итог"}},
    };
    // Pieces are searched for rather than the whole text compared, so wording around them may
    // change freely. The search is case-sensitive: "Не зачтено" does not contain "Зачтено", which
    // is why the failed case excludes the longer "Итог: Зачтено".
    for (const auto& c : cases) {
        trainer::AttemptRecord record = Attempt();
        record.Outcome = c.outcome;
        const std::string text = DebriefText(record);
        EXPECT_NE(text.find("Обучаемый: Иванов"), std::string::npos) << c.what;
        for (const std::string& piece : c.holds)
            EXPECT_NE(text.find(piece), std::string::npos) << c.what << ": " << piece << "\n"
                                                           << text;
        for (const std::string& piece : c.lacks)
            EXPECT_EQ(text.find(piece), std::string::npos) << c.what << ": " << piece;
    }
}

TEST(TrainerText, HistoryLineNamesTheStateAndHowFarTheJournalGoes) {
    // No outcome is set here, so the line compared below must end at "до 17 с" with no score after
    // it.
    trainer::StoredAttempt interrupted{"a", trainer::AttemptState::Interrupted, Attempt(), 0};
    EXPECT_EQ(
        HistoryLine(interrupted),
        "2027-01-03 14:50 · Полный цикл дозирования · Иванов · прервана · записей 3, до 17 с");
    trainer::StoredAttempt finished{"b", trainer::AttemptState::Finished, Attempt(), 0};
    finished.Record.Outcome = Outcome(true, 85, true);
    EXPECT_NE(HistoryLine(finished).find("· завершена · записей 3, до 17 с · 85 из 100"),
              std::string::npos);
    // A journal that goes past the last sample reaches its last entry.
    trainer::StoredAttempt unsampled{"c", trainer::AttemptState::UnderWay, Attempt(), 0};
    // With the samples gone, the furthest point left is the entry at 12 s.
    unsampled.Record.Samples.clear();
    EXPECT_NE(HistoryLine(unsampled).find("· идёт · записей 3, до 12 с"), std::string::npos);
}

TEST(TrainerText, JournalCellsUseTheRegionalDecimalSeparator) {
    sim::RegionalSettings russian;
    russian.DecimalSeparator = ",";
    trainer::EntryRecord entry;
    entry.ExerciseSeconds = 7;
    entry.LocalTime = "03.01.2027 14:50:07";
    entry.Text = "ПУСК";
    entry.LoadBefore = 12.5;
    entry.LoadAfter = 62.5;
    entry.TopGateOpen = true;
    // The whole row is compared, so the number of cells and their order count too. Seven whole
    // seconds print without decimals, while both loads take the comma. Only the top gate is set
    // open, so the last two cells differ and a swap of the gates would be caught.
    EXPECT_EQ(JournalCells(entry, russian),
              (std::vector<std::string>{"7", "03.01.2027 14:50:07", "ПУСК", "12,5", "62,5",
                                        "открыта", "закрыта"}));
}

}  // namespace
}  // namespace win
