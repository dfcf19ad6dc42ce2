// The native half of the web core's equivalence test. It drives the core's
// exported functions (web/core/dozator_core.cpp, built here for the host)
// with a seeded stream of steps and prints one line per step: the call as a
// JSON array, a tab, and the records JSON after it. core_equivalence.js
// makes the same calls on the WebAssembly build and compares every line, so
// the stream is generated once, here.
//
// Usage: core_equivalence_native SEED STEPS
//
// The stream: mostly one-second ticks, with clicks on every panel (also
// disabled ones, and command numbers out of range), now and then a new
// weigher, a jump of the clock by hours or days (forwards and backwards,
// across month, year and leap-day boundaries), a change of the regional
// settings (12- and 24-hour clocks, the designator first, comma and Arabic
// decimal separators, pictures with Russian names, quotes and backslashes,
// malformed values) and names set one by one, in or out of range.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <string>

#include "web/core/dozator_core.h"
#include "web/core/records_json.h"

namespace {

// xorshift64* (Vigna): the generator of the stream.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed != 0 ? seed : 0x9E3779B97F4A7C15u) {}
    std::uint64_t Next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Du;
    }
    // 0 <= result < bound
    int Below(int bound) { return static_cast<int>((Next() >> 33) % static_cast<unsigned>(bound)); }

private:
    std::uint64_t state_;
};

// Local time counted in seconds from 1970-01-01 00:00:00, broken down by
// the proleptic Gregorian calendar (days_from_civil's inverse).
struct Clock {
    std::int64_t seconds = 0;
    int millisecond = 0;

    struct Fields {
        int year, month, day, dayOfWeek, hour, minute, second, millisecond;
    };

    Fields Now() const {
        std::int64_t days = seconds / 86400;
        std::int64_t rest = seconds % 86400;
        if (rest < 0) {
            rest += 86400;
            --days;
        }
        const int dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01: Thursday
        days += 719468;
        const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
        const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
        const unsigned yearOfEra =
            (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
        const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
        const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
        const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
        const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
        const int year = static_cast<int>(yearOfEra + era * 400) + (month <= 2 ? 1 : 0);
        return {year,
                month,
                day,
                dayOfWeek,
                static_cast<int>(rest / 3600),
                static_cast<int>(rest / 60 % 60),
                static_cast<int>(rest % 60),
                millisecond};
    }
};

struct Profile {
    const char* decimalSeparator;
    const char* shortDate;
    const char* longTime;
    const char* am;
    const char* pm;
    bool russianNames;
};

// Regional settings as the page may report them.
const Profile kProfiles[] = {
    {".", "M/d/yy", "h:mm:ss AP", "AM", "PM", false},
    {",", "dd.MM.yyyy", "HH:mm:ss", "", "", true},
    {",", "dd.MM.yy", "H:mm:ss", "", "", false},
    {".", "yyyy/M/d", "a h:mm:ss", "上午", "下午", false},
    {"٫", "d\u200F/M\u200F/yyyy", "h:mm:ss AP", "ص", "م", false},
    {",", "ddd, d MMM yyyy", "HH:mm:ss", "", "", true},
    {",", "dddd, d MMMM yyyy 'г.'", "hh:mm:ss ap", "дп", "пп", true},
    {".", "yyyy-MM-dd", "HH.mm.ss", "", "", false},
    {",", "d 'de' MMMM 'de' yyyy", "HH'h'mm'h'ss", "", "", false},
    {"\"", "dd\"MM\\yy", "h:mm:ss AP", "a\"m", "p\\m", false},
    {"..", "", "", "", "", false},
};

const char* const kRussianShortMonths[12] = {"янв", "фев", "мар", "апр", "май", "июн",
                                             "июл", "авг", "сен", "окт", "ноя", "дек"};
const char* const kRussianLongMonths[12] = {"январь",   "февраль", "март",   "апрель",
                                            "май",      "июнь",    "июль",   "август",
                                            "сентябрь", "октябрь", "ноябрь", "декабрь"};
const char* const kRussianShortDays[7] = {"вс", "пн", "вт", "ср", "чт", "пт", "сб"};
const char* const kRussianLongDays[7] = {"воскресенье", "понедельник", "вторник", "среда",
                                         "четверг",     "пятница",     "суббота"};
const char* const kOddNames[] = {"", "Tab\there", "\"quoted\"", "back\\slash", "😀", "Март"};

class Trace {
public:
    void Call(const char* name, std::initializer_list<int> numbers = {}) {
        call_ = "[";
        call_ += web_core::JsonString(name);
        for (int n : numbers) call_ += "," + std::to_string(n);
        call_ += "]";
    }
    void CallWithText(const char* name, std::initializer_list<int> numbers,
                      std::initializer_list<const char*> texts) {
        Call(name, numbers);
        call_.pop_back();
        for (const char* t : texts) call_ += "," + web_core::JsonString(t);
        call_ += "]";
    }
    void Records() {
        std::fputs(call_.c_str(), stdout);
        std::fputc('\t', stdout);
        std::fputs(dz_records(), stdout);
        std::fputc('\n', stdout);
    }

private:
    std::string call_;
};

void SetNames(Trace& trace, int kind, const char* const* names, int count) {
    for (int i = 0; i < count; ++i) {
        dz_settings_set_name(kind, i, names[i]);
        trace.CallWithText("dz_settings_set_name", {kind, i}, {names[i]});
        trace.Records();
    }
}

void ApplyProfile(Trace& trace, const Profile& p) {
    dz_settings_reset();
    trace.Call("dz_settings_reset");
    trace.Records();
    dz_settings_from_patterns(p.decimalSeparator, p.shortDate, p.longTime, p.am, p.pm);
    trace.CallWithText("dz_settings_from_patterns", {},
                       {p.decimalSeparator, p.shortDate, p.longTime, p.am, p.pm});
    trace.Records();
    if (!p.russianNames) return;
    SetNames(trace, 0, kRussianShortMonths, 12);
    SetNames(trace, 1, kRussianLongMonths, 12);
    SetNames(trace, 2, kRussianShortDays, 7);
    SetNames(trace, 3, kRussianLongDays, 7);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SEED STEPS\n", argv[0]);
        return 2;
    }
    const auto seed = std::strtoull(argv[1], nullptr, 10);
    const long steps = std::strtol(argv[2], nullptr, 10);
    Random random(seed);
    Trace trace;

