// The attempt's JSON-lines form: what is written reads back the same, and a
// damaged file loses only its damaged lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/trainer/report_sample_attempt.h"
#include "trainer/attempt_serial.h"

namespace trainer {
namespace {

using testing::SampleAttempt;

TEST(AttemptSerial, ReadsBackWhatItWrote) {
    AttemptRecord attempt = SampleAttempt();
    // Quotes, a backslash, a newline and a tab all need escaping. A raw newline would be the worst
    // of them, since it would split the header into two damaged lines.
    attempt.Header.Trainee = "Пётр \"<b>\" \\ \n\t tab";
    attempt.Journal[0].Text = "строка\nс переводом";
    attempt.Journal[0].Kind = EntryKind::Other;
    attempt.Outcome->Judged = false;
    // The second step has an empty first text, so an empty string must come back as empty and not
    // drop the step.
    attempt.Outcome->Steps = {{"ТАРА", "ТАРА в 0:02", true}, {"", "ПУСК в 0:04", false}};
    attempt.Outcome->PlotText = "Масса росла с 0 до 1175 кг.";
    // 0.1 + 0.2 is not exactly 0.3 in binary but 0.30000000000000004, so the comparison below
    // holds only if numbers are written with enough digits to read back exactly.
    attempt.Samples.push_back({50.123456789012345, 0.1 + 0.2, 37.5});
    attempt.Journal[1].ReadingAfter = 87.5;
    ParsedHistory parsed = ParseHistory(SerializeAttempt(attempt));
    ASSERT_EQ(parsed.Attempts.size(), 1u);
    EXPECT_EQ(parsed.IgnoredLines, 0);
    EXPECT_EQ(parsed.Attempts[0], attempt);
}

TEST(AttemptSerial, AnUnfinishedAttemptHasNoOutcome) {
    AttemptRecord attempt = SampleAttempt();
    attempt.Outcome.reset();
    ParsedHistory parsed = ParseHistory(SerializeAttempt(attempt));
    ASSERT_EQ(parsed.Attempts.size(), 1u);
    // Comparing whole records also proves that the outcome is still unset, not replaced by a
    // default one.
    EXPECT_EQ(parsed.Attempts[0], attempt);
}

TEST(AttemptSerial, InvalidUtf8IsReplacedNotFatal) {
    AttemptRecord attempt = SampleAttempt();
    attempt.Header.Trainee = "Ив\xD0\xB0\xFF\xC3";  // a stray byte and a cut sequence
    ParsedHistory parsed = ParseHistory(SerializeAttempt(attempt));
    ASSERT_EQ(parsed.Attempts.size(), 1u);
    // The valid pair D0 B0 stays as it is, while FF and the lone C3 each become EF BF BD, the
    // UTF-8 form of the replacement character U+FFFD. The header line therefore survives and only
    // the bad bytes change.
    EXPECT_EQ(parsed.Attempts[0].Header.Trainee, "Ив\xD0\xB0\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(AttemptSerial, SeveralAttemptsReadAsAnExport) {
    AttemptRecord first = SampleAttempt();
    AttemptRecord second = SampleAttempt();
    second.Header.Trainee = "Сидоров";
    second.Outcome.reset();
    // The sample has seven entries, so cutting the second journal to two makes the attempts differ
    // in length and shows any entry put in the wrong one.
    second.Journal.resize(2);
    // The texts are joined with nothing between them: the second header alone marks where a new
    // attempt starts.
    ParsedHistory parsed = ParseHistory(SerializeAttempt(first) + SerializeAttempt(second));
    ASSERT_EQ(parsed.Attempts.size(), 2u);
    EXPECT_EQ(parsed.Attempts[0], first);
    EXPECT_EQ(parsed.Attempts[1], second);
}

// Lines of the sample attempt: [0] header, then samples and entries in
// time order, the outcome last.
std::vector<std::string> SampleLines() {
    std::string text = SerializeAttempt(SampleAttempt());
    std::vector<std::string> lines;
    // Each turn takes the text up to the next newline and starts again just after it. Anything
    // after the last newline would be left out.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(text.substr(start, end - start + 1));
    // Each line keeps its own newline, so Join gives back exactly the serialized text when no line
    // was changed.
    return lines;
}

// One row is a way to damage the sample file and what must be left of it. The function takes the
// lines by value, so a row can edit them freely without touching another row's input.
struct DamageCase {
    const char* name;
    // Changes the file's lines; the text is then joined.
    std::string (*damage)(std::vector<std::string> lines);
    // When this is false the test stops after the ignored count and the number of attempts, so the
    // entry, sample and finished values of such a row are not compared.
    bool attemptFound;
    std::size_t entries;  // journal entries that survive
    std::size_t samples;
    bool finished;
    // Lines the parser must drop and count. It is checked even when no attempt is found.
    int ignored;
};

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    // No separator is added. A line that has lost its newline would run into the next one, so the
    // rows that cut a newline do so on the last line.
    for (const auto& line : lines) text += line;
    return text;
}

// The index of the line holding the n-th journal entry.
std::size_t EntryLineIndex(const std::vector<std::string>& lines, int n) {
    // The && lets n count down only on entry lines. With n = 1 the first entry compares 1 with 0
    // and lowers n to 0, and the second entry matches. The callers index with the result directly,
    // so n must stay below the sample's seven entries.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find("\"record\":\"entry\"") != std::string::npos && n-- == 0) return i;
    return lines.size();
}

// The first row is the baseline: 7 entries, 51 samples, an outcome and nothing ignored. The other
// rows are read against it, so a change to the sample attempt means changing these numbers too.
const DamageCase kDamage[] = {
    {"intact", [](std::vector<std::string> l) { return Join(l); }, true, 7, 51, true, 0},
    {"empty file", [](std::vector<std::string>) { return std::string(); }, false, 0, 0, false, 0},
    {"torn header", [](std::vector<std::string> l) { return l[0].substr(0, l[0].size() / 2); },
     false, 0, 0, false, 1},
    {"header only", [](std::vector<std::string> l) { return l[0]; }, true, 0, 0, false, 0},
    {"last line torn mid-way (the outcome)",
     [](std::vector<std::string> l) {
         // Cutting to 20 characters also removes the newline. The outcome is lost, so the attempt
         // counts as unfinished while its entries and samples stay.
         l.back() = l.back().substr(0, 20);
         return Join(l);
     },
     true, 7, 51, false, 1},
    {"last line lacks only its newline",
     [](std::vector<std::string> l) {
         // The JSON is whole here, yet a line counts only once its newline is there, so the
         // outcome is dropped just as in the row above.
         l.back().pop_back();
         return Join(l);
     },
     true, 7, 51, false, 1},
    {"zero bytes at the end (a file extended but not written)",
     [](std::vector<std::string> l) { return Join(l) + std::string(4096, '\0'); }, true, 7, 51,
     true, 1},
    {"an entry garbled in the middle",
     [](std::vector<std::string> l) {
         std::size_t i = EntryLineIndex(l, 3);
         // Eight characters inside the line are overwritten and its newline is left alone, so the
         // damage stays within one entry and 6 of 7 remain.
         l[i].replace(5, 8, "\x01\xFF{{]]");
         return Join(l);
     },
     true, 6, 51, true, 1},
    {"an entry with a field of the wrong type",
     [](std::vector<std::string> l) {
         std::size_t i = EntryLineIndex(l, 1);
         // The key with its quotes and colon is 9 characters long, so at + 9 is where the number
         // begins. The two inserted quotes turn a value such as 10 into "10": still valid JSON,
         // but a string where a number is needed.
         std::size_t at = l[i].find("\"before\":");
         l[i].insert(at + 9, "\"");
         l[i].insert(l[i].find(',', at + 10), "\"");
         return Join(l);
     },
     true, 6, 51, true, 1},
    {"an entry with a field missing",
     [](std::vector<std::string> l) {
         std::size_t i = EntryLineIndex(l, 2);
         std::size_t at = l[i].find("\"topOpen\"");
         // The key, its value and the comma after it are erased together, so the line stays valid
         // JSON. The entry must be dropped, not filled in with a default.
         l[i].erase(at, l[i].find(',', at) - at + 1);
         return Join(l);
     },
     true, 6, 51, true, 1},
    {"an unknown record and a JSON array",
     [](std::vector<std::string> l) {
         l.insert(l.begin() + 2, "{\"record\":\"later-version\"}\n");
         // begin() is asked for again because the insert above may have moved the vector's
         // storage. Both added lines are valid JSON, and they are counted as ignored without
         // ending the attempt around them.
         l.insert(l.begin() + 3, "[1,2,3]\n");
         return Join(l);
     },
     true, 7, 51, true, 2},
    {"an entry of an unknown kind",
     [](std::vector<std::string> l) {
         std::size_t i = EntryLineIndex(l, 0);
         l[i].replace(l[i].find("\"command\""), 9, "\"explode\"");
         return Join(l);
     },
     true, 6, 51, true, 1},
    {"lines before the header",
     [](std::vector<std::string> l) { return l[3] + "garbage\n" + Join(l); }, true, 7, 51, true, 2},
    {"a header of another format version",
     [](std::vector<std::string> l) {
         // Without a header it accepts, the parser has no attempt to add the later lines to, so
         // every line is ignored. The expected count is taken from SampleLines() to follow the
         // sample's length.
         l[0].replace(l[0].find("\"format\":1"), 10, "\"format\":9");
         return Join(l);
     },
     false, 0, 0, false, static_cast<int>(SampleLines().size())},
    {"an entry after the outcome",
     [](std::vector<std::string> l) { return Join(l) + l[EntryLineIndex(l, 0)]; }, true, 7, 51,
     true, 1},
    {"a blank line and CR LF line ends are no damage",
     [](std::vector<std::string> l) {
         // The position before the last character is just before the newline, so each line comes
         // to end in CR LF.
         for (auto& line : l) line.insert(line.size() - 1, "\r");
         l.insert(l.begin() + 1, "\n");
         return Join(l);
     },
     true, 7, 51, true, 0},
};

TEST(AttemptSerial, DamagedFilesLoseOnlyTheirDamagedLines) {
    for (const DamageCase& c : kDamage) {
        SCOPED_TRACE(c.name);
        ParsedHistory parsed = ParseHistory(c.damage(SampleLines()));
        EXPECT_EQ(parsed.IgnoredLines, c.ignored);
        ASSERT_EQ(parsed.Attempts.size(), c.attemptFound ? 1u : 0u);
        // With no attempt found, reading Attempts[0] below would go past the end of an empty
        // vector.
        if (!c.attemptFound) continue;
        const AttemptRecord& got = parsed.Attempts[0];
        EXPECT_EQ(got.Header, SampleAttempt().Header);
        EXPECT_EQ(got.Journal.size(), c.entries);
        EXPECT_EQ(got.Samples.size(), c.samples);
        EXPECT_EQ(got.Outcome.has_value(), c.finished);
        // What survives is what was written, in order.
        const auto& written = SampleAttempt().Journal;
        // Each surviving entry must equal one that was written, so an entry read back with altered
        // or default fields fails even when the counts are right.
        for (const EntryRecord& entry : got.Journal)
            EXPECT_NE(std::find(written.begin(), written.end(), entry), written.end());
    }
}

}  // namespace
}  // namespace trainer
