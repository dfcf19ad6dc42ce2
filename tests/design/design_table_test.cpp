// The checks the build runs on the window design (design/console.h): the
// real table passes them when it is compiled, and small tables with one
// fault each fail the check that looks for that fault.
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "design/console.h"

namespace {

using design::Control;
using design::Kind;

// The real design, checked while this file is compiled.
static_assert(design::NamesUnique(design::kControls));
static_assert(design::ParentsExist(design::kControls));
static_assert(design::ChildrenInside(design::kControls, design::kWindow));
static_assert(design::TabOrderNamesCommands(design::kControls, design::kTabOrder));
static_assert(design::OnePhraseEachWithWeight(design::kEventPhrases));

// A window whose controls take 100 x 50 pixels.
constexpr design::Window kSmallWindow{.title = "",
                                      .titleIndent = 0,
                                      .left = 0,
                                      .top = 0,
                                      .clientWidth = 120,
                                      .clientHeight = 70,
                                      .controlsWidth = 100,
                                      .controlsHeight = 50,
                                      .color = design::kTeal,
                                      .font = design::kWindowFont,
                                      .fontColor = design::kNavy,
                                      .accessibleName = ""};

constexpr Control kGroup{.name = "Group", .kind = Kind::Panel, .rect = {0, 0, 100, 50}};
constexpr Control kGo{
    .name = "Go", .kind = Kind::Command, .parent = "Group", .rect = {2, 2, 40, 20}};
constexpr Control kHalt{
    .name = "Halt", .kind = Kind::Command, .parent = "Group", .rect = {42, 2, 40, 20}};
constexpr Control kLabel{
    .name = "Label", .kind = Kind::Panel, .parent = "Group", .rect = {2, 24, 80, 20}};

constexpr std::array kGood{kGroup, kGo, kHalt, kLabel};
constexpr std::array<std::string_view, 2> kGoodOrder{"Go", "Halt"};

// The small good table passes every check, so that each bad one below
// fails for its one fault.
static_assert(design::NamesUnique(kGood));
static_assert(design::ParentsExist(kGood));
static_assert(design::ChildrenInside(kGood, kSmallWindow));
static_assert(design::TabOrderNamesCommands(kGood, kGoodOrder));

TEST(DesignChecks, DuplicateNames) {
    constexpr Control kSecondGo{
        .name = "Go", .kind = Kind::Panel, .parent = "Group", .rect = {2, 24, 80, 20}};
    constexpr std::array kBad{kGroup, kGo, kHalt, kSecondGo};
    EXPECT_FALSE(design::NamesUnique(kBad));
}

TEST(DesignChecks, MissingParent) {
    constexpr Control kOrphan{
        .name = "Orphan", .kind = Kind::Panel, .parent = "Nowhere", .rect = {0, 0, 10, 10}};
    constexpr std::array kBad{kGroup, kGo, kHalt, kOrphan};
    EXPECT_FALSE(design::ParentsExist(kBad));
    // A missing parent leaves nothing to be inside of, either.
    EXPECT_FALSE(design::ChildrenInside(kBad, kSmallWindow));
}

// A parent must be created before its children.
TEST(DesignChecks, ParentCreatedAfterItsChild) {
    constexpr std::array kBad{kGo, kGroup, kHalt, kLabel};
    EXPECT_TRUE(design::NamesUnique(kBad));
    EXPECT_FALSE(design::ParentsExist(kBad));
}

TEST(DesignChecks, ChildOutsideItsParent) {
    // One pixel past the group's right edge.
    constexpr Control kWide{
        .name = "Label", .kind = Kind::Panel, .parent = "Group", .rect = {2, 24, 99, 20}};
    EXPECT_FALSE(design::ChildrenInside(std::array{kGroup, kGo, kHalt, kWide}, kSmallWindow));
    // Above the group's top.
    constexpr Control kHigh{
        .name = "Label", .kind = Kind::Panel, .parent = "Group", .rect = {2, -1, 80, 20}};
    EXPECT_FALSE(design::ChildrenInside(std::array{kGroup, kGo, kHalt, kHigh}, kSmallWindow));
    // A top-level control beyond the controls' extent.
    constexpr Control kBelow{.name = "Below", .kind = Kind::Panel, .rect = {0, 40, 100, 11}};
    EXPECT_FALSE(design::ChildrenInside(std::array{kGroup, kGo, kHalt, kBelow}, kSmallWindow));
    // The same control, allowed to run over the edge as designed, passes.
    constexpr Control kOverrun{.name = "Label",
                               .kind = Kind::Panel,
                               .parent = "Group",
                               .rect = {2, 24, 99, 20},
                               .overrunsParent = true};
    EXPECT_TRUE(design::ChildrenInside(std::array{kGroup, kGo, kHalt, kOverrun}, kSmallWindow));
}

TEST(DesignChecks, TabOrderNamingANonCommand) {
    constexpr std::array<std::string_view, 2> kLabelInOrder{"Go", "Label"};
    EXPECT_FALSE(design::TabOrderNamesCommands(kGood, kLabelInOrder));
    constexpr std::array<std::string_view, 2> kUnknownInOrder{"Go", "Gone"};
    EXPECT_FALSE(design::TabOrderNamesCommands(kGood, kUnknownInOrder));
}

TEST(DesignChecks, TabOrderMissingOrRepeatingACommand) {
    constexpr std::array<std::string_view, 1> kMissing{"Go"};
    EXPECT_FALSE(design::TabOrderNamesCommands(kGood, kMissing));
    constexpr std::array<std::string_view, 2> kTwice{"Go", "Go"};
    EXPECT_FALSE(design::TabOrderNamesCommands(kGood, kTwice));
}

// The announcements: one phrase for each event, each saying the weight
// once; a table that misses an event, tells one twice or leaves out the
// weight fails.
TEST(DesignChecks, EventPhrases) {
    using design::Event;
    using design::EventPhrase;
    constexpr EventPhrase kDose{Event::DoseReached, "a {weight}"};
    constexpr EventPhrase kEmptied{Event::Emptied, "b {weight}"};
    constexpr EventPhrase kStopped{Event::Stopped, "{weight} c"};
    constexpr EventPhrase kClosed{Event::GateClosed, "d {weight}"};
    constexpr EventPhrase kTared{Event::Tared, "e {weight}"};
    EXPECT_TRUE(
        design::OnePhraseEachWithWeight(std::array{kDose, kEmptied, kStopped, kClosed, kTared}));
    EXPECT_FALSE(design::OnePhraseEachWithWeight(std::array{kDose, kEmptied, kStopped, kClosed}));
    EXPECT_FALSE(design::OnePhraseEachWithWeight(
        std::array{kDose, kEmptied, kStopped, kClosed, kTared, kTared}));
    EXPECT_FALSE(design::OnePhraseEachWithWeight(
        std::array{kDose, kEmptied, kStopped, kClosed, EventPhrase{Event::Tared, "e"}}));
    EXPECT_FALSE(design::OnePhraseEachWithWeight(std::array{
        kDose, kEmptied, kStopped, kClosed, EventPhrase{Event::Tared, "{weight} {weight}"}}));
    EXPECT_FALSE(design::OnePhraseEachWithWeight(
        std::array{kDose, kEmptied, kStopped, kClosed, EventPhrase{Event::None, "{weight}"}}));
    EXPECT_EQ(design::PhraseOf(Event::None), "");
    EXPECT_EQ(design::PhraseOf(Event::Tared), design::kEventPhrases.back().text);
}

}  // namespace
