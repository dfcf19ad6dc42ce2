// The exercise loader: the built-in files, a table of broken files (each
// gives one Russian message naming the file, the place and the field), and
// which exercise wins when two share an id.
#include "trainer/loader.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace trainer {
namespace {

// The count is asserted first, so that an empty or short list cannot slip through the loop. The id
// must equal the file name without .json, SourceText must equal the text that was loaded, and
// free-work is the one exercise expected to be unjudged.
TEST(BuiltInExercises, EachLoadsUnderItsFileName) {
    const std::vector<ExerciseFile>& files = BuiltInFiles();
    ASSERT_EQ(files.size(), 8u);
    for (const ExerciseFile& file : files) {
        const LoadResult result = LoadExercise(file.Text, file.FileName, Origin::BuiltIn);
        // The streamed message is evaluated only when the assertion fails, so std::get<LoadError>
        // is not reached for a loaded exercise, where it would throw.
        ASSERT_TRUE(std::holds_alternative<Exercise>(result))
            << std::get<LoadError>(result).Message;
        const Exercise& e = std::get<Exercise>(result);
        EXPECT_EQ(e.Id + ".json", file.FileName);
        EXPECT_FALSE(e.Task.empty());
        EXPECT_EQ(e.SourceText, file.Text);
        EXPECT_EQ(e.Judged, e.Id != "free-work");
    }
}

// The smallest exercise the format allows, and a judged one, to break.
const std::string kFree =
    R"({"format": 1, "id": "t", "title": "Т", "task": "Задача", "judged": false,
        "goal": {"kind": "none"}, "start": {"load": 10}, "timeLimitSeconds": 60})";
// The broken cases look up fragments of this text letter by letter, spaces included, so a change
// here needs the same change in the table. The order of fields counts too: the cuts from
// "procedure" up to "tolerances" take the comma between them along and so leave valid JSON.
const std::string kJudged =
    R"({"format": 1, "id": "t", "title": "Т", "task": "Задача",
        "goal": {"kind": "command", "command": "stop"}, "start": {"load": 10},
        "faults": [{"id": "f", "name": "Н", "kind": "noFeed", "trigger": {"command": "start"},
                    "end": "never"}],
        "procedure": {"steps": [{"id": "s", "command": "stop", "text": "СТОП", "why": "Так надо.",
                                 "when": {"faultShown": true}}]},
        "tolerances": {"overshootKg": 10},
        "timeLimitSeconds": 60, "passMark": 80})";

// Changes the first match only. A fragment that is not found fails the test, since the text would
// otherwise come back unbroken and the case would test nothing.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The tests below rely on this: if either text did not load as it stands, a broken case could be
// refused for a reason other than its own change.
TEST(ExerciseLoader, TheSmallestExercisesLoad) {
    for (const std::string& text : {kFree, kJudged})
        EXPECT_TRUE(std::holds_alternative<Exercise>(LoadExercise(text, "t.json", Origin::User)))
            << std::get<LoadError>(LoadExercise(text, "t.json", Origin::User)).Message;
}

