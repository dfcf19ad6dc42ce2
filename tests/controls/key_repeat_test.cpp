// The rule for the key repeats that Qt's xcb platform leaves unmarked
// (ui/key_repeat.h), fed press and release sequences with explicit X
// timestamps.
#include "ui/key_repeat.h"

#include <gtest/gtest.h>

#include <Qt>
#include <optional>
#include <vector>

namespace {

using ui::UnmarkedKeyRepeats;

struct Key {
    bool press;
    int key;
    quint64 time;
};

// The presses of `keys` that the rule takes for new ones.
int NewPresses(const std::vector<Key>& keys) {
    UnmarkedKeyRepeats repeats;
    int presses = 0;
    for (const Key& k : keys) {
        if (!k.press) {
            repeats.released(k.key, k.time);
        } else if (!repeats.isRepeat(k.key, k.time)) {
            ++presses;
        }
    }
    return presses;
}

constexpr int kEnter = Qt::Key_Return;
constexpr int kSpace = Qt::Key_Space;

// A key held down: the X server repeats it as a release and a press with
// the same time, 40 ms apart after a 660 ms delay. One press.
TEST(UnmarkedKeyRepeats, HeldKeyIsOnePress) {
    std::vector<Key> keys{{true, kEnter, 1000}};
    for (quint64 time = 1660; time < 3000; time += 40) {
        keys.push_back({false, kEnter, time});
        keys.push_back({true, kEnter, time});
    }
    keys.push_back({false, kEnter, 3010});
    EXPECT_EQ(NewPresses(keys), 1);
}

// Two quick presses of one key: each release and the next press differ in
// time, however little. Two presses.
TEST(UnmarkedKeyRepeats, QuickPressesAreEachNew) {
    EXPECT_EQ(NewPresses({{true, kEnter, 1000},
                          {false, kEnter, 1007},
                          {true, kEnter, 1008},
                          {false, kEnter, 1015}}),
              2);
}

// A release of one key and a press of another at the same time: a new
// press (the rule matches the key as well as the time).
TEST(UnmarkedKeyRepeats, OtherKeyAtTheSameTimeIsNew) {
    EXPECT_EQ(NewPresses({{true, kEnter, 1000},
                          {false, kEnter, 1100},
                          {true, kSpace, 1100},
                          {false, kSpace, 1150}}),
              2);
}

// A press with no release before it, or whose key's release was followed by
// another key's, is new: only the last release counts.
TEST(UnmarkedKeyRepeats, OnlyTheLastReleaseCounts) {
    EXPECT_EQ(NewPresses({{true, kEnter, 500}}), 1);
    EXPECT_EQ(NewPresses({{true, kEnter, 1000},
                          {false, kEnter, 1100},
                          {true, kSpace, 1090},
                          {false, kSpace, 1120},
                          {true, kEnter, 1100}}),
              3);
}

// Held Enter, then after letting go, held again: one press each time.
TEST(UnmarkedKeyRepeats, TwoHoldsAreTwoPresses) {
    std::vector<Key> keys;
    for (quint64 start : {1000u, 5000u}) {
        keys.push_back({true, kEnter, start});
        for (quint64 time = start + 660; time < start + 1500; time += 40) {
            keys.push_back({false, kEnter, time});
            keys.push_back({true, kEnter, time});
        }
        keys.push_back({false, kEnter, start + 1510});
    }
    EXPECT_EQ(NewPresses(keys), 2);
}

// The copies Qt's AT-SPI bridge re-posts, stamped 0, take back their
// originals' stamps, in order: the oldest original of the same kind and
// key code not yet taken.
using ui::OriginalKeyStamps;
constexpr quint32 kReturnCode = 36, kSpaceCode = 65;

// The presses that count as new when every event is a copy that takes its
// stamp from `stamps`, each copy arriving `lateMs` after its original.
int NewPressesOfCopies(const std::vector<Key>& originals, qint64 lateMs) {
    OriginalKeyStamps stamps;
    UnmarkedKeyRepeats repeats;
    auto code = [](int key) { return key == kEnter ? kReturnCode : kSpaceCode; };
    int presses = 0;
    std::size_t copied = 0;
    // Originals are seen at their time; copies follow `lateMs` later, so a
    // held key's last copies come after it was let go.
    for (std::size_t i = 0; i <= originals.size(); ++i) {
        const qint64 now = i < originals.size()
                               ? static_cast<qint64>(originals[i].time)
                               : static_cast<qint64>(originals.back().time) + lateMs;
        while (copied < i && static_cast<qint64>(originals[copied].time) + lateMs <= now) {
            const Key& k = originals[copied++];
            const qint64 arrived = static_cast<qint64>(k.time) + lateMs;
            const quint64 stamp = stamps.take(k.press, code(k.key), arrived).value();
            if (!k.press) {
                repeats.released(k.key, stamp);
            } else if (!repeats.isRepeat(k.key, stamp)) {
                ++presses;
            }
        }
        if (i < originals.size())
            stamps.record(originals[i].press, code(originals[i].key), originals[i].time, now);
    }
    EXPECT_EQ(copied, originals.size());
    return presses;
}

std::vector<Key> HeldEnter(quint64 start, quint64 end) {
    std::vector<Key> keys{{true, kEnter, start}};
    for (quint64 time = start + 660; time < end; time += 40) {
        keys.push_back({false, kEnter, time});
        keys.push_back({true, kEnter, time});
    }
    keys.push_back({false, kEnter, end});
    return keys;
}

TEST(OriginalKeyStamps, CopiesOfAHeldKeyAreOnePressHoweverLate) {
    // Up to the bridge's timeout, and well past it, as a busy reader answers.
    for (qint64 late : {1, 30, 100, 150, 1200, 4000}) {
        SCOPED_TRACE(late);
        EXPECT_EQ(NewPressesOfCopies(HeldEnter(1000, 2500), late), 1);
        std::vector<Key> twice = HeldEnter(1000, 2500);
        const std::vector<Key> again = HeldEnter(5000, 6000);
        twice.insert(twice.end(), again.begin(), again.end());
        EXPECT_EQ(NewPressesOfCopies(twice, late), 2);
    }
}

TEST(OriginalKeyStamps, CopiesOfSinglePressesAreEachNew) {
    // Enter on one command, Enter on the next, Space between.
    const std::vector<Key> keys{{true, kEnter, 1000},  {false, kEnter, 1090}, {true, kSpace, 1300},
                                {false, kSpace, 1380}, {true, kEnter, 1500},  {false, kEnter, 1570},
                                {true, kEnter, 1600},  {false, kEnter, 1650}};
    for (qint64 late : {1, 60, 150, 1200, 4000})
        EXPECT_EQ(NewPressesOfCopies(keys, late), 4) << late;
}

// An original whose copy never comes (the reader consumed it) is forgotten
// after ten seconds; one still waiting is taken first, in order.
TEST(OriginalKeyStamps, TakesTheOldestOfItsKindAndForgets) {
    OriginalKeyStamps stamps;
    stamps.record(true, kReturnCode, 500, 0);
    stamps.record(true, kSpaceCode, 600, 10);
    stamps.record(false, kReturnCode, 700, 20);
    stamps.record(true, kReturnCode, 800, 30);
    EXPECT_EQ(stamps.take(false, kReturnCode, 40), std::optional<quint64>(700));
    EXPECT_EQ(stamps.take(true, kReturnCode, 40), std::optional<quint64>(500));
    EXPECT_EQ(stamps.take(true, kReturnCode, 40), std::optional<quint64>(800));
    EXPECT_EQ(stamps.take(true, kReturnCode, 40), std::nullopt);
    EXPECT_EQ(stamps.take(true, kSpaceCode, 10 + OriginalKeyStamps::kForgetAfterMs + 1),
              std::nullopt);
}

}  // namespace
