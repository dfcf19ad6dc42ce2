// The trainer's core for the web page: the console's exports (dz_*, the same
// calls as web/core/dozator_core.cpp, so that the console's script drives
// it unchanged) with the ticks and clicks routed through the trainer's
// session, and the trainer's own calls (tr_*). Everything the trainer
// decides is made here; the page's scripts only present it.
//
// Module: dozator_trainer_core.js with dozator_trainer_core.wasm beside it,
// or dozator_trainer_core_embedded.js (the binary inside), built with
// MODULARIZE under the console core's factory name, createDozatorCore.
// Once its runtime is up the module tells the page through a
// "dozator-trainer-core" event on the document (announce_module.js), so
// that the trainer's script binds the same instance the console drives.
//
// The console's calls:
//   dz_settings, dz_settings_names   as the console's core
//   dz_create(8 ints)   the console created at that local time: before an
//                       exercise the console works as designed, unrecorded
//   dz_tick(8 ints)     one real second: the ticks the trainer's speed makes
//                       due (none when paused, 1, 2 or 5), each through the
//                       session; as designed when no exercise runs
//   dz_command(name)    a click, through the session (refused while paused
//                       or after the end)
//   dz_focus(name)      the command that has the focus, for the next event
//   dz_records()        the records of the console the trainee sees, with
//                       what the page is to show (the presenter's changes;
//                       the phrase the trainer's)
// The trainer's calls (strings are UTF-8, JSON where said):
//   tr_catalogue()                 JSON {exercises:[...], errors:[...]}
//   tr_add_file(name, text)        JSON {ok, id} or {ok:false, message}
//   tr_start(id, trainee, registration, utcOffsetMinutes, 8 ints)
//                                  1 when the exercise started
//   tr_speed(code)                 "pause", "1", "2", "5"; 1 when allowed
//   tr_end(8 ints)                 the trainee ends the exercise
//   tr_status()                    JSON of the session as it stands
//   tr_state()                     Russian: the time left and the state
//   tr_journal(from)               JSON {next, rows}: the journal's rows from
//                                  entry `from` (the opened attempt's, else
//                                  the session's: while it runs, without the
//                                  faults' entries, the gates as shown)
//   tr_take_lines()                the attempt's JSON lines not yet taken
//   tr_debrief()                   JSON of the debrief of the attempt shown
//   tr_open(text)                  an attempt from the history's lines
//                                  becomes the one shown; 1 when it parsed
//   tr_close()                     the session's attempt is shown again
//   tr_report(kind)                "html", "csv" or "xapi" of that attempt
#include <algorithm>
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "present/presenter.h"
#include "sim/locale_rules.h"
#include "sim/weigher.h"
#include "trainer/attempt_convert.h"
#include "trainer/attempt_serial.h"
#include "trainer/exercise.h"
#include "trainer/loader.h"
#include "trainer/reports.h"
#include "trainer/session.h"
#include "web/core/page_settings.h"
#include "web/core/records_json.h"

