/*
 * Turns a stored attempt into a JSON array of xAPI statements. XapiStatements first settles the
 * registration, the exercise's IRI and the actor, which the statements share, then walks the
 * journal for commands, the outcome for findings, and closes with the verdict. Each statement id
 * is derived from the registration and a key such as "command:3", so exporting the same record
 * again gives the same ids. The journal walk must come first, because it also finds the time used
 * for the verdict and for findings without an entry.
 */
#include <cstdint>
#include <nlohmann/json.hpp>

#include "trainer/report_text.h"
#include "trainer/reports.h"

namespace trainer {

namespace {

using Json = nlohmann::json;

// The namespace of the statement ids: a fixed UUID of this program's own.
constexpr std::string_view kStatementNamespace = "6f1e0c2a-3b5d-5e7f-9a1b-2c3d4e5f6a7b";
constexpr std::string_view kVerbs = "http://adlnet.gov/expapi/verbs/";
constexpr std::string_view kExtensions = "https://dozator.invalid/xapi/extensions/";

Json Verb(std::string_view name, std::string_view russian) {
    return Json{{"id", std::string(kVerbs) + std::string(name)},
                {"display", {{"en-US", std::string(name)}, {"ru-RU", std::string(russian)}}}};
}

std::string Extension(std::string_view name) {
    return std::string(kExtensions) + std::string(name);
}

// Encoding keeps the id within one path segment: a slash in it becomes %2F. Command and check IRIs
// are built by extending this one.
std::string ExerciseIri(const AttemptHeader& header) {
    return std::string(kXapiHome) + "/exercises/" + PercentEncoded(header.ExerciseId);
}

// The attempt's registration: its own when it is a UUID, else one made
// from whatever it holds, so that a damaged record still gives valid ones.
std::string Registration(const AttemptHeader& header) {
    // The result is also the namespace UuidV5 needs for the statement ids, so it has to be a
    // well-formed UUID in either case.
    if (IsUuid(header.Registration)) return header.Registration;
    return UuidV5(kStatementNamespace, "registration:" + header.Registration);
}

// The account's home page and name identify the agent, so an empty name gets a fixed text, and
// attempts under the same name belong to one agent.
Json Actor(const AttemptHeader& header) {
    std::string name = SafeText(header.Trainee);
    if (name.empty()) name = "без имени";
    return Json{{"objectType", "Agent"},
                {"name", name},
                {"account", {{"homePage", std::string(kTraineeHomePage)}, {"name", name}}}};
}

// The name is cleaned here, but the IRI is used as given: callers percent-encode the parts that
// come from the record.
Json Activity(const std::string& iri, const std::string& name, std::string_view type) {
    return Json{
        {"objectType", "Activity"},
        {"id", iri},
        {"definition", {{"name", {{"ru-RU", SafeText(name)}}}, {"type", std::string(type)}}}};
}

// Names the exercise as the parent of a command or a finding. The array is spelled out so that a
// single parent still comes out as a list.
Json Context(const AttemptHeader& header, const std::string& registration) {
    return Json{{"registration", registration},
                {"contextActivities",
                 {{"parent",
                   Json::array({Json{{"objectType", "Activity"}, {"id", ExerciseIri(header)}}})}}},
                {"language", "ru-RU"}};
}

}  // namespace

std::string XapiStatements(const AttemptRecord& attempt) {
    const AttemptHeader& header = attempt.Header;
    const std::string registration = Registration(header);
    const std::string exercise = ExerciseIri(header);
    const Json actor = Actor(header);
    Json statements = Json::array();
    // Appends a statement and returns a pointer for adding its result or extensions. The next
    // append may move the array's elements, so each caller finishes with the pointer before
    // calling again. Keys must differ within an attempt, or two statements would share an id.
    auto statement = [&](const std::string& key, Json verb, Json object, std::int64_t utc,
                         int offset) {
        Json s{{"id", UuidV5(registration, key)},
               {"actor", actor},
               {"verb", std::move(verb)},
               {"object", std::move(object)},
               {"context", Context(header, registration)},
               {"timestamp", Iso8601(utc, offset)}};
        statements.push_back(std::move(s));
        return &statements.back();
    };

    std::int64_t lastUtc = header.StartedUtcMillis;
    int lastOffset = header.StartedUtcOffsetMinutes;
    for (std::size_t i = 0; i < attempt.Journal.size(); ++i) {
        const EntryRecord& entry = attempt.Journal[i];
        // Updated ahead of the command filter, so that after the loop it holds the time of the
        // last entry of whatever kind. With an empty journal the start time remains.
        lastUtc = entry.UtcMillis;
        lastOffset = entry.UtcOffsetMinutes;
        if (entry.Kind != EntryKind::Command) continue;
        // The key uses the journal position from 0, the extension counts from 1: the entry at
        // index 3 has the key "command:3" and journal-entry 4.
        Json* s = statement("command:" + std::to_string(i), Verb("interacted", "выполнил команду"),
                            Activity(exercise + "/commands/" + PercentEncoded(entry.Code),
                                     entry.Text, "http://adlnet.gov/expapi/activities/interaction"),
                            entry.UtcMillis, entry.UtcOffsetMinutes);
        (*s)["context"]["extensions"] = {{Extension("exercise-time"), entry.ExerciseSeconds},
                                         {Extension("load-before"), entry.LoadBefore},
                                         {Extension("load-after"), entry.LoadAfter},
                                         {Extension("journal-entry"), i + 1}};
    }
    // Without an outcome only the commands are reported. The replace handler matters in both
    // dumps: by default the library throws on invalid UTF-8.
    if (!attempt.Outcome) return statements.dump(2, ' ', false, Json::error_handler_t::replace);

    const AttemptOutcome& outcome = *attempt.Outcome;
    for (std::size_t i = 0; i < outcome.Findings.size(); ++i) {
        const FindingRecord& finding = outcome.Findings[i];
        // The finding's moment: its journal entry's, else the attempt's end.
        std::int64_t utc = lastUtc;
        int offset = lastOffset;
        // An index outside the journal, negative or too large, keeps the fallback time set above.
        if (finding.EntryIndex >= 0 &&
            static_cast<std::size_t>(finding.EntryIndex) < attempt.Journal.size()) {
            utc = attempt.Journal[static_cast<std::size_t>(finding.EntryIndex)].UtcMillis;
            offset = attempt.Journal[static_cast<std::size_t>(finding.EntryIndex)].UtcOffsetMinutes;
        }
        // Shares the verb "failed" with a lost verdict; the object, a check under the exercise,
        // tells them apart.
        Json* s =
            statement("finding:" + std::to_string(i), Verb("failed", "допустил ошибку"),
                      Activity(exercise + "/checks/" + PercentEncoded(finding.Kind),
                               finding.KindText, "http://adlnet.gov/expapi/activities/objective"),
                      utc, offset);
        (*s)["result"] = {{"success", false}, {"response", SafeText(finding.Why)}};
        (*s)["context"]["extensions"] = {{Extension("exercise-time"), finding.ExerciseSeconds},
                                         {Extension("expected"), SafeText(finding.Expected)}};
        if (finding.EntryIndex >= 0)
            (*s)["context"]["extensions"][Extension("journal-entry")] = finding.EntryIndex + 1;
    }

    // Held to 0..100 so that the scaled score stays within 0..1: 85 gives 0.85, and 130 is
    // reported as 100 and 1.
    double score = outcome.Score < 0 ? 0 : outcome.Score > 100 ? 100 : outcome.Score;
    Json object =
        Activity(exercise, header.ExerciseTitle, "http://adlnet.gov/expapi/activities/simulation");
    object["definition"]["description"] = {{"ru-RU", SafeText(header.ExerciseTask)}};
    // Free work is judged by no one: it is completed, with no score.
    Json verb = !outcome.Judged  ? Verb("completed", "завершил")
                : outcome.Passed ? Verb("passed", "сдал")
                                 : Verb("failed", "не сдал");
    // The object here is the exercise itself, which is why the parent added by Context is erased
    // below.
    Json* s = statement("verdict", std::move(verb), std::move(object), lastUtc, lastOffset);
    (*s)["result"] = {{"completion", outcome.Finished},
                      {"duration", IsoDuration(outcome.DurationSeconds)}};
    // Success is copied from the record, not worked out again from the score and the pass mark.
    if (outcome.Judged) {
        (*s)["result"]["score"] = {
            {"scaled", score / 100}, {"raw", score}, {"min", 0}, {"max", 100}};
        (*s)["result"]["success"] = outcome.Passed;
    }
    (*s)["context"].erase("contextActivities");
    (*s)["context"]["extensions"] = {{Extension("pass-mark"), header.PassMark}};
    return statements.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace trainer