    // 2023-12-31 23:58:00, a minute before a new year and two months before
    // a leap day.
    Clock clock{1704067080, 0};
    trace.Call("dz_records");
    trace.Records();

    for (long step = 0; step < steps; ++step) {
        const int roll = random.Below(1000);
        if (roll < 4) {
            const Clock::Fields t = clock.Now();
            dz_create(t.year, t.month, t.day, t.dayOfWeek, t.hour, t.minute, t.second,
                      t.millisecond);
            trace.Call("dz_create", {t.year, t.month, t.day, t.dayOfWeek, t.hour, t.minute,
                                     t.second, t.millisecond});
        } else if (roll < 10) {
            ApplyProfile(trace, kProfiles[random.Below(std::size(kProfiles))]);
            continue;
        } else if (roll < 14) {
            const int kind = random.Below(6) - 1;    // -1..4
            const int index = random.Below(15) - 1;  // -1..13
            const char* name = kOddNames[random.Below(std::size(kOddNames))];
            dz_settings_set_name(kind, index, name);
            trace.CallWithText("dz_settings_set_name", {kind, index}, {name});
        } else if (roll < 130) {
            // Mostly the five panels, sometimes a number that is none.
            const int command = random.Below(10) == 0 ? random.Below(9) - 2 : random.Below(5);
            dz_command(command);
            trace.Call("dz_command", {command});
        } else {
            if (roll < 150) {  // the clock jumps by up to 400 days either way
                clock.seconds +=
                    (static_cast<std::int64_t>(random.Below(800 * 86400)) - 400 * 86400);
            } else {
                clock.seconds += 1;
            }
            clock.millisecond = random.Below(1000);
            const Clock::Fields t = clock.Now();
            dz_tick(t.year, t.month, t.day, t.dayOfWeek, t.hour, t.minute, t.second, t.millisecond);
            trace.Call("dz_tick", {t.year, t.month, t.day, t.dayOfWeek, t.hour, t.minute, t.second,
                                   t.millisecond});
        }
        trace.Records();
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
