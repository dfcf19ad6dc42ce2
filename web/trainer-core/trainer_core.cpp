// The trainer's core for the web page: the console's exports (dz_*, the same
// calls on the same console page as web/core/dozator_core.cpp, so that the
// console's script drives it unchanged) with the ticks and clicks routed
// through the attempt under way (trainer::AttemptRules), and the trainer's
// own calls (tr_*). Everything the trainer decides is made here; the page's
// scripts only present it.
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
//   dz_tick(8 ints)     one tick, one simulated second, through the session
//                       (nothing moves while paused or after the end); as
//                       designed when no exercise runs
//   dz_tick_interval()  the real milliseconds from one tick to the next:
//                       the speed's while an exercise is under way (1000,
//                       500, 200; 0 when paused: no tick), else the
//                       console's second. The console's script asks after
//                       each tick and when the page says the speed changed.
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
//   tr_take_lines()                the attempt's record as JSON lines, those
//                                  not yet taken
//   tr_debrief()                   JSON of the debrief of the attempt shown
//   tr_open(text)                  an attempt from the history's lines
//                                  becomes the one shown; 1 when it parsed
//   tr_close()                     the session's attempt is shown again
//   tr_report(kind)                "html", "csv" or "xapi" of that attempt;
//                                  an interrupted one judged on its replay,
//                                  as its debrief is
#include <algorithm>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/locale_rules.h"
#include "sim/weigher.h"
#include "trainer/attempt_convert.h"
#include "trainer/attempt_run.h"
#include "trainer/attempt_serial.h"
#include "trainer/exercise.h"
#include "trainer/loader.h"
#include "trainer/reports.h"
#include "trainer/session.h"
#include "web/core/console_page.h"
#include "web/core/page_settings.h"

namespace {

using nlohmann::json;

struct Core {
    sim::LocaleValues locale;
    sim::RegionalSettings settings;
    // The console the trainee sees; its ticks and clicks go through the
    // attempt once one has started, and it shows what that left after it.
    web_core::ConsolePage console;
    trainer::AttemptRules rules;
    std::vector<trainer::ExerciseFile> userFiles;
    trainer::Catalogue catalogue;
    std::optional<trainer::Attempt> attempt;
    // How much of the attempt's record has been handed out as lines.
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

bool UnderWay(const Core& core) {
    return core.attempt && core.attempt->Session.End == trainer::EndReason::UnderWay;
}

// The record of the attempt the debrief and the reports are of: the one
// opened from the history, else the session's; none before any.
const trainer::AttemptRecord* Shown(const Core& core) {
    if (core.opened) return &*core.opened;
    if (core.attempt) return &core.attempt->Record;
    return nullptr;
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
    web_core::Create(core.console, core.rules,
                     Time(year, month, day, dayOfWeek, hour, minute, second, millisecond),
                     core.settings);
}

void dz_tick(int year, int month, int day, int dayOfWeek, int hour, int minute, int second,
             int millisecond) {
    Core& core = TheCore();
    web_core::Tick(core.console, core.rules,
                   Time(year, month, day, dayOfWeek, hour, minute, second, millisecond),
                   core.settings);
}

int dz_tick_interval() {
    const Core& core = TheCore();
    return trainer::TickIntervalMs(UnderWay(core) ? core.attempt->Session.Speed
                                                  : trainer::Speed::Normal);
}

void dz_command(const char* name) {
    Core& core = TheCore();
    web_core::Command(core.console, core.rules, name, core.settings);
}

void dz_focus(const char* name) { web_core::Focus(TheCore().console, name); }

const char* dz_records() { return web_core::Records(TheCore().console); }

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
    core.attempt = trainer::BeginAttempt(*exercise, start, Text(registration),
                                         trainer::UtcMillisOf(start.LocalTime, utcOffsetMinutes));
    core.rules.Run(&*core.attempt);
    core.headerTaken = core.outcomeTaken = false;
    core.entriesTaken = core.samplesTaken = 0;
    core.opened.reset();
    return 1;
}

int tr_speed(const char* code) {
    Core& core = TheCore();
    if (!core.attempt) return 0;
    const std::string c = Text(code);
    const trainer::Speed speed = c == "pause" ? trainer::Speed::Paused
                                 : c == "2"   ? trainer::Speed::Double
                                 : c == "5"   ? trainer::Speed::Fivefold
                                              : trainer::Speed::Normal;
    if (c != "pause" && c != "1" && c != "2" && c != "5") return 0;
    return trainer::SetSpeed(core.attempt->Session, speed) ? 1 : 0;
}

void tr_end(int year, int month, int day, int dayOfWeek, int hour, int minute, int second,
            int millisecond) {
    Core& core = TheCore();
    if (core.attempt)
        trainer::EndAttempt(*core.attempt,
                            Time(year, month, day, dayOfWeek, hour, minute, second, millisecond));
}

const char* tr_status() {
    Core& core = TheCore();
    if (!core.attempt) return Returned("{\"active\":false}");
    const trainer::Session& s = core.attempt->Session;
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
                {"registration", core.attempt->Record.Header.Registration},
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
    if (!core.attempt) return Returned("");
    return Returned(trainer::StateText(core.attempt->Session));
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
    } else if (core.attempt) {
        const trainer::Session& s = core.attempt->Session;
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
    if (!core.attempt) return Returned("");
    const trainer::AttemptRecord& record = core.attempt->Record;
    std::string lines;
    if (!core.headerTaken) {
        lines += trainer::HeaderLine(record.Header);
        core.headerTaken = true;
    }
    for (; core.entriesTaken < record.Journal.size(); ++core.entriesTaken)
        lines += trainer::EntryLine(record.Journal[core.entriesTaken]);
    for (; core.samplesTaken < record.Samples.size(); ++core.samplesTaken)
        lines += trainer::SampleLine(record.Samples[core.samplesTaken]);
    if (record.Outcome && !core.outcomeTaken) {
        lines += trainer::OutcomeLine(*record.Outcome);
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

// The session's debrief as it stands; an attempt from the history run again
// through its own copy of the exercise (trainer::Replayed), which is how
// trainer::Judged judges an interrupted one for the reports.
const char* tr_debrief() {
    Core& core = TheCore();
    if (!core.opened && core.attempt)
        return Returned(
            Dumped(DebriefJson(trainer::MakeDebrief(core.attempt->Session), core.attempt->Record)));
    const trainer::AttemptRecord* record = Shown(core);
    if (!record) return Returned("null");
    const std::optional<trainer::Session> replayed = trainer::Replayed(*record, core.settings);
    if (!replayed) return Returned("null");
    return Returned(Dumped(DebriefJson(trainer::MakeDebrief(*replayed), *record)));
}

const char* tr_report(const char* kind) {
    Core& core = TheCore();
    const trainer::AttemptRecord* shown = Shown(core);
    if (!shown) return Returned("");
    const trainer::AttemptRecord record = trainer::Judged(*shown, core.settings);
    const std::string k = Text(kind);
    if (k == "html") return Returned(trainer::HtmlReport(record));
    if (k == "csv")
        return Returned(trainer::JournalCsv(record, trainer::CsvFormatFor(core.settings)));
    if (k == "xapi") return Returned(trainer::XapiStatements(record));
    return Returned("");
}

}  // extern "C"