TEST(ExerciseLoader, BrokenFilesNameTheFileThePlaceAndTheField) {
    // For a value that is present but wrong, the pointer leads to the value, as in /start/load.
    // For a missing one it stops at the enclosing object and field names what is absent, as with
    // /tolerances and targetKg; at the top level that pointer is empty. Text refused as a whole
    // has neither.
    const struct {
        const char* what;
        // The bad UTF-8 case puts "(" where the lead byte needs a continuation byte. The oversized
        // case appends 1048576 spaces, which JSON allows after the object, so only the size is
        // wrong. The misspelt titel is reported as an unknown field, not as a missing title.
        std::string text;
        // A JSON Pointer: list places count from 0, so the second of two faults with one id is
        // /faults/1/id, and a slash inside a name is written ~1, which turns a/b into /a~1b.
        const char* pointer;
        const char* field;
    } cases[] = {
        {"empty", "", "", ""},
        {"cut short", kJudged.substr(0, 80), "", ""},
        {"not an object", "[1, 2]", "", ""},
        {"nested too deep", std::string(200, '[') + std::string(200, ']'), "", ""},
        {"bad UTF-8", Replace(kFree, "Задача", "\xD0\x28"), "", ""},
        {"too big", kFree + std::string(1 << 20, ' '), "", ""},
        {"no version", Replace(kFree, R"("format": 1,)", ""), "", "format"},
        {"a later version", Replace(kFree, R"("format": 1)", R"("format": 2)"), "/format",
         "format"},
        {"version as text", Replace(kFree, R"("format": 1)", R"("format": "1")"), "/format",
         "format"},
        {"unknown field", Replace(kFree, R"("title")", R"("titel")"), "/titel", "titel"},
        {"unknown field with a slash", Replace(kFree, R"("title": "Т",)", R"("a/b": 1,)"), "/a~1b",
         "a/b"},
        {"id not ASCII", Replace(kFree, R"("id": "t")", R"("id": "упр")"), "/id", "id"},
        {"empty title", Replace(kFree, R"("title": "Т")", R"("title": "")"), "/title", "title"},
        {"title not text", Replace(kFree, R"("title": "Т")", R"("title": 5)"), "/title", "title"},
        {"control character", Replace(kFree, R"("title": "Т")", R"("title": "Т\u0007")"), "/title",
         "title"},
        {"no task", Replace(kFree, R"("task": "Задача",)", ""), "", "task"},
        {"unknown goal", Replace(kFree, R"({"kind": "none"})", R"({"kind": "win"})"), "/goal/kind",
         "kind"},
        {"command goal without a command",
         Replace(kJudged, R"({"kind": "command", "command": "stop"})", R"({"kind": "command"})"),
         "/goal", "command"},
        {"load past the dose", Replace(kFree, R"({"load": 10})", R"({"load": 2000})"),
         "/start/load", "load"},
        // The parser refuses a number no double holds.
        {"a number past any double", Replace(kFree, R"({"load": 10})", R"({"load": 1e400})"), "",
         ""},
        {"load below zero", Replace(kFree, R"({"load": 10})", R"({"load": -0.5})"), "/start/load",
         "load"},
        {"gate ajar", Replace(kFree, R"({"load": 10})", R"({"load": 10, "topGate": "ajar"})"),
         "/start/topGate", "topGate"},
        {"faults not a list", Replace(kJudged, R"("faults": [)", R"("faults": {"x": [)") + "", "",
         ""},
        {"trigger with two causes",
         Replace(kJudged, R"({"command": "start"})", R"({"command": "start", "tick": 3})"),
         "/faults/0/trigger", "trigger"},
        {"trigger by an unknown command",
         Replace(kJudged, R"({"command": "start"})", R"({"command": "jump"})"),
         "/faults/0/trigger/command", "command"},
        {"unknown fault", Replace(kJudged, R"("noFeed")", R"("fire")"), "/faults/0/kind", "kind"},
        {"drift without its offset", Replace(kJudged, R"("noFeed")", R"("zeroDrift")"), "/faults/0",
         "offsetKg"},
        {"offset on another fault",
         Replace(kJudged, R"("end": "never")", R"("end": "never", "offsetKg": 5)"),
         "/faults/0/offsetKg", "offsetKg"},
        {"unknown end", Replace(kJudged, R"("end": "never")", R"("end": "sometimes")"),
         "/faults/0/end", "end"},
        {"two faults of one id",
         Replace(kJudged, R"("end": "never"}],)",
                 R"("end": "never"}, {"id": "f", "name": "Н", "kind": "noFeed",
                    "trigger": {"tick": 1}, "end": "never"}],)"),
         "/faults/1/id", "id"},
        {"a fault after the end", Replace(kJudged, R"({"command": "start"})", R"({"tick": 61})"),
         "/faults/0/trigger/tick", "tick"},
        {"judged without a procedure",
         Replace(kJudged,
                 kJudged.substr(kJudged.find(R"("procedure")"),
                                kJudged.find(R"("tolerances")") - kJudged.find(R"("procedure")")),
                 ""),
         "", "procedure"},
        {"no steps",
         Replace(kJudged,
                 kJudged.substr(kJudged.find(R"([{"id": "s")"),
                                kJudged.find("]},") + 1 - kJudged.find(R"([{"id": "s")")),
                 "[]"),
         "/procedure/steps", "steps"},
        {"unknown condition", Replace(kJudged, R"({"faultShown": true})", R"({"gate": "open"})"),
         "/procedure/steps/0/when/gate", "gate"},
        {"condition of the wrong type",
         Replace(kJudged, R"({"faultShown": true})", R"({"faultShown": "yes"})"),
         "/procedure/steps/0/when/faultShown", "faultShown"},
        {"step without its reason", Replace(kJudged, R"(, "why": "Так надо.")", ""),
         "/procedure/steps/0", "why"},
        {"no time limit", Replace(kFree, R"(, "timeLimitSeconds": 60)", ""), "",
         "timeLimitSeconds"},
        {"time limit zero", Replace(kFree, R"("timeLimitSeconds": 60)", R"("timeLimitSeconds": 0)"),
         "/timeLimitSeconds", "timeLimitSeconds"},
        {"time limit not whole",
         Replace(kFree, R"("timeLimitSeconds": 60)", R"("timeLimitSeconds": 60.5)"),
         "/timeLimitSeconds", "timeLimitSeconds"},
        {"pass mark past 100", Replace(kJudged, R"("passMark": 80)", R"("passMark": 101)"),
         "/passMark", "passMark"},
        {"tolerance without its target",
         Replace(kJudged, R"({"overshootKg": 10})", R"({"targetToleranceKg": 10})"), "/tolerances",
         "targetKg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadResult result = LoadExercise(c.text, "упражнение.json", Origin::User);
        // ASSERT rather than EXPECT, because std::get below throws if the text has loaded. It
        // leaves the whole test, so the cases after a failed one do not run.
        ASSERT_TRUE(std::holds_alternative<LoadError>(result));
        const LoadError& error = std::get<LoadError>(result);
        EXPECT_EQ(error.FileName, "упражнение.json");
        EXPECT_EQ(error.Pointer, c.pointer);
        EXPECT_EQ(error.Field, c.field);
        EXPECT_NE(error.Message.find("«упражнение.json»"), std::string::npos) << error.Message;
        if (*c.pointer) {
            EXPECT_NE(error.Message.find(c.pointer), std::string::npos) << error.Message;
        }
        // The guillemets matter: a pointer such as /title already contains the word title, so only
        // the quoted form shows that the message names the field as well.
        if (*c.field) {
            EXPECT_NE(error.Message.find(std::string("«") + c.field + "»"), std::string::npos)
                << error.Message;
        }
    }
}

