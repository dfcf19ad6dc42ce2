// Small text rules the three reports share: UTF-8 made safe, times and
// durations in ISO 8601, numbers that round-trip, and name-based UUIDs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "trainer/attempt_record.h"

namespace trainer {

// The text with each invalid UTF-8 sequence, each C0 control other than tab,
// line feed and carriage return, and each bidirectional embedding, override
// or isolate (U+202A..U+202E, U+2066..U+2069) replaced by U+FFFD: such a
// control from a file could reorder what the reader sees around it.
std::string SafeText(std::string_view utf8);

// 2027-01-03T16:45:00.123+03:00
std::string Iso8601(std::int64_t utcMillis, int utcOffsetMinutes);
// The local time's wall-clock parts at that moment (for checks).
struct CivilTime {
    int Year, Month, Day, Hour, Minute, Second, Millisecond;
};
CivilTime CivilFromUtc(std::int64_t utcMillis, int utcOffsetMinutes);

// PT1H2M3.5S; to the hundredth of a second, as xAPI keeps it.
std::string IsoDuration(double seconds);

// The shortest text that reads back as the same double, never with an
// exponent, with the given decimal separator.
std::string ExactNumber(double value, std::string_view decimalSeparator = ".");

// A version-5 (SHA-1, name-based) UUID of the name in the namespace;
// namespaceUuid must be a UUID in the 8-4-4-4-12 form.
std::string UuidV5(std::string_view namespaceUuid, std::string_view name);
bool IsUuid(std::string_view text);
// A version-4 UUID from sixteen random bytes.
std::string UuidV4(std::array<std::uint8_t, 16> random);

// Percent-encodes every byte outside A-Z a-z 0-9 - . _ ~ (for IRIs).
std::string PercentEncoded(std::string_view text);

// The journal's words for an entry's kind and a gate's state, as every
// report writes them.
std::string KindText(EntryKind kind);
std::string GateText(bool open);

}  // namespace trainer
