/*
 * Turns a session, a stored attempt or a journal entry into the Russian text the trainer window
 * shows, without touching a control. Small formatters give numbers, clock times, gates and states
 * one spelling each, and the four public functions join them into table cells, a state line, a
 * history line and a multi-line debrief. Nothing is kept between calls, so they may come in
 * whatever order. Whether a record carries an outcome, and whether that outcome is judged, decides
 * how much the history line and the debrief say.
 */
#include "win/trainer_text.h"

#include <cmath>

#include "trainer/report_text.h"

namespace win {

namespace {

// Halves round away from zero: 12.5 gives "13". The score and the pass mark go through it too.
std::string Seconds(double seconds) { return std::to_string(std::lround(seconds)); }

std::string Gate(bool open) { return open ? "открыта" : "закрыта"; }

// Rounds before it splits, so 59.6 becomes 60 and reads "1:00", not "0:60"; 125.4 reads "2:05".
// Minutes are not folded into hours: 3600 reads "60:00".
std::string Clock(double seconds) {
    const long whole = std::lround(seconds);
    const long s = whole % 60;
    return std::to_string(whole / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

// The last simulated second the record reaches: its last sample or entry.
double LastSecond(const trainer::AttemptRecord& record) {
    // Relies on both lists being in time order; with both empty the answer is 0.
    double last = 0;
    if (!record.Samples.empty()) last = record.Samples.back().ExerciseSeconds;
    if (!record.Journal.empty()) last = std::max(last, record.Journal.back().ExerciseSeconds);
    return last;
}

std::string StateName(trainer::AttemptState state) {
    switch (state) {
        case trainer::AttemptState::Finished:
            return "завершена";
        case trainer::AttemptState::UnderWay:
            return "идёт";
        case trainer::AttemptState::Interrupted:
            break;
    }
    return "прервана";
}

}  // namespace

std::vector<std::string> JournalCells(const trainer::EntryRecord& entry,
                                      const sim::RegionalSettings& settings) {
    const std::string decimal = settings.DecimalSeparator;
    // The order must stay that of kJournalColumns in trainer_window.cpp: the list picks a cell by
    // its column index.
    return {Seconds(entry.ExerciseSeconds),
            entry.LocalTime,
            entry.Text,
            trainer::ExactNumber(entry.LoadBefore, decimal),
            trainer::ExactNumber(entry.LoadAfter, decimal),
            Gate(entry.TopGateOpen),
            Gate(entry.BottomGateOpen)};
}

std::string StateLine(const trainer::Session& session) {
    return "Время упражнения: " + std::to_string(session.ExerciseSeconds) + " с. " +
           trainer::StateText(session);
}

std::string HistoryLine(const trainer::StoredAttempt& attempt) {
    const trainer::AttemptRecord& r = attempt.Record;
    std::string line =
        trainer::Iso8601(r.Header.StartedUtcMillis, r.Header.StartedUtcOffsetMinutes).substr(0, 16);
    // Sixteen characters keep an ISO time down to the minute, as in 2027-01-03T14:50, where index
    // 10 is the T.
    if (line.size() > 10) line[10] = ' ';
    line += " · " + r.Header.ExerciseTitle + " · " + r.Header.Trainee + " · " +
            StateName(attempt.State) + " · записей " + std::to_string(r.Journal.size()) + ", до " +
            Seconds(LastSecond(r)) + " с";
    if (r.Outcome && r.Outcome->Judged) line += " · " + Seconds(r.Outcome->Score) + " из 100";
    return line;
}

std::string DebriefText(const trainer::AttemptRecord& record) {
    const trainer::AttemptHeader& h = record.Header;
    // Lines end in \r\n because a multi-line EDIT control breaks them only there.
    std::string text = h.ExerciseTitle + "\r\nОбучаемый: " + h.Trainee + "\r\n\r\n";
    if (!record.Outcome) {
        return text + "Попытка прервана: записей в журнале " +
               std::to_string(record.Journal.size()) + ", журнал доведён до " +
               Seconds(LastSecond(record)) + " с упражнения.\r\n";
    }
    const trainer::AttemptOutcome& o = *record.Outcome;
    if (o.Judged)
        text += std::string("Итог: ") + (o.Passed ? "Зачтено" : "Не зачтено") + ", " +
                Seconds(o.Score) + " из 100 (проходной балл " + Seconds(h.PassMark) + ").\r\n";
    else
        text += "Итог: без оценки (свободная работа).\r\n";
    text += "Окончание: " + o.EndReason + ", через " + Clock(o.DurationSeconds) + ".\r\n\r\n";
    if (o.Judged) {
        text += "Замечания: " + std::to_string(o.Findings.size()) + ".\r\n";
        int n = 0;
        for (const trainer::FindingRecord& f : o.Findings)
            text += std::to_string(++n) + ". " + f.KindText + ", " + Clock(f.ExerciseSeconds) +
                    ". Ожидалось: " + f.Expected + ". " + f.Why + "\r\n";
        text += "\r\nШаги рядом с образцом:\r\n";
        // An empty side is a step without a counterpart: no Model means the trainee did something
        // extra, no Trainee means a model step was left out.
        for (const trainer::StepRecord& s : o.Steps)
            text += (s.Matched ? "✓ " : "✗ ") + (s.Model.empty() ? "(нет в образце)" : s.Model) +
                    " — " + (s.Trainee.empty() ? "не сделано" : s.Trainee) + "\r\n";
    }
    if (!o.PlotText.empty()) text += "\r\nГрафик: " + o.PlotText + "\r\n";
    return text;
}

}  // namespace win
