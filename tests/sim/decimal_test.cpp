// Decimal text of doubles from their exact binary value: rounding at any
// number of decimals, ties, large and tiny values, signs, NaN and the
// infinities, checked against exact expansions and against the C library.
#include "sim/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace sim {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();  // 2^-1074

// The exact value of DBL_MAX, a whole number of 309 digits.
const std::string kMaxDigits =
    "1797693134862315708145274237317043567980705675258449965989174768031572607800285387605895586"
    "3276687817154045895351438246423432132688946418276846754670353751698604991057655128207624549"
    "0090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738"
    "177180919299881250404026184124858368";

// Ties are exact multiples of a half unit in the last place and go away
// from zero; values stored just below or above a tie go to the nearer side.
TEST(FormatFixed, RoundsTheExactValueHalfAwayFromZero) {
    const struct {
        double value;
        int decimals;
        const char* expected;
    } cases[] = {
        // Whole loads, the only ones the scale reaches.
        {0, 1, "0.0"},
        {10, 1, "10.0"},
        {1000, 1, "1000.0"},
        {-65, 1, "-65.0"},
        // Exact ties: odd quarters at one decimal, halves at none.
        {0.25, 1, "0.3"},
        {0.75, 1, "0.8"},
        {2.25, 1, "2.3"},
        {-0.25, 1, "-0.3"},
        {0.5, 0, "1"},
        {1.5, 0, "2"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.125, 2, "0.13"},
        {4503599627370495.5, 0, "4503599627370496"},
        // Stored above the tie (0.05 is 0.05000000000000000277...).
        {0.05, 1, "0.1"},
        {0.45, 1, "0.5"},
        {999.95, 1, "1000.0"},
        // Stored below the tie (0.35 is 0.34999999999999997779...).
        {0.15, 1, "0.1"},
        {0.35, 1, "0.3"},
        {0.95, 1, "0.9"},
        {1.45, 1, "1.4"},
        {1.005, 2, "1.00"},
        {2.675, 2, "2.67"},
        // Carries through every digit.
        {0.96, 1, "1.0"},
        {9.96, 1, "10.0"},
        {999.96, 1, "1000.0"},
        {99999.999, 2, "100000.00"},
        // More decimals than the double has: its exact expansion, then zeros.
        {123.456, 2, "123.46"},
        {0.1, 20, "0.10000000000000000555"},
        {0.1, 55, "0.1000000000000000055511151231257827021181583404541015625"},
        {0.1, 58, "0.1000000000000000055511151231257827021181583404541015625000"},
        {0.5, 3, "0.500"},
        // No decimals asked for, or fewer than none.
        {7.49, 0, "7"},
        {7.5, -3, "8"},
        // Large values are written out in full.
        {1e20, 1, "100000000000000000000.0"},
        {1e23, 0, "99999999999999991611392"},
        {9007199254740993.0, 1, "9007199254740992.0"},  // 2^53 + 1 is stored as 2^53
        // Tiny values.
        {1e-7, 1, "0.0"},
        {kTiny, 1, "0.0"},
        {-kTiny, 3, "0.000"},
        // Zero is never signed.
        {-0.0, 1, "0.0"},
        {-0.04, 1, "0.0"},
        {-0.05, 1, "-0.1"},
        {-0.4, 0, "0"},
        // Not numbers.
        {std::nan(""), 1, "nan"},
        {kInf, 1, "inf"},
        {-kInf, 0, "-inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " with " << c.decimals << " decimals");
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.expected);
    }
}

