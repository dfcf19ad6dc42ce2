// A long random run through the weigher: seeded ticks and clicks on enabled
// panels, every state and every step checked against the console's rules,
// and the heap in use the same at the end as half-way through.
#include <gtest/gtest.h>
#include <malloc.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "sim/weigher.h"
#include "tests/support/gate_groups.h"
#include "tests/support/russian_settings.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count of the bytes the program holds; freed blocks in
// its quarantine are not counted.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace sim {
namespace {

constexpr std::uint64_t kSeed = 0x5EED'D05A'7012'2024ULL;
constexpr long long kEvents = 10'000'000;

// The count can only be lowered, and only through this variable: the
// sanitizer build of the suite sets it to keep its run time down.
long long EventCount() {
    const char* text = std::getenv("DOZATOR_SOAK_EVENTS");
    if (text == nullptr || *text == '\0') return kEvents;
    const long long count = std::atoll(text);
    return count > 0 && count < kEvents ? count : kEvents;
}

// Bytes of heap in use now.
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// Resident set size in KiB, or -1 when /proc cannot tell.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

using test_support::kAvailable;
using test_support::kUnavailable;

using test_support::Russian;

enum class Event { Tick, Start, Stop, Tare, Open, Close };
constexpr const char* kEventNames[] = {"tick", "start", "stop", "tare", "open", "close"};

using test_support::BottomGroup;
using test_support::BottomOf;
using test_support::TopGroup;
using test_support::TopOf;

// Everything of the state but the strings, to compare before and after an
// event without allocating.
struct Snapshot {
    bool dosing, discharging;
    double weight;
    int height, barTop, readoutTop;
    PanelRecord start, stop, tare, open, close;
    bool topOpen, topClosed, bottomOpen, bottomClosed;
    TopGroup top;
    BottomGroup bottom;
};

Snapshot Take(const Weigher& w) {
    const DisplayRecords& d = w.Display;
    return {w.Dosing,
            w.Discharging,
            w.Weight,
            d.CmpntShapeHeight,
            d.CmpntShapeTop,
            d.WeightPanelTop,
            d.StartingPanel,
            d.StopPanel,
            d.TaraPanel,
            d.InBoltPanel,
            d.OutBoltPanel,
            d.OpnBoltTopImageVisible,
            d.ClsBoltTopImageVisible,
            d.OpnBoltBotImageVisible,
            d.ClsBoltBotImageVisible,
            TopOf(w),
            BottomOf(w)};
}

bool SameCommandPanels(const Snapshot& a, const Snapshot& b) {
    return a.start == b.start && a.stop == b.stop && a.open == b.open && a.close == b.close;
}

bool SameLevel(const Snapshot& a, const Snapshot& b) {
    return a.weight == b.weight && a.height == b.height && a.barTop == b.barTop &&
           a.readoutTop == b.readoutTop;
}

// The readout for every whole load, with a comma separator.
std::vector<std::string> Captions() {
    std::vector<std::string> captions;
    for (int load = 0; load <= 1000; ++load) {
        std::string text = std::to_string(load) + ",0";
        if (text.size() < 6) text.insert(0, 6 - text.size(), ' ');
        captions.push_back(text + " кГ");
    }
    return captions;
}

// The clock runs on one second a tick through valid dates.
LocalTime ClockAt(long long seconds) {
    const long long days = seconds / 86400;
    const long long second = seconds % 86400;
    return {static_cast<int>(2024 + days / 336), static_cast<int>(1 + days / 28 % 12),
            static_cast<int>(1 + days % 28),     static_cast<int>((days + 1) % 7),
            static_cast<int>(second / 3600),     static_cast<int>(second / 60 % 60),
            static_cast<int>(second % 60),       static_cast<int>(seconds * 37 % 1000)};
}

// The first rule the state breaks after `event`, or nullptr.
const char* Violation(Event event, const Snapshot& a, const Snapshot& b, const Weigher& w,
                      bool tared, const std::vector<std::string>& captions) {
    const DisplayRecords& d = w.Display;

    // Every state.
    if (b.topOpen == b.topClosed) return "top gate: not exactly one picture visible";
    if (b.bottomOpen == b.bottomClosed) return "bottom gate: not exactly one picture visible";
    if (b.top == TopGroup::Invalid) return "top gate panels, picture and flag disagree";
    if (b.bottom == BottomGroup::Invalid) return "bottom gate panels, picture and flag disagree";
    if (w.LevelScale != kLevelScale) return "level scale changed";
    if (!(b.weight >= 0.0 && b.weight <= 1000.0)) return "load outside 0..1000";
    if (b.weight != std::floor(b.weight)) return "load not whole";
    const int load = static_cast<int>(b.weight);
    if (tared) {
        if (load != 0 || b.height != 1 || b.barTop != 301 || b.readoutTop != 309 ||
            d.WeightPanelCaption != captions[0]) {
            return "tared level display is not the 1-pixel bar at 0 kg";
        }
    } else {
        const int height = (6 * load + 24) / 25;  // exact ceiling of 0.24 * load
        if (b.height != height) return "bar height is not ceil(6 * load / 25)";
        if (b.barTop != 302 - height) return "bar top is not 302 - height";
        if (b.readoutTop != 310 - height) return "readout top is not 310 - height";
        if (d.WeightPanelCaption != captions[static_cast<std::size_t>(load)]) {
            return "readout text does not show the load";
        }
    }
    if (event != Event::Tare) {
        const bool allowed = !b.dosing && !b.discharging && b.weight <= kTareLimit;
        if (b.tare != (allowed ? kAvailable : kUnavailable)) return "tare interlock";
    }
    // Nothing grows: the strings keep their size.
    if (d.ClockText.capacity() > 256 || d.WeightPanelCaption.capacity() > 64) {
        return "display strings grow";
    }

    // The step itself.
    switch (event) {
        case Event::Tare:
            if (a.dosing != b.dosing || a.discharging != b.discharging ||
                !SameCommandPanels(a, b) || a.tare != b.tare || a.topOpen != b.topOpen ||
                a.bottomOpen != b.bottomOpen) {
                return "tare changed more than the load and its display";
            }
            return nullptr;
        case Event::Tick:
            if ((b.dosing && !a.dosing) || (b.discharging && !a.discharging)) {
                return "tick started a movement";
            }
            if (!SameCommandPanels(a, b)) return "tick changed a command panel";
            if (a.bottomOpen != b.bottomOpen) return "tick changed the bottom gate picture";
            if (b.topOpen != (a.topOpen && b.dosing)) return "tick: top gate picture";
            return nullptr;
        default:
            break;
    }
    if (!SameLevel(a, b) ||
        (!tared && d.WeightPanelCaption != captions[static_cast<std::size_t>(load)])) {
        return "command changed the load or its display";
    }
    switch (event) {
        case Event::Start:
            if (b.top != TopGroup::Running || b.bottom != a.bottom) return "start";
            break;
        case Event::Stop:
            if (b.top != TopGroup::Idle || b.bottom != BottomGroup::Closed) return "stop";
            break;
        case Event::Open:
            if (b.top != a.top || b.bottom != BottomGroup::Open) return "open";
            break;
        case Event::Close:
            if (b.top != a.top || b.bottom != BottomGroup::Closed) return "close";
            break;
        default:
            break;
    }
    return nullptr;
}

// Picks the next event: a tick seven times in ten, otherwise a click on one
// of the panels that are enabled now.
class EventSource {
public:
    explicit EventSource(std::uint64_t seed) : random_(seed) {}

