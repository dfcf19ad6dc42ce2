// The native half of the web core's equivalence test. It drives the core's
// exported functions (web/core/dozator_core.cpp, built here for the host)
// with a seeded stream of steps and prints one line per step: the call as a
// JSON array, a tab, and the records JSON after it. core_equivalence.js
// makes the same calls on the WebAssembly build and compares every line, so
// the stream is generated once, here.
//
// Usage: core_equivalence_native SEED STEPS
//
// The stream: mostly one-second ticks, with clicks on every panel by its
// name (also disabled ones, and names that are no panel's), now and then a
// new weigher, a jump of the clock by hours or days (forwards and
// backwards, across month, year and leap-day boundaries), a change of the
// regional settings (12- and 24-hour clocks, the designator first, comma
// and Arabic decimal separators, pictures with Russian names, quotes and
// backslashes, malformed values) and lists of names of every kind (short,
// complete, too long, with empty entries, and of kinds that are none).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// The kinds of names, and some that are none.
const char* const kNameKinds[] = {"ShortMonthNames", "LongMonthNames", "ShortDayNames",
                                  "LongDayNames"};
const char* const kOddNameKinds[] = {"", "shortMonthNames", "MonthNames", "LongDayNames ", nullptr};

// The command panels' names, and some that are none.
const char* const kCommands[] = {"StartingPanel", "StopPanel", "TaraPanel", "InBoltPanel",
                                 "OutBoltPanel"};
const char* const kOddCommands[] = {
    "", "startingpanel", "StopPanel ", "Tara", "WeightPanel", "OpnBoltTopImage", "0", nullptr};

// Names joined by U+001F, the form dz_settings_names takes.
template <std::size_t N>
std::string Joined(const char* const (&names)[N]) {
    std::string joined;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) joined += '\x1f';
        joined += names[i];
    }
    return joined;
}

// Runs a call of the core and prints it as a JSON array: its name, then
// its arguments (a null pointer as null), then a tab and the records after
// it.
class Trace {
public:
    template <typename... Parameters, typename... Arguments>
    void Run(const char* name, void (*function)(Parameters...), Arguments... arguments) {
        function(arguments...);
        std::string call = "[" + web_core::JsonString(name);
        ((call += ',', Append(call, arguments)), ...);
        call += ']';
        Print(call);
    }
    void Records() { Print("[\"dz_records\"]"); }

private:
    static void Append(std::string& call, int number) { call += std::to_string(number); }
    static void Append(std::string& call, const char* text) {
        call += text ? web_core::JsonString(text) : "null";
    }
    static void Print(const std::string& call) {
        std::fputs(call.c_str(), stdout);
        std::fputc('\t', stdout);
        std::fputs(dz_records(), stdout);
        std::fputc('\n', stdout);
    }
};

void ApplyProfile(Trace& trace, const Profile& p) {
    trace.Run("dz_settings", dz_settings, p.decimalSeparator, p.shortDate, p.longTime, p.am, p.pm);
    if (!p.russianNames) return;
    trace.Run("dz_settings_names", dz_settings_names, "ShortMonthNames",
              Joined(kRussianShortMonths).c_str());
    trace.Run("dz_settings_names", dz_settings_names, "LongMonthNames",
              Joined(kRussianLongMonths).c_str());
    trace.Run("dz_settings_names", dz_settings_names, "ShortDayNames",
              Joined(kRussianShortDays).c_str());
    trace.Run("dz_settings_names", dz_settings_names, "LongDayNames",
              Joined(kRussianLongDays).c_str());
}

// A list of 0 to 14 odd names (each kind has 7 or 12), for a kind or for
// one that is none.
void ApplyOddNames(Trace& trace, Random& random) {
    const char* kind = random.Below(5) == 0 ? kOddNameKinds[random.Below(std::size(kOddNameKinds))]
                                            : kNameKinds[random.Below(std::size(kNameKinds))];
    std::string names;
    const int count = random.Below(15);
    for (int i = 0; i < count; ++i) {
        if (i > 0) names += '\x1f';
        names += kOddNames[random.Below(std::size(kOddNames))];
    }
    trace.Run("dz_settings_names", dz_settings_names, kind, names.c_str());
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
    trace.Records();

    for (long step = 0; step < steps; ++step) {
        const int roll = random.Below(1000);
        if (roll < 4) {
            const Clock::Fields t = clock.Now();
            trace.Run("dz_create", dz_create, t.year, t.month, t.day, t.dayOfWeek, t.hour, t.minute,
                      t.second, t.millisecond);
        } else if (roll < 10) {
            ApplyProfile(trace, kProfiles[random.Below(std::size(kProfiles))]);
        } else if (roll < 14) {
            ApplyOddNames(trace, random);
        } else if (roll < 130) {
            // Mostly the five panels, sometimes a name that is none.
            const char* command = random.Below(10) == 0
                                      ? kOddCommands[random.Below(std::size(kOddCommands))]
                                      : kCommands[random.Below(std::size(kCommands))];
            trace.Run("dz_command", dz_command, command);
        } else {
            if (roll < 150) {  // the clock jumps by up to 400 days either way
                clock.seconds +=
                    (static_cast<std::int64_t>(random.Below(800 * 86400)) - 400 * 86400);
            } else {
                clock.seconds += 1;
            }
            clock.millisecond = random.Below(1000);
            const Clock::Fields t = clock.Now();
            trace.Run("dz_tick", dz_tick, t.year, t.month, t.day, t.dayOfWeek, t.hour, t.minute,
                      t.second, t.millisecond);
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
