// The journal as CSV: it parses back to the journal under both regional
// conventions, and a spreadsheet takes no cell for a formula.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>

#include "tests/trainer/report_sample_attempt.h"
#include "trainer/report_text.h"
#include "trainer/reports.h"

namespace trainer {
namespace {

using testing::SampleAttempt;
using Table = std::vector<std::vector<std::string>>;

// An RFC 4180 reader: fields split by the separator, records by CRLF, a
// quoted field may hold anything, with "" for a quote. Fails (nullopt) on
// a stray quote, an unclosed one or a bare LF outside quotes.
std::optional<Table> ReadCsv(std::string_view text, std::string_view separator) {
    Table table;
    std::vector<std::string> record;
    std::string field;
    // quoted is true between the quotes, wasQuoted from the opening quote to the end of the field,
    // so after the closing quote the reader still knows that no more text may follow.
    bool quoted = false, wasQuoted = false;
    std::size_t i = 0;
    auto endField = [&] {
        record.push_back(field);
        field.clear();
        wasQuoted = false;
    };
    while (i < text.size()) {
        char c = text[i];
        if (quoted) {
            // The pair is tested before the single quote, or the first half of a doubled quote
            // would close the field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                i += 2;
            } else if (c == '"') {
                quoted = false;
                ++i;
            } else {
                field += c;
                ++i;
            }
        } else if (text.substr(i, separator.size()) == separator) {
            endField();
            i += separator.size();
        } else if (text.substr(i, 2) == "\r\n") {
            endField();
            table.push_back(std::move(record));
            // A moved-from vector has no guaranteed content, so it is emptied before the next
            // record uses it.
            record.clear();
            i += 2;
        } else if (c == '"') {
            if (!field.empty() || wasQuoted) return std::nullopt;
            quoted = wasQuoted = true;
            ++i;
        } else if (c == '\n' || (wasQuoted && !quoted)) {
            // Reached by a bare LF, and by whatever follows a closing quote other than a separator
            // or CRLF, such as the b in "a"b.
            return std::nullopt;
        } else {
            field += c;
            ++i;
        }
    }
    if (quoted) return std::nullopt;
    if (!field.empty() || !record.empty()) return std::nullopt;  // every record ends with CRLF
    return table;
}

double ReadNumber(std::string cell, const CsvFormat& format) {
    // std::stod gets a point whatever the format uses. The separator is replaced by its full
    // length, since it may take more than one byte in UTF-8.
    std::size_t at = cell.find(format.DecimalSeparator);
    if (at != std::string::npos) cell.replace(at, format.DecimalSeparator.size(), ".");
    std::size_t used = 0;
    double value = std::stod(cell, &used);
    // Catches leftovers that std::stod passes over: 1.5x gives 1.5 with only 3 of 4 characters
    // used.
    EXPECT_EQ(used, cell.size()) << cell;
    return value;
}

// 2027-01-03T16:45:00.123+03:00 back to milliseconds since 1970 UTC.
std::int64_t ReadIso(const std::string& text) {
    int y, mo, d, h, mi, s, ms, oh, om;
    char sign;
    EXPECT_EQ(std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c%2d:%2d", &y, &mo, &d, &h,
                          &mi, &s, &ms, &sign, &oh, &om),
              10)
        << text;
    // Days from the civil date (the inverse of the writer's rule).
    y -= mo <= 2;
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    std::int64_t doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    std::int64_t days = era * 146097 + doe - 719468;
    // The sign covers hours and minutes together: -03:30 is -210. The offset is then subtracted to
    // reach UTC, so 16:45 at +03:00 becomes 13:45.
    std::int64_t offset = (oh * 60 + om) * (sign == '-' ? -1 : 1);
    return ((days * 24 + h) * 60 + mi - offset) * 60000 + s * 1000 + ms;
}

// The cell's text as it was before the apostrophe went in front.
std::string Unneutralised(const std::string& cell) {
    // The apostrophe comes off only in front of a character that calls for one, so a text with an
    // apostrophe of its own, such as 'a, stays whole.
    if (cell.size() > 1 && cell[0] == '\'' &&
        std::string_view("=+-@\t\r").find(cell[1]) != std::string_view::npos)
        return cell.substr(1);
    return cell;
}

const char* ExpectedKindText(EntryKind kind) {
    return kind == EntryKind::Command     ? "команда"
           : kind == EntryKind::MotionEnd ? "конец движения"
                                          : "неисправность";
}

// The field separator comes first, then the decimal one. A decimal comma cannot also part the
// fields, hence the semicolon.
const CsvFormat kRussian{";", ","};
const CsvFormat kEnglish{",", "."};