    Event Next(const DisplayRecords& d) {
        if (random_() % 10 < 7) return Event::Tick;
        std::array<Event, 5> enabled{};
        std::size_t count = 0;
        if (d.StartingPanel.Enabled) enabled[count++] = Event::Start;
        if (d.StopPanel.Enabled) enabled[count++] = Event::Stop;
        if (d.TaraPanel.Enabled) enabled[count++] = Event::Tare;
        if (d.InBoltPanel.Enabled) enabled[count++] = Event::Open;
        if (d.OutBoltPanel.Enabled) enabled[count++] = Event::Close;
        if (count == 0) return Event::Tick;
        return enabled[random_() % count];
    }

private:
    std::mt19937_64 random_;
};

TEST(Soak, RandomEventsKeepEveryRuleAndTheHeapSteady) {
    const long long events = EventCount();
    std::cout << "Soak seed 0x" << std::hex << kSeed << std::dec << ", " << events << " events"
              << std::endl;
    RecordProperty("seed", std::to_string(kSeed));
    RecordProperty("events", std::to_string(events));

    const RegionalSettings settings = Russian();
    const std::vector<std::string> captions = Captions();
    EventSource source(kSeed);
    Weigher w;
    FormCreate(w, ClockAt(0), settings);
    bool tared = false;
    long long seconds = 0;

    // What the walk reached, so that a walk stuck in a corner fails.
    std::array<std::array<long long, 3>, 3> groups{};
    std::array<long long, 6> counts{};
    long long dosesEnded = 0, dischargesEnded = 0, taresAtZero = 0;
    std::array<Event, 32> recent{};  // the events before a failure

    std::size_t heapAtHalf = 0;
    long residentAtHalf = 0;
    Snapshot after = Take(w);
    const auto started = std::chrono::steady_clock::now();
    for (long long i = 0; i < events; ++i) {
        if (i == events / 2) {
            heapAtHalf = HeapInUse();
            residentAtHalf = ResidentKiB();
        }
        const Event event = source.Next(w.Display);
        recent[static_cast<std::size_t>(i) % recent.size()] = event;
        const Snapshot before = after;
        switch (event) {
            case Event::Tick:
                TimerTimer(w, ClockAt(++seconds), settings);
                tared = false;
                break;
            case Event::Start:
                StartingPanelClick(w);
                break;
            case Event::Stop:
                StopPanelClick(w);
                break;
            case Event::Tare:
                if (before.weight == 0.0) ++taresAtZero;
                TaraPanelClick(w, settings);
                tared = true;
                break;
            case Event::Open:
                InBoltPanelClick(w);
                break;
            case Event::Close:
                OutBoltPanelClick(w);
                break;
        }
        after = Take(w);
        if (const char* broken = Violation(event, before, after, w, tared, captions)) {
            std::ostringstream last;
            for (long long k = std::max(0LL, i - 31); k <= i; ++k) {
                last << kEventNames[static_cast<int>(
                            recent[static_cast<std::size_t>(k) % recent.size()])]
                     << ' ';
            }
            FAIL() << broken << " after event " << i << " (" << kEventNames[static_cast<int>(event)]
                   << "), seed 0x" << std::hex << kSeed << std::dec << "; load " << w.Weight
                   << ", caption \"" << w.Display.WeightPanelCaption
                   << "\"; last events: " << last.str();
        }
        ++counts[static_cast<std::size_t>(event)];
        if (event == Event::Tick) {
            if (before.dosing && !w.Dosing) ++dosesEnded;
            if (before.discharging && !w.Discharging) ++dischargesEnded;
        }
        ++groups[static_cast<std::size_t>(after.top)][static_cast<std::size_t>(after.bottom)];
    }
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::size_t heapAtEnd = HeapInUse();
    const long residentAtEnd = ResidentKiB();

    std::cout << "Events:";
    for (std::size_t e = 0; e < counts.size(); ++e)
        std::cout << ' ' << kEventNames[e] << ' ' << counts[e];
    std::cout << "\nDoses ended by the tick " << dosesEnded << ", discharges ended "
              << dischargesEnded << ", tares at 0 kg " << taresAtZero << "\nHeap in use "
              << heapAtHalf << " -> " << heapAtEnd << " bytes, resident " << residentAtHalf
              << " -> " << residentAtEnd << " KiB over the second half; " << elapsed << " s"
              << std::endl;

    for (std::size_t top = 0; top < 3; ++top) {
        for (std::size_t bottom = 0; bottom < 3; ++bottom) {
            EXPECT_GT(groups[top][bottom], 0)
                << "top group " << top << ", bottom group " << bottom << " never reached";
        }
    }
    EXPECT_GT(dosesEnded, 0);
    EXPECT_GT(dischargesEnded, 0);
    EXPECT_GT(taresAtZero, 0);

    // The readout and the clock are rebuilt every tick; nothing of them may
    // stay behind. A few blocks' worth of slack covers strings whose length
    // differs between the two moments.
    EXPECT_LE(heapAtEnd, heapAtHalf + 1024) << "heap in use grew over the second half";
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's quarantine holds freed blocks
    if (residentAtHalf > 0 && residentAtEnd > 0) {
        EXPECT_LE(residentAtEnd, residentAtHalf + 1024) << "resident set grew over the second half";
    }
#endif
}

}  // namespace
}  // namespace sim
