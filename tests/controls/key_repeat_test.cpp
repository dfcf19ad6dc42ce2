// The rule for the key repeats that Qt's xcb platform leaves unmarked
// (ui/key_repeat.h), fed press and release sequences with explicit X
// timestamps.
#include "ui/key_repeat.h"

#include <gtest/gtest.h>

#include <Qt>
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

}  // namespace
