/*
 * Compares the weigher's current records with those the caller says are shown and turns the
 * differences into an ordered list of changes. Present drives this: it reads the weight panel and
 * the level bar through StateOf, which lays the records over the design's values, and compares
 * commands and pictures in the records directly. NextAvailable picks where the focus goes when its
 * command is disabled, and WithPhrase can swap the wording afterwards without touching the
 * changes. Nothing is kept between calls, so the caller passes the shown records and the focus
 * each time.
 */
#include "present/presenter.h"

#include <algorithm>

namespace present {

namespace {

using What = Change::What;

constexpr std::size_t kWeightPanel = ControlIndex("WeightPanel");
constexpr std::size_t kLevelBar = ControlIndex("CmpntShape");

// The front ends apply a caption to a panel, a place to it and to a shape,
// a bevel and the enabled state to a command, a visibility to a picture.
static_assert(design::kControls[kWeightPanel].kind == design::Kind::Panel);
static_assert(design::kControls[kLevelBar].kind == design::Kind::Shape);
// Evaluated by the compiler, so a command or gate picture tied to a control of another kind stops
// the build.
static_assert([] {
    for (const sim::CommandPanel& panel : sim::kCommandPanels)
        if (design::kControls[ControlOf(panel.command)].kind != design::Kind::Command) return false;
    for (const sim::GatePicture& picture : sim::kGatePictures)
        if (design::kControls[ControlIndex(picture.name)].kind != design::Kind::Picture)
            return false;
    return true;
}());

bool Enabled(const sim::DisplayRecords& records, sim::Command command) {
    return sim::PanelOf(records, command).Enabled;
}

// The command's place in Tab order.
std::size_t TabPlace(sim::Command command) {
    // A command absent from kTabOrder would give kCommandCount, one past the last place.
    return static_cast<std::size_t>(std::find(kTabOrder.begin(), kTabOrder.end(), command) -
                                    kTabOrder.begin());
}

bool SameRect(const design::Rect& a, const design::Rect& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

}  // namespace

std::optional<sim::Command> NextAvailable(const sim::DisplayRecords& records,
                                          std::optional<sim::Command> from, bool forward) {
    const int count = static_cast<int>(kCommandCount);
    const int step = forward ? 1 : -1;
    // With no focus the origin lies just outside the table, so the first step lands on an end:
    // with 5 commands, backwards starts at 5 and tries 4 first.
    const int origin = from ? static_cast<int>(TabPlace(*from)) : (forward ? -1 : count);
    // Running up to and including `count` tries `from` itself last, so it is returned when it is
    // the only enabled command.
    for (int i = 1; i <= count; ++i) {
        // The remainder of a negative number is negative in C++, hence the added count: with 5
        // commands, one step back from place 0 gives -1, then 4.
        const sim::Command at =
            kTabOrder[static_cast<std::size_t>(((origin + step * i) % count + count) % count)];
        if (Enabled(records, at)) return at;
    }
    return std::nullopt;
}

ControlState StateOf(const sim::DisplayRecords& records, const design::Control& control) {
    ControlState state{control.rect, control.caption, control.inner, control.enabled,
                       control.visible};
    if (control.name == design::kControls[kWeightPanel].name) {
        state.caption = records.WeightPanelCaption;
        state.rect.top = records.WeightPanelTop;
    } else if (control.name == design::kControls[kLevelBar].name) {
        state.rect.top = records.CmpntShapeTop;
        // A negative height becomes 0, so two records that differ only in negative heights give
        // the same rectangle and no Place change.
        state.rect.height = std::max(0, records.CmpntShapeHeight);
    } else if (const std::optional<sim::Command> command = sim::CommandNamed(control.name)) {
        const sim::PanelRecord& panel = sim::PanelOf(records, *command);
        state.inner = panel.InnerBevel;
        state.enabled = panel.Enabled;
    } else {
        for (const sim::GatePicture& picture : sim::kGatePictures)
            if (picture.name == control.name) state.visible = records.*picture.visible;
    }
    return state;
}

Presentation Present(const sim::Weigher& weigher, const sim::DisplayRecords* shown,
                     std::optional<sim::Command> focused) {
    const sim::DisplayRecords& now = weigher.Display;
    Presentation out;
    std::vector<Change>& changes = out.changes;
    auto state = [](const sim::DisplayRecords& records, std::size_t control) {
        return StateOf(records, design::kControls[control]);
    };

    const ControlState readout = state(now, kWeightPanel);
    // A null `shown` must be tested first, because the right-hand side dereferences it. The same
    // holds for the comparisons below.
    if (!shown || readout.caption != state(*shown, kWeightPanel).caption)
        changes.push_back(Change::Caption(kWeightPanel, std::string(readout.caption)));
    for (const std::size_t moving : {kWeightPanel, kLevelBar}) {
        const design::Rect rect = state(now, moving).rect;
        if (!shown || !SameRect(rect, state(*shown, moving).rect))
            changes.push_back(Change::Place(moving, rect));
    }
    if (!shown || now.ClockText != shown->ClockText)
        changes.push_back(Change::Clock(now.ClockText));

    for (const sim::Command command : kTabOrder) {
        const sim::PanelRecord& record = sim::PanelOf(now, command);
        const sim::PanelRecord* was = shown ? &sim::PanelOf(*shown, command) : nullptr;
        if (!was || record.InnerBevel != was->InnerBevel)
            changes.push_back(Change::BevelOf(ControlOf(command), record.InnerBevel));
        // Enabling comes before the focus move, so a command that has just become available can
        // already take the focus.
        if (record.Enabled && (!was || !was->Enabled))
            changes.push_back(Change::Of(What::Enable, ControlOf(command)));
    }

    // What the rule just run did that is told: nothing while the load
    // moves, one phrase when a motion ends or a command changes the load.
    out.phrase = sim::Announcement(weigher);
    out.telling = out.phrase.empty() ? Telling::None : Telling::Notice;
    // Disabling the focused command would make a toolkit move the focus at
    // once, judged from half-applied records, and again if the command it
    // chose is disabled next. The focus moves once instead, before any
    // command is disabled; the phrase comes with it.
    if (focused && !Enabled(now, *focused)) {
        // The focused command is disabled in these records, so the search cannot return it.
        const std::optional<sim::Command> next = NextAvailable(now, focused, true);
        changes.push_back(Change::Focus(next));
        // When the focus falls back to the window there is no command to carry the phrase, so it
        // stays a Notice.
        if (next && !out.phrase.empty()) out.telling = Telling::WithFocus;
    }

    // On the first presentation this complements the enabling loop: each command gets either an
    // Enable or a Disable.
    for (const sim::Command command : kTabOrder)
        if (!Enabled(now, command) && (!shown || Enabled(*shown, command)))
            changes.push_back(Change::Of(What::Disable, ControlOf(command)));
    for (const sim::GatePicture& picture : sim::kGatePictures)
        if (!shown || now.*picture.visible != shown->*picture.visible)
            changes.push_back(Change::Visible(ControlIndex(picture.name), now.*picture.visible));
    return out;
}

Presentation WithPhrase(Presentation shown, std::string phrase) {
    if (phrase == shown.phrase) return shown;
    if (phrase.empty()) {
        shown.telling = Telling::None;
    } else if (shown.telling == Telling::None) {
        // WithFocus is left as it is, so a replacement phrase still travels with the focus move.
        shown.telling = Telling::Notice;
    }
    shown.phrase = std::move(phrase);
    return shown;
}

}  // namespace present