TEST(JournalCsv, ParsesBackToTheJournal) {
    AttemptRecord attempt = SampleAttempt();
    attempt.Journal[1].LoadBefore = -0.25;  // a negative number stays a number
    // As a double this is 0.30000000000000004, so a writer that rounded to fewer digits would fail
    // the exact comparison below.
    attempt.Journal[1].LoadAfter = 0.1 + 0.2;
    // Holds quotes, both field separators and a line break, so under either format it parses back
    // only if the cell is quoted and its quotes doubled.
    attempt.Journal[2].Text = "Заслонка \"В1\"; не закрыта,\r\nсовсем";
    attempt.Journal[3].UtcOffsetMinutes = -210;
    attempt.Journal[0].ReadingBefore = 50;  // a readout set apart by a fault
    for (const CsvFormat& format : {kRussian, kEnglish}) {
        SCOPED_TRACE("separator " + format.Separator);
        std::string csv = JournalCsv(attempt, format);
        ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
        // Skips the three bytes of the UTF-8 byte order mark, which would otherwise become part of
        // the first column's name.
        auto table = ReadCsv(std::string_view(csv).substr(3), format.Separator);
        ASSERT_TRUE(table);
        ASSERT_EQ(table->size(), attempt.Journal.size() + 1);
        ASSERT_EQ(table->front().size(), std::size(kCsvColumns));
        for (std::size_t c = 0; c < std::size(kCsvColumns); ++c)
            EXPECT_EQ((*table)[0][c], kCsvColumns[c]);
        for (std::size_t r = 0; r < attempt.Journal.size(); ++r) {
            const EntryRecord& e = attempt.Journal[r];
            const auto& row = (*table)[r + 1];
            ASSERT_EQ(row.size(), std::size(kCsvColumns));
            EXPECT_EQ(row[0], std::to_string(r + 1));
            EXPECT_EQ(ReadNumber(row[1], format), e.ExerciseSeconds);
            EXPECT_EQ(row[2], e.LocalTime);
            EXPECT_EQ(ReadIso(row[3]), e.UtcMillis);
            // ReadIso checks only the instant, which could be written at another offset, so the
            // last six characters are compared too. The date and time to the millisecond take 23
            // characters, hence substr(23).
            EXPECT_EQ(row[3].substr(row[3].size() - 6), Iso8601(0, e.UtcOffsetMinutes).substr(23));
            EXPECT_EQ(row[4], ExpectedKindText(e.Kind));
            EXPECT_EQ(row[5], e.Code);
            EXPECT_EQ(row[6], e.Text);
            EXPECT_EQ(ReadNumber(row[7], format), e.LoadBefore);
            EXPECT_EQ(ReadNumber(row[8], format), e.LoadAfter);
            EXPECT_EQ(ReadNumber(row[9], format), e.ReadingBefore);
            EXPECT_EQ(ReadNumber(row[10], format), e.ReadingAfter);
            EXPECT_EQ(row[11], e.TopGateOpen ? "открыта" : "закрыта");
            EXPECT_EQ(row[12], e.BottomGateOpen ? "открыта" : "закрыта");
            EXPECT_EQ(row[13], attempt.Header.Trainee);
            EXPECT_EQ(row[14], attempt.Header.ExerciseId);
        }
        // Compared as raw text, because ReadNumber hides which decimal mark was written. It also
        // shows that the leading minus of a number brings no apostrophe.
        EXPECT_EQ((*table)[2][7], format.DecimalSeparator == "," ? "-0,25" : "-0.25");
    }
}

TEST(JournalCsv, NeutralisesCellsASpreadsheetWouldTakeForFormulas) {
    // The first character alone decides: a=1 and a formula behind a space stay as they are.
    struct Case {
        std::string text;
        std::string cell;  // as written, before any quoting
    } cases[] = {
        {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
        {"+1+1", "'+1+1"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\t=1", "'\t=1"},
        {"\r=1", "'\r=1"},
        {"a=1", "a=1"},
        {" =1", " =1"},
        {"Иванов", "Иванов"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AttemptRecord attempt = SampleAttempt();
        attempt.Header.Trainee = c.text;
        attempt.Header.ExerciseId = c.text;
        attempt.Journal.resize(1);
        attempt.Journal[0].Text = c.text;
        attempt.Journal[0].LocalTime = c.text;
        std::string csv = JournalCsv(attempt, kRussian);
        auto table = ReadCsv(std::string_view(csv).substr(3), ";");
        ASSERT_TRUE(table);
        const auto& row = (*table)[1];
        // The columns of local time, text, trainee and exercise id, which were filled with the
        // case's text above.
        for (std::size_t column : {2u, 6u, 13u, 14u}) {
            EXPECT_EQ(row[column], c.cell) << column;
            EXPECT_EQ(Unneutralised(row[column]), c.text) << column;
        }
    }
}

TEST(JournalCsv, TakesTheSeparatorsFromTheRegionalSettings) {
    struct Case {
        const char* decimal;
        const char* platformList;
        const char* separator;
        const char* decimalOut;
    } cases[] = {
        {",", "", ";", ","},                           // Russian, no list separator given
        {".", "", ",", "."},                           // English
        {",", "\t", "\t", ","}, {".", ";", ";", "."},  // the platform's own wins
        {",", ",", ";", ","},  // unless it clashes with the decimal separator
        {",", "\"", ";", ","},  {",", ";;", ";", ","},  // not one character
        {"", "", ",", "."},                             // no usable decimal separator
        {"٫", "", ",", "٫"},                            // Arabic decimal separator, one character
    };
    for (const Case& c : cases) {
        sim::RegionalSettings settings;
        settings.DecimalSeparator = c.decimal;
        // The platform's list separator is used if it is one character, is not the quote that CSV
        // needs itself and differs from the decimal separator. Otherwise a decimal comma gives a
        // semicolon and another mark gives a comma.
        CsvFormat format = CsvFormatFor(settings, c.platformList);
        EXPECT_EQ(format.Separator, c.separator) << c.decimal << " " << c.platformList;
        EXPECT_EQ(format.DecimalSeparator, c.decimalOut) << c.decimal << " " << c.platformList;
    }
}

TEST(JournalCsv, AnEmptyJournalIsTheHeaderRowAlone) {
    AttemptRecord attempt = SampleAttempt();
    attempt.Journal.clear();
    // The string behind the view is a temporary that lasts to the end of this statement. ReadCsv
    // returns strings of its own, so the table may be used afterwards.
    auto table = ReadCsv(std::string_view(JournalCsv(attempt, kEnglish)).substr(3), ",");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->size(), 1u);
}

}  // namespace
}  // namespace trainer
