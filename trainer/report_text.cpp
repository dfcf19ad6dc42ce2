/*
 * Holds the text helpers shared by the reports: cleaning UTF-8, dates and durations in ISO form,
 * exact numbers, UUIDs, percent-encoding and a few Russian labels. The functions keep no state,
 * and their results depend on their arguments. Iso8601 rests on CivilFromUtc, which splits a
 * shifted timestamp into day and time of day; UuidV5 hashes with Sha1, and both UUID makers format
 * through UuidText. Most functions handle bad input themselves, but UuidV5 expects a well-formed
 * namespace.
 */
#include "trainer/report_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <version>

namespace trainer {

namespace {

// U+FFFD, the Unicode replacement character, in UTF-8.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Covers the embeddings, overrides and isolates, which can change the displayed order of the text
// around them.
bool IsBidiControl(char32_t code) {
    return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
    // Moves day 0 to 1 March of year 0. With years starting in March, the leap day comes last and
    // doesn't disturb the month arithmetic.
    days += 719468;
    // An era is 400 years, or 146097 days. The adjustment makes the division round down for
    // negative days.
    std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    std::int64_t dayOfEra = days - era * 146097;
    std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Month 0 is March. For 1970-01-01, dayOfYear is 306, so the index is 1532 / 153 = 10, the day
    // 306 - 306 + 1 = 1 and the month 10 - 9 = 1; January and February then belong to the next
    // calendar year.
    std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

// Rounds towards minus infinity, where C++ division truncates towards zero: -1 by 86400000 gives
// -1, not 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Needs bits from 1 to 31, since a shift by 32 is undefined; the callers pass 1, 5 and 30.
std::uint32_t RotateLeft(std::uint32_t value, int bits) {
    return (value << bits) | (value >> (32 - bits));
}

std::array<std::uint8_t, 20> Sha1(const std::vector<std::uint8_t>& message) {
    std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::vector<std::uint8_t> data = message;
    std::uint64_t bits = static_cast<std::uint64_t>(message.size()) * 8;
    // Pads to whole 64-byte blocks: a 0x80 byte, zeros up to 56 modulo 64, then the unpadded
    // length in bits, high byte first. A 20-byte message gets 35 zeros and fills one block; a
    // 56-byte one needs two.
    data.push_back(0x80);
    while (data.size() % 64 != 56) data.push_back(0);
    for (int i = 7; i >= 0; --i) data.push_back(static_cast<std::uint8_t>(bits >> (i * 8)));
    for (std::size_t block = 0; block < data.size(); block += 64) {
        std::uint32_t w[80];
        for (int i = 0; i < 16; ++i)
            w[i] = (std::uint32_t{data[block + 4 * i]} << 24) |
                   (std::uint32_t{data[block + 4 * i + 1]} << 16) |
                   (std::uint32_t{data[block + 4 * i + 2]} << 8) | data[block + 4 * i + 3];
        for (int i = 16; i < 80; ++i)
            w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            std::uint32_t f, k;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            // Must be computed before the shuffle below, which overwrites its inputs; the shuffle
            // itself runs from e back to a for the same reason.
            std::uint32_t next = RotateLeft(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = RotateLeft(b, 30);
            b = a;
            a = next;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }
    std::array<std::uint8_t, 20> digest{};
    for (int i = 0; i < 20; ++i)
        digest[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads exactly 16 bytes, so the last 4 bytes of a SHA-1 digest are dropped. Dashes before bytes
// 4, 6, 8 and 10 give the 8-4-4-4-12 grouping.
std::string UuidText(const std::uint8_t* bytes) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

}  // namespace

std::string SafeText(std::string_view utf8) {
    std::string safe;
    safe.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or
        // an impossible lead.
        int length = lead < 0x80         ? 1
                     : (lead >> 5) == 6  ? 2
                     : (lead >> 4) == 14 ? 3
                     : (lead >> 3) == 30 ? 4
                                         : 0;
        char32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        bool valid = length > 0 && i + length <= utf8.size();
        for (int k = 1; valid && k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are invalid.
        static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid &&
            (code < minimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
            valid = false;
        if (!valid) {
            safe += kReplacement;
            // Steps over one byte only, so a good character after a broken sequence survives: E2
            // 41 gives a replacement and then "A".
            ++i;
            continue;
        }
        // Tab, line feed and carriage return pass through, so callers still have to deal with
        // them.
        bool control =
            (code < 0x20 && code != '\t' && code != '\n' && code != '\r') || code == 0x7F;
        if (control || IsBidiControl(code))
            safe += kReplacement;
        else
            safe.append(utf8.substr(i, static_cast<std::size_t>(length)));
        i += static_cast<std::size_t>(length);
    }
    return safe;
}

CivilTime CivilFromUtc(std::int64_t utcMillis, int utcOffsetMinutes) {
    std::int64_t local = utcMillis + std::int64_t{utcOffsetMinutes} * 60000;
    // Rounding down keeps the time of day from going negative: -1 ms at offset 0 is day -1 with
    // 86399999 ms, or 1969-12-31 23:59:59.999.
    std::int64_t days = FloorDiv(local, 86400000);
    std::int64_t inDay = local - days * 86400000;
    CivilTime time{};
    CivilFromDays(days, time.Year, time.Month, time.Day);
    time.Hour = static_cast<int>(inDay / 3600000);
    time.Minute = static_cast<int>(inDay / 60000 % 60);
    time.Second = static_cast<int>(inDay / 1000 % 60);
    time.Millisecond = static_cast<int>(inDay % 1000);
    return time;
}

std::string Iso8601(std::int64_t utcMillis, int utcOffsetMinutes) {
    CivilTime t = CivilFromUtc(utcMillis, utcOffsetMinutes);
    // The sign is printed separately, so that -210 minutes gives "-03:30" without a second minus
    // in the minutes.
    int offset = utcOffsetMinutes < 0 ? -utcOffsetMinutes : utcOffsetMinutes;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", t.Year,
                  t.Month, t.Day, t.Hour, t.Minute, t.Second, t.Millisecond,
                  utcOffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return text;
}

std::string IsoDuration(double seconds) {
    // Written as a negation so that NaN ends here too, along with zero and negative values.
    if (!(seconds > 0)) return "PT0S";
    // Rounding once, before splitting, prevents a result such as 60 seconds. 3725.5 s is 372550
    // hundredths: 1 hour, 2 minutes and a rest of 550, giving "PT1H2M5.5S".
    long long hundredths = std::llround(seconds * 100);
    long long hours = hundredths / 360000;
    long long minutes = hundredths / 6000 % 60;
    long long rest = hundredths % 6000;
    std::string text = "PT";
    if (hours > 0) text += std::to_string(hours) + "H";
    if (minutes > 0) text += std::to_string(minutes) + "M";
    // The second condition catches tiny durations that rounded to nothing, which would otherwise
    // leave a bare "PT".
    if (rest > 0 || text == "PT") {
        text += std::to_string(rest / 100);
        if (rest % 100 != 0) {
            char fraction[4];
            std::snprintf(fraction, sizeof fraction, "%02lld", rest % 100);
            std::string digits = fraction;
            if (digits.back() == '0') digits.pop_back();
            text += "." + digits;
        }
        text += "S";
    }
    return text;
}

std::string ExactNumber(double value, std::string_view decimalSeparator) {
    if (!std::isfinite(value)) return "0";
    char buffer[400];
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
#else
    // The libc++ of emscripten 3.1.6 (Debian 12) has no floating-point
    // to_chars: the fewest decimals that read back as the same value.
    std::string text;
    for (int decimals = 0; decimals <= 340; ++decimals) {
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
        if (std::strtod(buffer, nullptr) == value || decimals == 340) {
            text = buffer;
            break;
        }
    }
#endif
    std::size_t point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, decimalSeparator);
    return text;
}

bool IsUuid(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // Checks the shape only: hex digits of either case with dashes in place. Version and
        // variant bits aren't examined.
        if (dash ? text[i] != '-' : HexValue(text[i]) < 0) return false;
    }
    return true;
}

std::string UuidV5(std::string_view namespaceUuid, std::string_view name) {
    std::vector<std::uint8_t> message;
    // Takes hex digits in pairs, the extra increment skipping the second one, and passes over
    // dashes. HexValue's -1 isn't checked, so the namespace should satisfy IsUuid beforehand.
    for (std::size_t i = 0; i + 1 < namespaceUuid.size(); ++i) {
        if (namespaceUuid[i] == '-') continue;
        message.push_back(static_cast<std::uint8_t>(HexValue(namespaceUuid[i]) * 16 +
                                                    HexValue(namespaceUuid[i + 1])));
        ++i;
    }
    message.insert(message.end(), name.begin(), name.end());
    std::array<std::uint8_t, 20> digest = Sha1(message);
    // The high half of byte 6 becomes the version, so 0xAB turns into 0x5B; the top two bits of
    // byte 8 become the variant, 10.
    digest[6] = static_cast<std::uint8_t>((digest[6] & 0x0F) | 0x50);
    digest[8] = static_cast<std::uint8_t>((digest[8] & 0x3F) | 0x80);
    return UuidText(digest.data());
}

// The caller supplies the random bytes; the array is taken by value, so overwriting the version
// and variant bits leaves the caller's copy alone.
std::string UuidV4(std::array<std::uint8_t, 16> random) {
    random[6] = static_cast<std::uint8_t>((random[6] & 0x0F) | 0x40);
    random[8] = static_cast<std::uint8_t>((random[8] & 0x3F) | 0x80);
    return UuidText(random.data());
}

std::string PercentEncoded(std::string_view text) {
    static const char* digits = "0123456789ABCDEF";
    std::string encoded;
    // The byte must be unsigned, or the shift below could give a negative index for non-ASCII
    // text. UTF-8 is encoded byte by byte, so "é" becomes %C3%A9.
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += digits[c >> 4];
            encoded += digits[c & 15];
        }
    }
    return encoded;
}

std::string KindText(EntryKind kind) {
    switch (kind) {
        case EntryKind::Command:
            return "команда";
        case EntryKind::MotionEnd:
            return "конец движения";
        case EntryKind::FaultOnset:
            return "неисправность";
        case EntryKind::Other:
            return "ход упражнения";
    }
    // Reached only by a value outside the enumerators, which gets an empty label.
    return "";
}

std::string GateText(bool open) { return open ? "открыта" : "закрыта"; }

}  // namespace trainer
