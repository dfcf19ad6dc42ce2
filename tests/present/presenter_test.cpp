// What the console shows after each event: where the focus goes when a
// command disables its own panel, how the phrase is told, the Tab order,
// and the changes found against the records shown.
#include "present/presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace present {
namespace {

using sim::Command;
using What = Change::What;

const sim::RegionalSettings kDefaults{};
constexpr sim::LocalTime kNow{2024, 3, 5, 2, 14, 5, 8, 0};

using Step = std::function<void(sim::Weigher&)>;

Step Click(Command command) {
    return [command](sim::Weigher& w) { sim::ClickPanel(w, command, kDefaults); };
}
Step Ticks(int count) {
    return [count](sim::Weigher& w) {
        for (int i = 0; i < count; ++i) sim::TimerTimer(w, kNow, kDefaults);
    };
}

sim::Weigher Created() {
    sim::Weigher w;
    sim::FormCreate(w, kNow, kDefaults);
    return w;
}

// Where the focus goes: it stays (no Focus change), or moves to a command,
// or, with none available, to the window.
enum class Goes { Stays, ToCommand, ToWindow };

struct HandOnCase {
    const char* name;
    std::vector<Step> before;  // from creation, each shown as it runs
    std::optional<Command> focused;
    Step event;
    Goes goes;
    std::optional<Command> to;
    Telling telling;
    const char* phraseStart;  // "" for no phrase
};

std::vector<HandOnCase> HandOnCases() {
    using enum Command;
    const auto to = Goes::ToCommand;
    const auto stays = Goes::Stays;
    const std::nullopt_t none = std::nullopt;
    // clang-format off
    return {
        // The click that disables ПУСК enables СТОП, which the final
        // records make the next available command.
        {"StartHandsOnToStop", {}, Start, Click(Start), to, Stop, Telling::None, ""},
        // СТОП at 10 kg: ТАРА is available again and comes next.
        {"StopAtTareableLoadToTare", {Click(Start)}, Stop, Click(Stop), to, Tare, Telling::WithFocus, "Общий стоп"},
        // СТОП at 60 kg: ТАРА stays disabled and is passed over.
        {"StopAboveTareLimitToOpen", {Click(Start), Ticks(1)}, Stop, Click(Stop), to, Open, Telling::WithFocus, "Общий стоп"},
        {"OpenHandsOnToClose", {}, Open, Click(Open), to, Close, Telling::None, ""},
        // Round the end of the order.
        {"CloseHandsOnRoundTheEnd", {Click(Open)}, Close, Click(Close), to, Start, Telling::WithFocus, "Нижняя задвижка закрыта"},
        // A command given by the mouse disables the focused one.
        {"StartByMouseDisablesFocusedTare", {}, Tare, Click(Start), to, Open, Telling::None, ""},
        {"TareKeepsItsFocus", {}, Tare, Click(Tare), stays, none, Telling::Notice, "Весы оттарированы"},
        {"StopByMouseWithNoFocus", {Click(Start)}, none, Click(Stop), stays, none, Telling::Notice, "Общий стоп"},
        {"DoseReachedKeepsStopFocused", {Click(Start), Ticks(19)}, Stop, Ticks(1), stays, none, Telling::Notice, "Доза набрана"},
        {"EmptiedKeepsCloseFocused", {Click(Open)}, Close, Ticks(1), stays, none, Telling::Notice, "Бункер выгружен"},
        {"TickWhileDosingTellsNothing", {Click(Start)}, Stop, Ticks(1), stays, none, Telling::None, ""},
    };
    // clang-format on
}

void PrintTo(const HandOnCase& c, std::ostream* os) { *os << c.name; }

std::string NameOf(const ::testing::TestParamInfo<HandOnCase>& info) { return info.param.name; }

class HandOn : public ::testing::TestWithParam<HandOnCase> {};

TEST_P(HandOn, FocusAndPhrase) {
    const HandOnCase& c = GetParam();
    sim::Weigher w = Created();
    for (const Step& step : c.before) step(w);
    const sim::DisplayRecords shown = w.Display;
    c.event(w);
    const Presentation p = Present(w, &shown, c.focused);

    const auto focus = std::find_if(p.changes.begin(), p.changes.end(), [](const Change& change) {
        return change.what == What::Focus;
    });
    EXPECT_EQ(std::count_if(p.changes.begin(), p.changes.end(),
                            [](const Change& change) { return change.what == What::Focus; }),
              c.goes == Goes::Stays ? 0 : 1);
    if (c.goes != Goes::Stays) {
        ASSERT_NE(focus, p.changes.end());
        EXPECT_EQ(focus->command, c.goes == Goes::ToCommand ? c.to : std::nullopt);
        // Handed on after every enabling and before every disabling.
        for (auto at = p.changes.begin(); at != p.changes.end(); ++at) {
            if (at->what == What::Enable) {
                EXPECT_LT(at, focus);
            }
            if (at->what == What::Disable) {
                EXPECT_GT(at, focus);
            }
        }
        // The command it lands on is available in the final records.
        if (focus->command) {
            EXPECT_TRUE(sim::PanelOf(w.Display, *focus->command).Enabled);
        }
    }
    EXPECT_EQ(p.telling, c.telling);
    EXPECT_EQ(p.phrase.rfind(c.phraseStart, 0), 0u) << p.phrase;
    EXPECT_EQ(p.phrase.empty(), std::string(c.phraseStart).empty()) << p.phrase;
}

INSTANTIATE_TEST_SUITE_P(Events, HandOn, ::testing::ValuesIn(HandOnCases()), NameOf);

// With no command left available, the focus goes to the window and the
// phrase to the notice.
TEST(HandOnNowhere, FocusToWindowPhraseToNotice) {
    sim::Weigher w = Created();
    const sim::DisplayRecords shown = w.Display;
    w.Display.StartingPanel.Enabled = false;
    w.Display.TaraPanel.Enabled = false;
    w.Display.InBoltPanel.Enabled = false;
    w.LastEvent = design::Event::Tared;
    const Presentation p = Present(w, &shown, Command::Tare);
    const auto focus = std::find_if(p.changes.begin(), p.changes.end(), [](const Change& change) {
        return change.what == What::Focus;
    });
    ASSERT_NE(focus, p.changes.end());
    EXPECT_EQ(focus->command, std::nullopt);
    EXPECT_EQ(p.telling, Telling::Notice);
}

// The commands' records, in the commands' order.
constexpr sim::PanelRecord sim::DisplayRecords::*kPanels[] = {
    &sim::DisplayRecords::StartingPanel, &sim::DisplayRecords::StopPanel,
    &sim::DisplayRecords::TaraPanel, &sim::DisplayRecords::InBoltPanel,
    &sim::DisplayRecords::OutBoltPanel};

// Tab order: which commands are enabled, where the walk starts, which way.
struct TabCase {
    std::vector<Command> enabled;
    std::optional<Command> from;
    bool forward;
    std::optional<Command> to;
};

TEST(TabOrder, NextAvailable) {
    const std::vector<Command> all = {Command::Start, Command::Stop, Command::Tare, Command::Open,
                                      Command::Close};
    const std::vector<TabCase> cases = {
        {all, std::nullopt, true, Command::Start},
        {all, std::nullopt, false, Command::Close},
        {all, Command::Start, true, Command::Stop},
        {all, Command::Stop, true, Command::Tare},
        {all, Command::Tare, true, Command::Open},
        {all, Command::Open, true, Command::Close},
        {all, Command::Close, true, Command::Start},
        {all, Command::Start, false, Command::Close},
        {all, Command::Tare, false, Command::Stop},
        // The created console: СТОП and ЗАКРЫТЬ are passed over.
        {{Command::Start, Command::Tare, Command::Open}, Command::Start, true, Command::Tare},
        {{Command::Start, Command::Tare, Command::Open}, Command::Open, true, Command::Start},
        {{Command::Start, Command::Tare, Command::Open}, Command::Tare, false, Command::Start},
        {{Command::Start, Command::Tare, Command::Open}, std::nullopt, false, Command::Open},
        // From a disabled command, as after a hand-on's disable.
        {{Command::Stop}, Command::Start, true, Command::Stop},
        // The only one enabled is reached from itself, round the end.
        {{Command::Tare}, Command::Tare, true, Command::Tare},
        {{Command::Tare}, Command::Tare, false, Command::Tare},
        {{}, Command::Tare, true, std::nullopt},
        {{}, std::nullopt, false, std::nullopt},
    };
    for (const TabCase& c : cases) {
        sim::DisplayRecords records;
        for (const Command command : all)
            records.*kPanels[static_cast<std::size_t>(command)] = sim::PanelRecord{
                design::Bevel::Raised,
                std::find(c.enabled.begin(), c.enabled.end(), command) != c.enabled.end()};
        EXPECT_EQ(NextAvailable(records, c.from, c.forward), c.to)
            << "from " << (c.from ? static_cast<int>(*c.from) : -1) << (c.forward ? " on" : " back")
            << " over " << c.enabled.size() << " enabled";
    }
}

TEST(TabOrder, IsTheDesignsOrder) {
    for (std::size_t i = 0; i < kCommandCount; ++i)
        EXPECT_EQ(sim::kCommandPanels[static_cast<std::size_t>(kTabOrder[i])].name,
                  design::kTabOrder[i]);
}

bool Has(const Presentation& p, What what, std::size_t control) {
    return std::any_of(p.changes.begin(), p.changes.end(), [&](const Change& change) {
        return change.what == what && change.control == control;
    });
}

TEST(Changes, NothingShownYetChangesEveryRecord) {
    const sim::Weigher w = Created();
    const Presentation p = Present(w, nullptr, std::nullopt);
    EXPECT_TRUE(Has(p, What::Caption, ControlIndex("WeightPanel")));
    EXPECT_TRUE(Has(p, What::Place, ControlIndex("WeightPanel")));
    EXPECT_TRUE(Has(p, What::Place, ControlIndex("CmpntShape")));
    EXPECT_EQ(std::count_if(p.changes.begin(), p.changes.end(),
                            [](const Change& c) { return c.what == What::Clock; }),
              1);
    for (const Command command : kTabOrder) {
        EXPECT_TRUE(Has(p, What::Bevel, ControlOf(command)));
        const bool enabled = sim::PanelOf(w.Display, command).Enabled;
        EXPECT_EQ(Has(p, What::Enable, ControlOf(command)), enabled);
        EXPECT_EQ(Has(p, What::Disable, ControlOf(command)), !enabled);
    }
    for (const sim::GatePicture& picture : sim::kGatePictures)
        EXPECT_TRUE(Has(p, What::Visible, ControlIndex(picture.name)));
}

TEST(Changes, OnlyWhatDiffersFromTheShownRecords) {
    sim::Weigher w = Created();
    EXPECT_TRUE(Present(w, &w.Display, std::nullopt).changes.empty());

    const sim::DisplayRecords shown = w.Display;
    sim::ClickPanel(w, Command::Open, kDefaults);
    const Presentation p = Present(w, &shown, std::nullopt);
    const std::vector<Change> expected = {
        Change::BevelOf(ControlOf(Command::Tare), design::Bevel::Lowered),
        Change::BevelOf(ControlOf(Command::Open), design::Bevel::Lowered),
        Change::BevelOf(ControlOf(Command::Close), design::Bevel::Raised),
        Change::Of(What::Enable, ControlOf(Command::Close)),
        Change::Of(What::Disable, ControlOf(Command::Tare)),
        Change::Of(What::Disable, ControlOf(Command::Open)),
        Change::Visible(ControlIndex("OpnBoltBotImage"), true),
        Change::Visible(ControlIndex("ClsBoltBotImage"), false),
    };
    EXPECT_EQ(p.changes, expected);
}

TEST(Changes, LevelMovesReadoutAndBar) {
    sim::Weigher w = Created();
    sim::ClickPanel(w, Command::Start, kDefaults);
    const sim::DisplayRecords shown = w.Display;
    sim::TimerTimer(w, kNow, kDefaults);
    const Presentation p = Present(w, &shown, std::nullopt);
    ASSERT_GE(p.changes.size(), 4u);
    EXPECT_EQ(p.changes[0].what, What::Caption);
    EXPECT_EQ(p.changes[0].text, w.Display.WeightPanelCaption);
    EXPECT_EQ(p.changes[1].what, What::Place);
    EXPECT_EQ(p.changes[1].rect.top, w.Display.WeightPanelTop);
    EXPECT_EQ(p.changes[1].rect.left, design::Find("WeightPanel").rect.left);
    EXPECT_EQ(p.changes[2].what, What::Place);
    EXPECT_EQ(p.changes[2].rect.top, w.Display.CmpntShapeTop);
    EXPECT_EQ(p.changes[2].rect.height, w.Display.CmpntShapeHeight);
    EXPECT_EQ(p.changes[2].rect.width, design::Find("CmpntShape").rect.width);
}

TEST(StateOf, RecordsOverTheDesign) {
    sim::DisplayRecords records;
    records.WeightPanelCaption = "  42.0 кГ";
    records.WeightPanelTop = 200;
    records.CmpntShapeTop = 305;
    records.CmpntShapeHeight = -3;  // a bar below empty is not drawn
    records.StopPanel = {design::Bevel::Raised, true};
    records.OpnBoltTopImageVisible = true;

    const ControlState readout = StateOf(records, design::Find("WeightPanel"));
    EXPECT_EQ(readout.caption, "  42.0 кГ");
    EXPECT_EQ(readout.rect.top, 200);
    EXPECT_EQ(readout.rect.left, design::Find("WeightPanel").rect.left);
    const ControlState bar = StateOf(records, design::Find("CmpntShape"));
    EXPECT_EQ(bar.rect.top, 305);
    EXPECT_EQ(bar.rect.height, 0);
    const ControlState stop = StateOf(records, design::Find("StopPanel"));
    EXPECT_EQ(stop.inner, design::Bevel::Raised);
    EXPECT_TRUE(stop.enabled);
    EXPECT_EQ(stop.caption, design::Find("StopPanel").caption);
    EXPECT_TRUE(StateOf(records, design::Find("OpnBoltTopImage")).visible);
    // A control the records do not hold keeps the design's values.
    const design::Control& heading = design::Find("HeadManagementPanel");
    const ControlState kept = StateOf(records, heading);
    EXPECT_EQ(kept.caption, heading.caption);
    EXPECT_EQ(kept.inner, heading.inner);
    EXPECT_EQ(kept.rect.top, heading.rect.top);
}

// Another phrase in place of the designed one: how each is told then.
TEST(WithPhrase, TellsTheOtherPhraseWhereAndAsTheDesignWouldOrOnItsOwn) {
    struct Case {
        Telling designed;
        std::string designedPhrase;
        std::string other;
        Telling told;
    };
    const Case cases[] = {
        {Telling::WithFocus, "designed", "other", Telling::WithFocus},
        {Telling::Notice, "designed", "other", Telling::Notice},
        {Telling::None, "", "other", Telling::Notice},
        {Telling::WithFocus, "designed", "", Telling::None},
        {Telling::Notice, "designed", "designed", Telling::Notice},
        {Telling::None, "", "", Telling::None},
    };
    for (const Case& c : cases) {
        Presentation designed;
        designed.changes.push_back(Change::Clock("clock"));
        designed.telling = c.designed;
        designed.phrase = c.designedPhrase;
        const Presentation shown = WithPhrase(designed, c.other);
        EXPECT_EQ(shown.telling, c.told) << c.designedPhrase << " -> " << c.other;
        EXPECT_EQ(shown.phrase, c.other);
        EXPECT_EQ(shown.changes, designed.changes);
    }
}

}  // namespace
}  // namespace present
