/*
 * Runs one console event at a time on a ConsolePage. The model changes the weigher, then Present
 * works out what the page has to show against the records last shown, and Records turns the result
 * into text. The page carries all state between calls.
 */
#include "web/core/console_page.h"

#include "web/core/records_json.h"

namespace web_core {

namespace {

// What the page is to show after the event just run, told with the model's
// phrase; the focus given counts for that event only.
void Present(ConsolePage& page, sim::ConsoleModel& model) {
    page.presentation = present::WithPhrase(
        present::Present(page.weigher, page.shown ? &*page.shown : nullptr, page.focused),
        model.Phrase(page.weigher));
    // Replaced only after the presentation is made, which needs the previous event's records to
    // compare with.
    page.shown = page.weigher.Display;
    page.focused.reset();
}

}  // namespace

void Create(ConsolePage& page, sim::ConsoleModel& model, const sim::LocalTime& now,
            const sim::RegionalSettings& settings) {
    page.weigher = {};
    page.now = now;
    model.Create(page.weigher, now, settings);
    page.shown.reset();
    page.focused.reset();
    Present(page, model);
}

void Tick(ConsolePage& page, sim::ConsoleModel& model, const sim::LocalTime& now,
          const sim::RegionalSettings& settings) {
    page.now = now;
    model.Tick(page.weigher, now, settings);
    Present(page, model);
}

void Command(ConsolePage& page, sim::ConsoleModel& model, const char* name,
             const sim::RegionalSettings& settings) {
    const std::optional<sim::Command> command = name ? sim::CommandNamed(name) : std::nullopt;
    // A null or unknown name never reaches the model. When nothing is taken, the shown records
    // stay, so the next event is compared with the same ones.
    if (command && model.Give(page.weigher, *command, page.now, settings))
        Present(page, model);
    else
        page.presentation = {};
}

void Focus(ConsolePage& page, const char* name) {
    page.focused = name ? sim::CommandNamed(name) : std::nullopt;
}

const char* Records(ConsolePage& page) {
    page.records = RecordsJson(page.weigher, &page.presentation);
    return page.records.c_str();
}

}  // namespace web_core