namespace {

using nlohmann::json;

struct Core {
    sim::LocaleValues locale;
    sim::RegionalSettings settings;
    sim::Weigher console;  // before any exercise
    // The records the page shows, the command it says has the focus for the
    // next event, and what it is to show after the last one.
    std::optional<sim::DisplayRecords> shown;
    std::optional<sim::Command> focused;
    present::Presentation presentation;
    sim::LocalTime now;  // of the last creation or tick
    std::vector<trainer::ExerciseFile> userFiles;
    trainer::Catalogue catalogue;
    std::optional<trainer::Session> session;
    trainer::SimClock clock;
    std::string registration;
    std::int64_t startedUtcMillis = 0;
    // How much of the attempt has been handed out as lines.
    bool headerTaken = false;
    std::size_t entriesTaken = 0;
    std::size_t samplesTaken = 0;
    bool outcomeTaken = false;
    // The attempt shown in the debrief and the reports: the session's, or
    // one opened from the history.
    std::optional<trainer::AttemptRecord> opened;
    std::string result;  // the last string returned
};

Core& TheCore() {
    static Core core;
    return core;
}

std::string Text(const char* utf8) { return utf8 ? std::string(utf8) : std::string(); }

sim::LocalTime Time(int year, int month, int day, int dayOfWeek, int hour, int minute, int second,
                    int millisecond) {
    return {year, month, day, dayOfWeek, hour, minute, second, millisecond};
}

const char* Returned(std::string text) {
    Core& core = TheCore();
    core.result = std::move(text);
    return core.result.c_str();
}

// Text from an exercise file or the trainee may be any bytes: invalid UTF-8
// becomes U+FFFD rather than aborting the instance.
std::string Dumped(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

void Rebuild(Core& core) {
    std::vector<trainer::ExerciseFile> files = trainer::BuiltInFiles();
    files.insert(files.end(), core.userFiles.begin(), core.userFiles.end());
    core.catalogue = trainer::BuildCatalogue(files);
}

const trainer::Exercise* Find(const Core& core, std::string_view id) {
    for (const trainer::Exercise& e : core.catalogue.Exercises)
        if (e.Id == id) return &e;
    return nullptr;
}

std::string Kilograms(double kg, const sim::RegionalSettings& settings) {
    const long tenths = static_cast<long>(kg * 10.0 + (kg < 0 ? -0.5 : 0.5));
    std::string text = std::to_string(tenths / 10) + settings.DecimalSeparator +
                       std::to_string(std::labs(tenths % 10));
    if (tenths < 0 && tenths / 10 == 0) text = "-" + text;
    return text;
}

std::string GateText(const trainer::GateState& gate) {
    if (gate.ShownOpen == gate.Open) return gate.Open ? "открыта" : "закрыта";
    return gate.Open ? "открыта (показана закрытой)" : "закрыта (показана открытой)";
}

trainer::AttemptRecord RecordOfSession(const Core& core) {
    const trainer::Session& s = *core.session;
    trainer::AttemptRecord record;
    record.Header = trainer::HeaderFor(s.Exercise, s.Start.Trainee, core.registration,
                                       core.startedUtcMillis, s.Start.UtcOffsetMinutes);
    for (const trainer::JournalEntry& e : s.Journal)
        record.Journal.push_back(trainer::RecordOf(e, s.Exercise, s.Start.Settings));
    for (const trainer::PlotPoint& p : s.Plot) record.Samples.push_back(trainer::SampleOf(p));
    if (s.End != trainer::EndReason::UnderWay)
        record.Outcome = trainer::OutcomeOf(trainer::MakeDebrief(s));
    return record;
}

// An attempt from the history run again through its own copy of the
// exercise: the rules depend only on the commands and the seconds at which
// they came, so the debrief is the one the attempt had, or would have had
// when it was interrupted.
std::optional<trainer::Session> Replayed(const trainer::AttemptRecord& record,
                                         const sim::RegionalSettings& settings) {
    const trainer::LoadResult loaded = trainer::LoadExercise(
        record.Header.ExerciseCopy, record.Header.ExerciseId + ".json", trainer::Origin::User);
    if (!std::holds_alternative<trainer::Exercise>(loaded)) return std::nullopt;
    trainer::SessionStart start;
    start.Trainee = record.Header.Trainee;
    start.Settings = settings;
    trainer::Session s = trainer::StartSession(std::get<trainer::Exercise>(loaded), start);
    const sim::LocalTime at = start.LocalTime;
    double last = 0;
    for (const trainer::EntryRecord& e : record.Journal) {
        while (s.End == trainer::EndReason::UnderWay && s.ExerciseSeconds < e.ExerciseSeconds)
            trainer::Tick(s, at);
        last = std::max(last, e.ExerciseSeconds);
        if (e.Kind == trainer::EntryKind::Command) {
            std::optional<sim::Command> command;
            for (const sim::CommandPanel& panel : sim::kCommandPanels)
                if (trainer::CommandCode(panel.command) == e.Code) command = panel.command;
            if (command) trainer::Click(s, *command, at);
        } else if (e.Code == trainer::JournalEventCode(trainer::JournalEvent::EndedByTrainee)) {
            trainer::EndByTrainee(s, at);
        }
    }
    for (const trainer::LoadSample& sample : record.Samples)
        last = std::max(last, sample.ExerciseSeconds);
    while (s.End == trainer::EndReason::UnderWay && s.ExerciseSeconds < last) trainer::Tick(s, at);
    return s;
}

json DebriefJson(const trainer::Debrief& d, const trainer::AttemptRecord& record) {
    json out = json::object();
    out["title"] = record.Header.ExerciseTitle;
    out["trainee"] = record.Header.Trainee;
    out["interrupted"] = !record.Outcome.has_value();
    out["judged"] = d.Judged;
    out["score"] = d.Score;
    out["passMark"] = d.PassMark;
    out["passed"] = d.Passed;
    out["verdict"] = d.VerdictText;
    out["end"] = std::string(trainer::EndReasonText(d.End));
    out["duration"] = d.DurationSeconds;
    out["findings"] = json::array();
    for (const trainer::Finding& f : d.Findings)
        out["findings"].push_back({{"kind", std::string(trainer::FindingKindCode(f.Kind))},
                                   {"kindText", std::string(trainer::FindingKindName(f.Kind))},
                                   {"seconds", f.ExerciseSeconds},
                                   {"entry", f.EntryIndex},
                                   {"expected", f.Expected},
                                   {"why", f.Why}});
    out["steps"] = json::array();
    for (const trainer::StepRow& row : d.Steps)
        out["steps"].push_back(
            {{"model", row.Model}, {"trainee", row.Trainee}, {"matched", row.Matched}});
    out["plot"] = json::array();
    for (const trainer::PlotPoint& p : d.Plot)
        out["plot"].push_back(json::array({p.ExerciseSeconds, p.Load.Reading}));
    out["marks"] = json::array();
    for (const trainer::PlotMark& m : d.Marks) {
        const char* kind = m.Kind == trainer::MarkKind::Command ? "command"
                           : m.Kind == trainer::MarkKind::Fault ? "fault"
                                                                : "finding";
        out["marks"].push_back({{"kind", kind},
                                {"seconds", m.ExerciseSeconds},
                                {"load", m.Reading},
                                {"label", m.Label}});
    }
    out["plotText"] = d.PlotText;
    return out;
}

const trainer::AttemptRecord* Shown(Core& core) {
    if (core.opened) return &*core.opened;
    return nullptr;
}

// The console the trainee sees: the session's, or the plain one before any
// exercise.
const sim::Weigher& Console(const Core& core) {
    return core.session ? core.session->Console : core.console;
}

// What the page is to show after the event just run, with the trainer's
// phrase in place of the designed one while an exercise runs.
void Present(Core& core, bool all = false) {
    if (all) core.shown.reset();
    const sim::Weigher& console = Console(core);
    core.presentation =
        present::Present(console, core.shown ? &*core.shown : nullptr, core.focused);
    if (core.session) {
        core.presentation =
            present::WithPhrase(std::move(core.presentation), core.session->Announcement);
        core.session->Announcement.clear();
    }
    core.shown = console.Display;
    core.focused.reset();
}

bool UnderWay(const Core& core) {
    return core.session && core.session->End == trainer::EndReason::UnderWay;
}

}  // namespace

extern "C" {

void dz_settings(const char* decimalSeparator, const char* shortDatePattern,
                 const char* longTimePattern, const char* am, const char* pm) {
    Core& core = TheCore();
    web_core::SetSettings(core.locale, core.settings, decimalSeparator, shortDatePattern,
                          longTimePattern, am, pm);
}

void dz_settings_names(const char* kind, const char* names) {
    Core& core = TheCore();
    web_core::SetSettingsNames(core.locale, core.settings, kind, names);
}

void dz_create(int year, int month, int day, int dayOfWeek, int hour, int minute, int second,
               int millisecond) {
    Core& core = TheCore();
    core.console = {};
    core.now = Time(year, month, day, dayOfWeek, hour, minute, second, millisecond);
    sim::FormCreate(core.console, core.now, core.settings);
    // A page drawn afresh: every record is shown.
    core.focused.reset();
    Present(core, true);
}

void dz_tick(int year, int month, int day, int dayOfWeek, int hour, int minute, int second,
             int millisecond) {
    Core& core = TheCore();
    const sim::LocalTime now = Time(year, month, day, dayOfWeek, hour, minute, second, millisecond);
    core.now = now;
    if (!core.session) {
        sim::TimerTimer(core.console, now, core.settings);
        Present(core);
        return;
    }
    trainer::Session& s = *core.session;
    core.clock.Speed = s.Speed;
    const int due = trainer::TicksDue(core.clock, 1000);
    // Of several ticks in one real second the phrase told is the last one
    // that had something to tell.
    std::string told;
    for (int i = 0; i < due && s.End == trainer::EndReason::UnderWay; ++i) {
        trainer::Tick(s, now);
        if (!s.Announcement.empty()) told = s.Announcement;
    }
    s.Announcement = told;
    Present(core);
}

void dz_command(const char* name) {
    if (!name) return;
    const std::optional<sim::Command> command = sim::CommandNamed(name);
    if (!command) return;
    Core& core = TheCore();
    // A command that does nothing leaves nothing to show or tell.
    const bool given = core.session ? trainer::Click(*core.session, *command, core.now)
                                    : sim::ClickPanel(core.console, *command, core.settings);
    if (given)
        Present(core);
    else
        core.presentation = {};
}

void dz_focus(const char* name) {
    TheCore().focused = name ? sim::CommandNamed(name) : std::nullopt;
}

const char* dz_records() {
    Core& core = TheCore();
    return Returned(web_core::RecordsJson(Console(core), &core.presentation));
}

const char* tr_catalogue() {
    Core& core = TheCore();
    if (core.catalogue.Exercises.empty() && core.catalogue.Errors.empty()) Rebuild(core);
    json out = {{"exercises", json::array()}, {"errors", json::array()}};
    for (const trainer::Exercise& e : core.catalogue.Exercises)
        out["exercises"].push_back({{"id", e.Id},
                                    {"title", e.Title},
                                    {"task", e.Task},
                                    {"builtIn", e.Origin == trainer::Origin::BuiltIn},
                                    {"file", e.FileName}});
    for (const trainer::LoadError& e : core.catalogue.Errors) out["errors"].push_back(e.Message);
    return Returned(Dumped(out));
}

const char* tr_add_file(const char* name, const char* text) {
    Core& core = TheCore();
    const std::string fileName = Text(name);
    const trainer::LoadResult loaded =
        trainer::LoadExercise(Text(text), fileName, trainer::Origin::User);
    if (const auto* error = std::get_if<trainer::LoadError>(&loaded))
        return Returned(Dumped({{"ok", false}, {"message", error->Message}}));
    // A file of the same name replaces the one kept before.
    std::erase_if(core.userFiles,
                  [&](const trainer::ExerciseFile& f) { return f.FileName == fileName; });
    core.userFiles.push_back({fileName, Text(text), trainer::Origin::User});
    Rebuild(core);
    return Returned(Dumped({{"ok", true}, {"id", std::get<trainer::Exercise>(loaded).Id}}));
}

int tr_start(const char* id, const char* trainee, const char* registration, int utcOffsetMinutes,
             int year, int month, int day, int dayOfWeek, int hour, int minute, int second,
             int millisecond) {
    Core& core = TheCore();
    if (core.catalogue.Exercises.empty()) Rebuild(core);
    const trainer::Exercise* exercise = Find(core, Text(id));
    if (!exercise || UnderWay(core)) return 0;
    trainer::SessionStart start;
    start.Trainee = Text(trainee);
    start.LocalTime = Time(year, month, day, dayOfWeek, hour, minute, second, millisecond);
    start.UtcOffsetMinutes = utcOffsetMinutes;
    start.Settings = core.settings;
    core.session = trainer::StartSession(*exercise, start);
    core.clock = {};
    core.registration = Text(registration);
    core.startedUtcMillis = trainer::UtcMillisOf(start.LocalTime, utcOffsetMinutes);
    core.headerTaken = core.outcomeTaken = false;
    core.entriesTaken = core.samplesTaken = 0;
    core.opened.reset();
    return 1;
}

int tr_speed(const char* code) {
    Core& core = TheCore();
    if (!core.session) return 0;
    const std::string c = Text(code);
    const trainer::Speed speed = c == "pause" ? trainer::Speed::Paused
                                 : c == "2"   ? trainer::Speed::Double
                                 : c == "5"   ? trainer::Speed::Fivefold
                                              : trainer::Speed::Normal;
    if (c != "pause" && c != "1" && c != "2" && c != "5") return 0;
    return trainer::SetSpeed(*core.session, speed) ? 1 : 0;
}

void tr_end(int year, int month, int day, int dayOfWeek, int hour, int minute, int second,
            int millisecond) {
    Core& core = TheCore();
    if (core.session)
        trainer::EndByTrainee(*core.session,
                              Time(year, month, day, dayOfWeek, hour, minute, second, millisecond));
}

const char* tr_status() {
    Core& core = TheCore();
    if (!core.session) return Returned("{\"active\":false}");
    const trainer::Session& s = *core.session;
    const char* speed = s.Speed == trainer::Speed::Paused     ? "pause"
                        : s.Speed == trainer::Speed::Double   ? "2"
                        : s.Speed == trainer::Speed::Fivefold ? "5"
                                                              : "1";
    json out = {{"active", true},
                {"underWay", s.End == trainer::EndReason::UnderWay},
                {"end", std::string(trainer::EndReasonText(s.End))},
                {"id", s.Exercise.Id},
                {"title", s.Exercise.Title},
                {"task", s.Exercise.Task},
                {"registration", core.registration},
                {"seconds", s.ExerciseSeconds},
                {"secondsLeft", trainer::SecondsLeft(s)},
                {"speed", speed},
                {"pauseAllowed", trainer::SpeedAllowed(s.Exercise, trainer::Speed::Paused)},
                {"speedAllowed", trainer::SpeedAllowed(s.Exercise, trainer::Speed::Fivefold)},
                {"entries", s.Journal.size()}};
    return Returned(Dumped(out));
}

const char* tr_state() {
    Core& core = TheCore();
    if (!core.session) return Returned("");
    return Returned(trainer::StateText(*core.session));
}

// While the exercise is under way the trainee's journal is what the
// trainee could see: no fault's entries and the gates as the mimic shows
// them; once it has ended, everything.
bool HiddenWhileWorking(const trainer::JournalEntry& e) {
    return e.Event == trainer::JournalEvent::FaultOnset ||
           e.Event == trainer::JournalEvent::FaultShown ||
           e.Event == trainer::JournalEvent::FaultEnded;
}

const char* tr_journal(int from) {
    Core& core = TheCore();
    json rows = json::array();
    std::size_t next = 0;
    if (core.opened) {
        const std::vector<trainer::EntryRecord>& journal = core.opened->Journal;
        const auto gate = [](bool open) { return open ? "открыта" : "закрыта"; };
        for (std::size_t i = static_cast<std::size_t>(std::max(0, from)); i < journal.size(); ++i) {
            const trainer::EntryRecord& r = journal[i];
            rows.push_back({{"index", i},
                            {"seconds", r.ExerciseSeconds},
                            {"local", r.LocalTime},
                            {"text", r.Text},
                            {"before", Kilograms(r.ReadingBefore, core.settings)},
                            {"after", Kilograms(r.ReadingAfter, core.settings)},
                            {"top", gate(r.TopGateOpen)},
                            {"bottom", gate(r.BottomGateOpen)}});
        }
        next = journal.size();
    } else if (core.session) {
        const trainer::Session& s = *core.session;
        const bool working = s.End == trainer::EndReason::UnderWay;
        const sim::RegionalSettings& settings = s.Start.Settings;
        const auto shown = [](const trainer::GateState& g) {
            return g.ShownOpen ? "открыта" : "закрыта";
        };
        for (std::size_t i = static_cast<std::size_t>(std::max(0, from)); i < s.Journal.size();
             ++i) {
            const trainer::JournalEntry& e = s.Journal[i];
            if (working && HiddenWhileWorking(e)) continue;
            const trainer::EntryRecord r = trainer::RecordOf(e, s.Exercise, settings);
            rows.push_back({{"index", e.Index},
                            {"seconds", e.ExerciseSeconds},
                            {"local", r.LocalTime},
                            {"text", r.Text},
                            {"before", Kilograms(e.Before.Reading, settings)},
                            {"after", Kilograms(e.After.Reading, settings)},
                            {"top", working ? shown(e.TopGate) : GateText(e.TopGate)},
                            {"bottom", working ? shown(e.BottomGate) : GateText(e.BottomGate)}});
        }
        next = s.Journal.size();
    }
    return Returned(Dumped({{"next", next}, {"rows", rows}}));
}

const char* tr_take_lines() {
    Core& core = TheCore();
    if (!core.session) return Returned("");
    const trainer::Session& s = *core.session;
    std::string lines;
    if (!core.headerTaken) {
        lines += trainer::HeaderLine(trainer::HeaderFor(s.Exercise, s.Start.Trainee,
                                                        core.registration, core.startedUtcMillis,
                                                        s.Start.UtcOffsetMinutes));
        core.headerTaken = true;
    }
    for (; core.entriesTaken < s.Journal.size(); ++core.entriesTaken)
        lines += trainer::EntryLine(
            trainer::RecordOf(s.Journal[core.entriesTaken], s.Exercise, s.Start.Settings));
    for (; core.samplesTaken < s.Plot.size(); ++core.samplesTaken)
        lines += trainer::SampleLine(trainer::SampleOf(s.Plot[core.samplesTaken]));
    if (s.End != trainer::EndReason::UnderWay && !core.outcomeTaken) {
        lines += trainer::OutcomeLine(trainer::OutcomeOf(trainer::MakeDebrief(s)));
        core.outcomeTaken = true;
    }
    return Returned(std::move(lines));
}

int tr_open(const char* text) {
    Core& core = TheCore();
    trainer::ParsedHistory parsed = trainer::ParseHistory(Text(text));
    if (parsed.Attempts.empty()) return 0;
    core.opened = std::move(parsed.Attempts.front());
    return 1;
}

void tr_close() { TheCore().opened.reset(); }

const char* tr_debrief() {
    Core& core = TheCore();
    if (!core.opened && core.session) {
        const trainer::AttemptRecord record = RecordOfSession(core);
        return Returned(Dumped(DebriefJson(trainer::MakeDebrief(*core.session), record)));
    }
    const trainer::AttemptRecord* record = Shown(core);
    if (!record) return Returned("null");
    const std::optional<trainer::Session> replayed = Replayed(*record, core.settings);
    if (!replayed) return Returned("null");
    return Returned(Dumped(DebriefJson(trainer::MakeDebrief(*replayed), *record)));
}

const char* tr_report(const char* kind) {
    Core& core = TheCore();
    trainer::AttemptRecord record;
    if (core.opened)
        record = *core.opened;
    else if (core.session)
        record = RecordOfSession(core);
    else
        return Returned("");
    const std::string k = Text(kind);
    if (k == "html") return Returned(trainer::HtmlReport(record));
    if (k == "csv")
        return Returned(trainer::JournalCsv(record, trainer::CsvFormatFor(core.settings)));
    if (k == "xapi") return Returned(trainer::XapiStatements(record));
    return Returned("");
}

}  // extern "C"
