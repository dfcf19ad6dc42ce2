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
    bool stillHeld = false;  // a copy's release: the key was down when it came
};

// The presses of `keys` that the rule takes for new ones.
int NewPresses(const std::vector<Key>& keys) {
    UnmarkedKeyRepeats repeats;
    int presses = 0;
    for (const Key& k : keys) {
        if (!k.press) {
            repeats.released(k.key, k.time, k.stillHeld);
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

// Copies re-posted by Qt's AT-SPI bridge, all stamped 0: a release whose
// key was already up when its copy came ends a press, one whose key was
// still down is a repeat's. Each case once with Enter alone and once with
// the copies of the other key's press and release in between.
constexpr quint64 kCopy = 0;

TEST(UnmarkedKeyRepeats, CopiesOfSinglePressesAreEachNew) {
    // Enter on one command, Enter on the next: the release of the first
    // press is up by the time its copy comes.
    EXPECT_EQ(NewPresses({{true, kEnter, kCopy},
                          {false, kEnter, kCopy, false},
                          {true, kEnter, kCopy},
                          {false, kEnter, kCopy, false},
                          {true, kEnter, kCopy},
                          {false, kEnter, kCopy, false}}),
              3);
    EXPECT_EQ(NewPresses({{true, kEnter, kCopy},
                          {false, kEnter, kCopy, false},
                          {true, kSpace, kCopy},
                          {false, kSpace, kCopy, false},
                          {true, kEnter, kCopy},
                          {false, kEnter, kCopy, false}}),
              3);
}

TEST(UnmarkedKeyRepeats, CopiesOfAHeldKeyAreOnePress) {
    std::vector<Key> keys{{true, kEnter, kCopy}};
    for (int repeat = 0; repeat < 30; ++repeat) {
        keys.push_back({false, kEnter, kCopy, true});
        keys.push_back({true, kEnter, kCopy});
    }
    keys.push_back({false, kEnter, kCopy, false});
    EXPECT_EQ(NewPresses(keys), 1);
    // Held again after letting go: a second press.
    std::vector<Key> twice = keys;
    twice.insert(twice.end(), keys.begin(), keys.end());
    EXPECT_EQ(NewPresses(twice), 2);
}

// The bridge starts or stops copying while keys go on: a stamp of 0 never
// matches a real one, so the press after the switch is new.
TEST(UnmarkedKeyRepeats, CopiesAndOriginalsNeverPair) {
    EXPECT_EQ(NewPresses({{true, kEnter, 1000},
                          {false, kEnter, 1100},
                          {true, kEnter, kCopy},
                          {false, kEnter, kCopy, false},
                          {true, kEnter, 1300}}),
              3);
    // A copy's release seen while the key is down, then a real press with a
    // stamp: the stamp rules.
    EXPECT_EQ(
        NewPresses({{true, kEnter, kCopy}, {false, kEnter, kCopy, true}, {true, kEnter, 1300}}), 2);
}

}  // namespace