// The judgement aligns every command with every step of the repeated
// model, so the model is kept to 200 steps.
TEST(ExerciseLoader, TheRepeatedModelHasAtMost200Steps) {
    // Steps are counted after repetition: 10 × 20 = 200 still loads and 11 × 20 = 220 does not, so
    // the two cases stand on either side of the limit.
    for (const auto& [steps, loads] : {std::pair{10, true}, std::pair{11, false}}) {
        std::string list;
        // The ids are made distinct, s0, s1 and so on, so that the two texts differ in nothing but
        // the number of steps.
        for (int i = 0; i < steps; ++i)
            list += std::string(i ? ", " : "") + R"({"id": "s)" + std::to_string(i) +
                    R"(", "command": "tare", "text": "ТАРА", "why": "Так надо."})";
        // The new procedure ends with its own comma, since the cut removes the old one.
        const std::string text = Replace(
            kJudged,
            kJudged.substr(kJudged.find(R"("procedure")"),
                           kJudged.find(R"("tolerances")") - kJudged.find(R"("procedure")")),
            R"("procedure": {"repeat": 20, "steps": [)" + list + "]}, ");
        const LoadResult result = LoadExercise(text, "long.json", Origin::User);
        EXPECT_EQ(std::holds_alternative<Exercise>(result), loads) << steps;
        if (!loads) {
            // The limit is on steps times repeat, so the pointer stays at the procedure, although
            // repeat itself is present in the text.
            EXPECT_EQ(std::get<LoadError>(result).Pointer, "/procedure");
            EXPECT_EQ(std::get<LoadError>(result).Field, "repeat");
        }
    }
}

TEST(ExerciseLoader, AJsonErrorSaysWhereInTheText) {
    // The value of id is missing on the third line; lines count from 1, with the opening brace on
    // the first.
    const LoadResult result =
        LoadExercise("{\n  \"format\": 1,\n  \"id\": ,\n}", "x.json", Origin::User);
    ASSERT_TRUE(std::holds_alternative<LoadError>(result));
    EXPECT_NE(std::get<LoadError>(result).Message.find("строка 3"), std::string::npos)
        << std::get<LoadError>(result).Message;
}

