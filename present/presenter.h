// What the console shows after each event (creation, tick, command): the
// ordered changes to the controls, found by comparing the weigher's records
// with those shown; where the focus goes when a command disables its own
// panel; and the phrase, told with that focus move or on its own. Every
// front end applies what this returns and decides nothing of it itself.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "design/console.h"
#include "sim/weigher.h"

namespace present {

// The commands in the order Tab visits them (design::kTabOrder).
inline constexpr std::size_t kCommandCount = design::kTabOrder.size();
inline constexpr std::array<sim::Command, kCommandCount> kTabOrder = [] {
    std::array<sim::Command, kCommandCount> commands{};
    for (std::size_t i = 0; i < commands.size(); ++i)
        commands[i] = sim::CommandNamed(design::kTabOrder[i]).value();
    return commands;
}();

// The place of a control in the design's table.
constexpr std::size_t ControlIndex(std::string_view name) {
    return static_cast<std::size_t>(design::IndexOf(design::kControls, name));
}
// The place in the design's table of a command's panel.
constexpr std::size_t ControlOf(sim::Command command) {
    return ControlIndex(sim::kCommandPanels[static_cast<std::size_t>(command)].name);
}

// The next command after `from` (or before it, backwards) in Tab order,
// round the end, whose record is enabled; with none focused, forwards
// starts at the first command and backwards at the last. None when no
// command is enabled.
std::optional<sim::Command> NextAvailable(const sim::DisplayRecords& records,
                                          std::optional<sim::Command> from, bool forward);

// A control as the records have it: where it lies (in its parent), its
// caption, inner bevel, and whether it is enabled and visible. Controls the
// records do not hold keep the design's values.
struct ControlState {
    design::Rect rect;
    std::string_view caption;  // valid while the records and the design are
    design::Bevel inner;
    bool enabled;
    bool visible;
};
ControlState StateOf(const sim::DisplayRecords& records, const design::Control& control);

// One change to what the console shows.
struct Change {
    enum class What {
        Caption,  // a panel's caption: text
        Place,    // a control's rectangle in its parent: rect
        Clock,    // the status bar's clock panel: text
        Bevel,    // a command's inner bevel: bevel
        Enable,   // a command becomes available
        Disable,  // a command becomes unavailable
        Visible,  // a picture is shown or hidden: on
        Focus,    // the focus moves to `command`, or with none to the window
    };
    What what = What::Caption;
    std::size_t control = 0;  // the design's table (not for Clock and Focus)
    std::string text;
    design::Rect rect{};
    design::Bevel bevel = design::Bevel::Raised;
    bool on = false;
    std::optional<sim::Command> command;  // Focus only

    static Change Of(What what, std::size_t control) {
        Change change;
        change.what = what;
        change.control = control;
        return change;
    }
    static Change Caption(std::size_t control, std::string text) {
        Change change = Of(What::Caption, control);
        change.text = std::move(text);
        return change;
    }
    static Change Place(std::size_t control, const design::Rect& rect) {
        Change change = Of(What::Place, control);
        change.rect = rect;
        return change;
    }
    static Change Clock(std::string text) {
        Change change = Of(What::Clock, 0);
        change.text = std::move(text);
        return change;
    }
    static Change BevelOf(std::size_t control, design::Bevel bevel) {
        Change change = Of(What::Bevel, control);
        change.bevel = bevel;
        return change;
    }
    static Change Visible(std::size_t control, bool on) {
        Change change = Of(What::Visible, control);
        change.on = on;
        return change;
    }
    static Change Focus(std::optional<sim::Command> command) {
        Change change = Of(What::Focus, 0);
        change.command = command;
        return change;
    }

    bool operator==(const Change& other) const {
        const design::Rect& r = other.rect;
        return what == other.what && control == other.control && text == other.text &&
               rect.left == r.left && rect.top == r.top && rect.width == r.width &&
               rect.height == r.height && bevel == other.bevel && on == other.on &&
               command == other.command;
    }
};

// How the phrase of the event is told.
enum class Telling {
    None,       // nothing to tell
    WithFocus,  // as the description of the command the focus moves to
    Notice,     // on its own: the notice, alert or live region
};

struct Presentation {
    std::vector<Change> changes;  // in the order they are applied
    std::string phrase;           // sim::Announcement; empty when none
    Telling telling = Telling::None;
};

// What to show after the event just run on `weigher`, given the records
// shown (none: nothing shown yet, so every record is a change) and the
// command that has the focus (none for none).
//
// Changes come in this order: the readout's caption and place, the level
// bar's place, the clock, then each command's bevel and, if it becomes
// available, its enabling; then, if the focused command is no longer
// available, one focus move to the next command the final records make
// available (or to the window when none is), before any command is
// disabled; then the disablings, then the gate pictures. Handing the focus
// on once from the final records means it never lands on a command that is
// disabled next.
Presentation Present(const sim::Weigher& weigher, const sim::DisplayRecords* shown,
                     std::optional<sim::Command> focused);

// The presentation with another phrase for the event in place of the
// designed one (a trainer's: a fault can make the designed phrase untrue).
// A phrase where the design tells nothing is told on its own; with none,
// nothing is told.
Presentation WithPhrase(Presentation shown, std::string phrase);

}  // namespace present
