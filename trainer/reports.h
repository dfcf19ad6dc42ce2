// The three reports that leave the program, each made from an attempt
// record alone, so that the history gives the same report again.
#pragma once

#include <string>
#include <string_view>

#include "sim/regional.h"
#include "trainer/attempt_record.h"

namespace trainer {

// One self-contained HTML page (no outside resource) for the screen and for
// printing: the verdict, the findings, the trainee's steps beside the model
// procedure, the load plot (inline SVG with a table as its text
// equivalent) and the journal. Every text from the exercise or the trainee
// is escaped and isolated.
std::string HtmlReport(const AttemptRecord& attempt);

struct CsvFormat {
    std::string Separator = ",";
    std::string DecimalSeparator = ".";
};

// The regional settings' decimal separator, and the list separator the
// platform gives; when it gives none (or one that clashes with the decimal
// separator), ';' where the decimal separator is ',' and ',' elsewhere.
CsvFormat CsvFormatFor(const sim::RegionalSettings& settings,
                       std::string_view platformListSeparator = {});

// The journal as RFC 4180 CSV: UTF-8 with a byte-order mark, CRLF line
// ends, one header row, one row per entry; the exercise time and the loads
// as numbers with the decimal separator, the local time as shown beside an
// ISO 8601 one. A text cell that a spreadsheet would take for a formula is
// prefixed with an apostrophe.
std::string JournalCsv(const AttemptRecord& attempt, const CsvFormat& format);

// The CSV header row's cells, in order.
inline constexpr std::string_view kCsvColumns[] = {"№",
                                                   "Время упражнения, с",
                                                   "Местное время",
                                                   "Время ISO 8601",
                                                   "Событие",
                                                   "Код",
                                                   "Запись",
                                                   "Масса до, кг",
                                                   "Масса после, кг",
                                                   "Показание до, кг",
                                                   "Показание после, кг",
                                                   "Верхняя заслонка",
                                                   "Нижняя заслонка",
                                                   "Обучаемый",
                                                   "Упражнение"};

// xAPI 1.0.3 statements as one JSON array: one per command, one per
// finding and, for a finished attempt, one "passed" or "failed" with the
// scaled score and the duration; all under the attempt's registration.
std::string XapiStatements(const AttemptRecord& attempt);

// The identities the statements use.
inline constexpr std::string_view kXapiHome = "https://dozator.invalid";
inline constexpr std::string_view kTraineeHomePage = "https://dozator.invalid/trainees";

}  // namespace trainer