TEST(FormatFixed, WritesTheExtremesExactly) {
    EXPECT_EQ(FormatFixed(kMax, 0), kMaxDigits);
    EXPECT_EQ(FormatFixed(kMax, 1), kMaxDigits + ".0");
    EXPECT_EQ(FormatFixed(-kMax, 1), "-" + kMaxDigits + ".0");

    // 2^-1074 needs all 1074 decimals: 750 zeros after the point, then
    // 4940656458412465441765687928682213723651...9718265533447265625.
    const std::string tiny = FormatFixed(kTiny, 1074);
    ASSERT_EQ(tiny.size(), 2u + 1074u);
    EXPECT_EQ(tiny.substr(0, 2 + 323), "0." + std::string(323, '0'));
    EXPECT_EQ(tiny.substr(2 + 323, 10), "4940656458");
    EXPECT_EQ(tiny.substr(tiny.size() - 20), "19718265533447265625");
    EXPECT_EQ(FormatFixed(kTiny, 323), "0." + std::string(323, '0'));
    EXPECT_EQ(FormatFixed(kTiny, 324), "0." + std::string(323, '0') + "5");
}

// Against glibc's printf in the C locale, which converts exactly but rounds
// ties to even: every difference must be an exact tie that went away from
// zero here.
TEST(FormatFixed, AgreesWithTheCLibraryExceptOnTies) {
    std::mt19937_64 random(20240305);
    int ties = 0;
    for (int i = 0; i < 40000; ++i) {
        double value = 0;
        switch (i % 4) {
            case 0: {  // any bit pattern: huge, tiny, subnormal
                const std::uint64_t bits = random();
                std::memcpy(&value, &bits, sizeof value);
                if (!std::isfinite(value)) continue;
                break;
            }
            case 1:  // loads with a few decimals
                value = static_cast<double>(random() % 2000000) / 1000.0 - 500.0;
                break;
            case 2:  // exact binary fractions, full of ties
                value = std::ldexp(static_cast<double>(random() % 100000),
                                   -static_cast<int>(random() % 12)) *
                        ((random() & 1) ? 1 : -1);
                break;
            default:  // magnitudes around 2^52..2^64
                value = std::ldexp(static_cast<double>(random() >> 11),
                                   static_cast<int>(random() % 12));
                break;
        }
        const int decimals = static_cast<int>(random() % 8);
        SCOPED_TRACE(::testing::Message()
                     << "value bits of " << value << ", decimals " << decimals);

        char reference[512];
        std::snprintf(reference, sizeof reference, "%.*f", decimals, value);
        std::string expected = reference;
        if (expected.find_first_not_of("-0.") == std::string::npos && expected[0] == '-') {
            expected.erase(0, 1);  // printf keeps the sign of a zero
        }
        const std::string actual = FormatFixed(value, decimals);
        if (actual == expected) continue;

        // A tie: the exact expansion stops with a single 5 after the kept
        // decimals.
        char exact[2048];
        std::snprintf(exact, sizeof exact, "%.*f", decimals + 1100, value);
        std::string digits = exact;
        digits.erase(digits.find_last_not_of('0') + 1);
        const std::size_t point = digits.find('.');
        ASSERT_NE(point, std::string::npos) << actual << " vs " << expected;
        ASSERT_EQ(digits.size(), point + 1 + static_cast<std::size_t>(decimals) + 1)
            << "not a tie: " << actual << " vs " << expected;
        ASSERT_EQ(digits.back(), '5') << actual << " vs " << expected;
        // Away from zero: one unit more in magnitude than the tie's floor.
        const double away = std::fabs(value) + 0.5 * std::pow(10.0, -decimals);
        ASSERT_EQ(FormatFixed(std::copysign(away, value), decimals), actual);
        ++ties;
        if (HasFailure()) break;
    }
    EXPECT_GT(ties, 100) << "the sample must contain ties";
}

TEST(ExactJsonNumber, TheDoublesExactValue) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {10, "10"},
        {1000, "1000"},
        {-65, "-65"},
        {0.5, "0.5"},
        {2.25, "2.25"},
        {-0.375, "-0.375"},
        {0.1, "0.1000000000000000055511151231257827021181583404541015625"},
        {1e21, "1000000000000000000000"},
        {std::nan(""), "null"},
        {kInf, "null"},
        {-kInf, "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ExactJsonNumber(c.value), c.expected);
    }
    EXPECT_EQ(ExactJsonNumber(kMax), kMaxDigits);
    EXPECT_EQ(ExactJsonNumber(kTiny), FormatFixed(kTiny, 1074));
}

}  // namespace
}  // namespace sim
