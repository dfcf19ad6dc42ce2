// The text rules the reports share.
#include "trainer/report_text.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace trainer {
namespace {

// The offset in minutes moves the clock shown, not the instant: 13:45 UTC reads 16:45 at +180 and
// 08:15 at -330. The case of -1 needs division that rounds down, since rounding toward zero would
// leave second 0 with a negative millisecond.
TEST(ReportText, Iso8601CarriesTheLocalOffset) {
    struct Case {
        std::int64_t utc;
        int offset;
        const char* expected;
    } cases[] = {
        {0, 0, "1970-01-01T00:00:00.000+00:00"},
        {1798983900123, 180, "2027-01-03T16:45:00.123+03:00"},
        {1798983900123, -330, "2027-01-03T08:15:00.123-05:30"},
        {951782400000, 0, "2000-02-29T00:00:00.000+00:00"},  // a leap day
        {1798934399999, 0, "2027-01-02T23:59:59.999+00:00"},
        {-1, 0, "1969-12-31T23:59:59.999+00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(Iso8601(c.utc, c.offset), c.expected) << c.utc;
}

// Parts that are zero are left out, so 3600 is PT1H, but an empty duration still needs one part
// and gives PT0S, as does a negative one. Seconds keep at most two decimals here: 61.25 stays
// whole, and the .004 of 3723.004 disappears.
TEST(ReportText, DurationsInIso8601) {
    struct Case {
        double seconds;
        const char* expected;
    } cases[] = {{0, "PT0S"},
                 {-3, "PT0S"},
                 {59.5, "PT59.5S"},
                 {60, "PT1M"},
                 {61.25, "PT1M1.25S"},
                 {3600, "PT1H"},
                 {3723.004, "PT1H2M3S"},
                 {0.1, "PT0.1S"},
                 {5400.5, "PT1H30M0.5S"}};
    for (const Case& c : cases) EXPECT_EQ(IsoDuration(c.seconds), c.expected) << c.seconds;
}

// The comparison is exact on purpose: 0.1 + 0.2 differs from 0.3 only in the last bits, so a
// rounded text would read back as another number.
TEST(ReportText, NumbersReadBackExactly) {
    for (double value : {0.0, 10.5, -65.0, 0.1 + 0.2, 1175.0, 1e-7, 123456789.125})
        EXPECT_EQ(std::stod(ExactNumber(value)), value) << ExactNumber(value);
    // Checked as text, because std::stod in the default locale would stop at the comma and return
    // 10.
    EXPECT_EQ(ExactNumber(10.5, ","), "10,5");
    EXPECT_EQ(ExactNumber(1175), "1175");
    EXPECT_EQ(ExactNumber(1e-7).find('e'), std::string::npos);
}

TEST(ReportText, SafeTextReplacesWhatCouldMisleadAReader) {
    // The input is a std::string so that a case can hold a NUL, given with its length. That
    // literal is split in two because \x00b would be read as one hex escape.
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"plain Cyrillic", "Дозатор ПУСК", "Дозатор ПУСК"},
        {"tab and newlines kept", "a\tb\r\nc", "a\tb\r\nc"},
        {"C0 control",
         std::string("a\x00"
                     "b",
                     3),
         "a\uFFFDb"},
        {"DEL", "a\x7F", "a\uFFFD"},
        {"right-to-left override", "abc\u202Edef", "abc\uFFFDdef"},
        {"isolates", "\u2066x\u2069", "\uFFFDx\uFFFD"},
        {"a right-to-left mark stays", "a\u200Fb", "a\u200Fb"},
        {"stray continuation byte", "a\x80z", "a\uFFFDz"},
        {"cut sequence at the end", "я\xD1", "я\uFFFD"},
        {"overlong slash", "\xC0\xAF", "\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"four-byte emoji", "\U0001F600", "\U0001F600"},
    };
    // A forbidden character that is well formed becomes one U+FFFD, while malformed input gives
    // one for each byte: the three bytes of the surrogate become three marks.
    for (const Case& c : cases) EXPECT_EQ(SafeText(c.in), c.out) << c.name;
}

TEST(ReportText, NameBasedUuidsFollowVersionFive) {
    // The DNS namespace and "python.org": the example of Python's uuid module.
    EXPECT_EQ(UuidV5("6ba7b810-9dad-11d1-80b4-00c04fd430c8", "python.org"),
              "886313e1-3b8a-5372-9b90-0c9aee199e5d");
    std::string a = UuidV5("0b5c5f0e-8d3a-4c9e-9f61-3a2b1c0d4e5f", "command:0");
    std::string b = UuidV5("0b5c5f0e-8d3a-4c9e-9f61-3a2b1c0d4e5f", "command:1");
    EXPECT_NE(a, b);
    EXPECT_TRUE(IsUuid(a));
    std::array<std::uint8_t, 16> ones;
    ones.fill(0xFF);
    // Only the version and variant bits are overwritten: byte 6 goes from FF to 4F and byte 8 from
    // FF to BF.
    EXPECT_EQ(UuidV4(ones), "ffffffff-ffff-4fff-bfff-ffffffffffff");
    // In turn: nothing at all, no hyphens, a letter that is no hex digit, and one digit too many.
    for (const char* bad :
         {"", "0b5c5f0e8d3a4c9e9f613a2b1c0d4e5f", "0b5c5f0e-8d3a-4c9e-9f61-3a2b1c0d4e5g",
          "0b5c5f0e-8d3a-4c9e-9f61-3a2b1c0d4e5f0"})
        EXPECT_FALSE(IsUuid(bad)) << bad;
}

TEST(ReportText, PercentEncodingLeavesOnlyUnreservedBytes) {
    EXPECT_EQ(PercentEncoded("whole-cycle_1.v2~"), "whole-cycle_1.v2~");
    EXPECT_EQ(PercentEncoded("a b/?#"), "a%20b%2F%3F%23");
    // The encoding works on UTF-8 bytes, so each of these letters gives two escapes, П being
    // %D0%9F.
    EXPECT_EQ(PercentEncoded("ПУСК"), "%D0%9F%D0%A3%D0%A1%D0%9A");
}

}  // namespace
}  // namespace trainer
