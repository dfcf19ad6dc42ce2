/*
 * Writes an attempt's journal as CSV text. CsvFormatFor picks a separator that can't clash with
 * the decimal mark; JournalCsv then builds a header and one line per entry through Row, which
 * cleans text, quotes cells and joins them.
 */
#include "trainer/report_text.h"
#include "trainer/reports.h"

namespace trainer {

namespace {

// A cell a spreadsheet would read as a formula (or as one after a tab or
// a carriage return) starts with an apostrophe instead.
std::string Neutralised(std::string text) {
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        text.insert(0, 1, '\'');
    return text;
}

std::string Quoted(const std::string& cell, const CsvFormat& format) {
    // Quotes are added for a separator, a quote or a line break inside the cell; inner quotes are
    // doubled, so a"b becomes "a""b".
    bool needs = cell.find(format.Separator) != std::string::npos ||
                 cell.find_first_of("\"\r\n") != std::string::npos;
    if (!needs) return cell;
    std::string quoted = "\"";
    for (char c : cell) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Builds one line by chained calls. It keeps a reference to the format, which must outlive it.
// Numbers bypass Neutralised, so -2.5 stays a number and gets no apostrophe.
class Row {
public:
    explicit Row(const CsvFormat& format) : format_(format) {}
    Row& Text(std::string_view text) { return Cell(Neutralised(SafeText(text))); }
    Row& Number(double value) { return Cell(ExactNumber(value, format_.DecimalSeparator)); }
    Row& Integer(long long value) { return Cell(std::to_string(value)); }
    std::string Done() { return line_ + "\r\n"; }

private:
    Row& Cell(const std::string& cell) {
        if (!first_) line_ += format_.Separator;
        first_ = false;
        line_ += Quoted(cell, format_);
        return *this;
    }
    const CsvFormat& format_;
    std::string line_;
    bool first_ = true;
};

}  // namespace

CsvFormat CsvFormatFor(const sim::RegionalSettings& settings,
                       std::string_view platformListSeparator) {
    CsvFormat format;
    format.DecimalSeparator = sim::SingleCharacterOr(settings.DecimalSeparator, ".");
    std::string platform = sim::SingleCharacterOr(std::string(platformListSeparator), "");
    // With a decimal comma, a platform comma is refused and ";" is used; otherwise 1,5 would need
    // quoting in every numeric cell.
    bool usable = !platform.empty() && platform != format.DecimalSeparator && platform != "\"" &&
                  platform != "\r" && platform != "\n";
    format.Separator = usable ? platform : (format.DecimalSeparator == "," ? ";" : ",");
    return format;
}

std::string JournalCsv(const AttemptRecord& attempt, const CsvFormat& format) {
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding of the
    // Cyrillic text.
    std::string csv = "\xEF\xBB\xBF";
    Row header(format);
    for (std::string_view column : kCsvColumns) header.Text(column);
    csv += header.Done();
    long long number = 1;
    for (const EntryRecord& entry : attempt.Journal) {
        // Cells are matched to the header by position alone, so these calls must follow the order
        // of kCsvColumns.
        csv += Row(format)
                   .Integer(number++)
                   .Number(entry.ExerciseSeconds)
                   .Text(entry.LocalTime)
                   .Text(Iso8601(entry.UtcMillis, entry.UtcOffsetMinutes))
                   .Text(KindText(entry.Kind))
                   .Text(entry.Code)
                   .Text(entry.Text)
                   .Number(entry.LoadBefore)
                   .Number(entry.LoadAfter)
                   .Number(entry.ReadingBefore)
                   .Number(entry.ReadingAfter)
                   .Text(GateText(entry.TopGateOpen))
                   .Text(GateText(entry.BottomGateOpen))
                   .Text(attempt.Header.Trainee)
                   .Text(attempt.Header.ExerciseId)
                   .Done();
    }
    return csv;
}

}  // namespace trainer