// Text from a file is data: it is kept exactly, markup and formulas too.
TEST(ExerciseLoader, TextIsKeptAsText) {
    // In this raw string the backslashes belong to the JSON text. The parser turns each escaped
    // quote into a plain one, and that is the only difference from the title expected below: tags,
    // the leading sign of the formula and the character entity come back as they were.
    const std::string hostile = R"(<script>alert(\"x\")</script> =HYPERLINK(\"http://x\") &amp;)";
    const LoadResult result =
        LoadExercise(Replace(kFree, R"("title": "Т")", "\"title\": \"" + hostile + "\""), "x.json",
                     Origin::User);
    ASSERT_TRUE(std::holds_alternative<Exercise>(result));
    EXPECT_EQ(std::get<Exercise>(result).Title,
              R"(<script>alert("x")</script> =HYPERLINK("http://x") &amp;)");
}

// Builds a loadable, unjudged exercise from kFree. The file name need not match the id, which lets
// several files claim one id. The id and title go into the JSON unescaped, so a quote or backslash
// in them would break it.
ExerciseFile File(std::string name, std::string id, std::string title, Origin origin) {
    return {std::move(name),
            Replace(Replace(kFree, R"("id": "t")", "\"id\": \"" + id + "\""), R"("title": "Т")",
                    "\"title\": \"" + title + "\""),
            origin};
}

TEST(Catalogue, TheUsersFolderWinsOverTheMachinesOverTheBuiltIn) {
    std::vector<ExerciseFile> files = BuiltInFiles();
    // whole-cycle arrives in the order built-in, user, machine, so the winner is neither the first
    // nor the last read. Reversing the list below keeps it in the middle, and the same title must
    // win.
    files.push_back(File("mine.json", "whole-cycle", "Моё", Origin::User));
    files.push_back(File("site.json", "whole-cycle", "Цеховое", Origin::Machine));
    files.push_back(File("site2.json", "shift", "Цеховая смена", Origin::Machine));
    files.push_back({"broken.json", "{", Origin::User});
    const Catalogue c = BuildCatalogue(files);
    ASSERT_EQ(c.Exercises.size(), 8u);  // the broken file takes nothing away
    // The winning file was added after the eight built-in ones, yet its exercise comes first: an
    // override does not move to the end of the catalogue.
    EXPECT_EQ(c.Exercises[0].Id, "whole-cycle");
    EXPECT_EQ(c.Exercises[0].Title, "Моё");
    EXPECT_EQ(c.Exercises[0].Origin, Origin::User);
    EXPECT_EQ(c.Exercises[6].Title, "Цеховая смена");
    // Only the broken file is an error; a file that loses its id to another folder is not
    // reported.
    ASSERT_EQ(c.Errors.size(), 1u);
    EXPECT_EQ(c.Errors[0].FileName, "broken.json");

    // The order the folders are read in does not matter.
    std::vector<ExerciseFile> reversed(files.rbegin(), files.rend());
    const Catalogue r = BuildCatalogue(reversed);
    for (const Exercise& e : r.Exercises)
        if (e.Id == "whole-cycle") {
            EXPECT_EQ(e.Title, "Моё");
        }
}

TEST(Catalogue, WithinOneFolderTheFirstFileWins) {
    const Catalogue c = BuildCatalogue(
        {File("a.json", "x", "Первое", Origin::User), File("b.json", "x", "Второе", Origin::User)});
    ASSERT_EQ(c.Exercises.size(), 1u);
    EXPECT_EQ(c.Exercises[0].Title, "Первое");
    // Unlike an override between folders, a repeated id within one folder is reported. The error
    // belongs to the later file, and its message names the file that already holds the id.
    ASSERT_EQ(c.Errors.size(), 1u);
    EXPECT_EQ(c.Errors[0].FileName, "b.json");
    EXPECT_EQ(c.Errors[0].Pointer, "/id");
    EXPECT_NE(c.Errors[0].Message.find("«a.json»"), std::string::npos);
}

}  // namespace
}  // namespace trainer
