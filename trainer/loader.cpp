/*
 * Turns the text of an exercise file into a checked Exercise, or into one error with its place,
 * and merges many such files into a catalogue. LoadExercise limits the size, runs Scan over the
 * raw text for syntax and nesting, and only then builds the JSON tree. ReadExercise walks that
 * tree through the other Read functions, all handed the same Reader, which checks single values
 * and holds the first error. A false from any of them goes straight up, and LoadExercise then
 * returns the Reader's error. Some fields decide how later ones are checked, so the order of the
 * reads matters. BuildCatalogue loads file by file and settles equal ids by origin.
 */
#include "trainer/loader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace trainer {

namespace {

using nlohmann::json;

// 1048576 bytes. The message in LoadExercise spells this limit out by hand as 1 МиБ, so the two
// must change together.
constexpr std::size_t kMaxFileBytes = 1 << 20;
// The root object counts as level 1. The deepest place an exercise has is a step's condition at
// level 5: root, procedure, steps, the step, its "when".
constexpr std::size_t kMaxDepth = 32;
// Applies to each list separately: faults, steps and unsafe rules. It also keeps the pairwise
// search in UniqueIds small, at most 4950 comparisons for 100 items.
constexpr std::size_t kMaxListItems = 100;
// Counts steps times repeats: 40 steps repeated 5 times give 200 and pass, 41 give 205 and are
// refused. With at most 100 steps and 20 repeats the product stays within 2000, so it cannot
// overflow.
constexpr std::size_t kMaxModelSteps = 200;

// A first pass over the text: is it JSON, where does it break, and is it
// nested no deeper than an exercise needs (the tree that the second pass
// builds is then small and shallow).
class Scan : public nlohmann::json_sax<json> {
public:
    bool TooDeep = false;
    // Meaningful only when Broken is set. It counts the characters read up to and including the
    // one that broke the parse, which is why LoadExercise steps back by one.
    std::size_t ErrorAt = 0;
    bool Broken = false;

    // Returning true tells the parser to go on. The values themselves are dropped, because this
    // pass builds nothing.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return Leave(); }
    // The parser reports a syntax error here instead of throwing; false ends the parse at this
    // first error.
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception&) override {
        Broken = true;
        ErrorAt = position;
        return false;
    }

private:
    std::size_t depth_ = 0;
    // Level 32 passes and level 33 stops the parse. A stop from here does not go through
    // parse_error, so TooDeep and Broken are never both set.
    bool Enter() {
        if (++depth_ <= kMaxDepth) return true;
        TooDeep = true;
        return false;
    }
    // The parser closes only what it has opened, so the count cannot drop below zero.
    bool Leave() {
        --depth_;
        return true;
    }
};

// Escapes a member name for use inside a JSON pointer, where "/" separates levels and "~" begins
// an escape: "a/b~c" becomes "a~1b~0c". Going character by character keeps the "~" of an escape
// just written from being escaped again.
std::string EscapePointerToken(std::string_view token) {
    std::string out;
    for (char c : token) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Reads one file, stopping at the first fault with its place.
class Reader {
public:
    explicit Reader(std::string_view file) : file_(file) {}

    // Needed where a null from Member is ambiguous: it may mean an optional field left out or a
    // required one already reported.
    bool Failed() const { return error_.has_value(); }
    // Precondition: an error has been recorded. On an empty optional the dereference is undefined,
    // so call it only after a check has returned false or Failed() is true.
    LoadError Error() const { return *error_; }

    // Always false, so that a check can `return Fail(...)`.
    bool Fail(const std::string& pointer, std::string_view field, std::string_view problem) {
        // The first error stays: a later call neither replaces it nor adds to it.
        if (error_) return false;
        LoadError e;
        e.FileName = file_;
        e.Pointer = pointer;
        e.Field = std::string(field);
        e.Message = "Упражнение «" + file_ + "»: ";
        // With both pointer and field empty the fault concerns the whole file and the message
        // names no place. An empty pointer with a field name means a member of the root object, as
        // when "id" is missing.
        if (!pointer.empty() || !field.empty())
            e.Message += (pointer.empty() ? std::string("в корне файла") : "место " + pointer) +
                         ", поле «" + e.Field + "»: ";
        e.Message += std::string(problem) + ".";
        error_ = std::move(e);
        return false;
    }

    // The members of an object, every name known.
    bool Object(const json& value, const std::string& at, std::string_view field,
                std::initializer_list<std::string_view> known) {
        if (!value.is_object()) return Fail(at, field, "ожидается объект { … }");
        for (const auto& [name, member] : value.items()) {
            (void)member;
            // An unknown name is an error, so a misspelt optional field is not silently ignored.
            // The pointer gets the escaped name while the field keeps the raw one: "a/b" inside
            // "start" is reported at /start/a~1b as field a/b.
            if (std::find(known.begin(), known.end(), name) == known.end())
                return Fail(at + "/" + EscapePointerToken(name), name,
                            "такого поля в упражнении нет");
        }
        return true;
    }

    // Returns a pointer into the JSON tree, valid only while that tree lives, or null when the
    // member is absent. For a required member null also means the error is recorded; it carries
    // the parent's place, since the member itself has none.
    const json* Member(const json& object, const std::string& at, std::string_view name,
                       bool required) {
        const auto it = object.find(std::string(name));
        if (it != object.end()) return &*it;
        if (required) Fail(at, name, "поле обязательно, а его нет");
        return nullptr;
    }

    bool Text(const json& value, const std::string& at, std::string_view field,
              std::size_t maxChars, std::string& out) {
        if (!value.is_string()) return Fail(at, field, "ожидается строка");
        const std::string& s = value.get_ref<const std::string&>();
        if (s.empty()) return Fail(at, field, "строка пуста");
        // The limit is in code points, not bytes, so Cyrillic text, at two bytes a letter in
        // UTF-8, gets the same length as Latin.
        if (sim::CodePointCount(s) > maxChars)
            return Fail(at, field, "строка длиннее " + std::to_string(maxChars) + " знаков");
        // Must be unsigned: the bytes of UTF-8 letters are 0x80 and above, and as a signed char
        // they would be negative, fall below 0x20 and count as control characters. Newline and tab
        // are let through.
        for (unsigned char c : s)
            if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F)
                return Fail(at, field, "строка содержит управляющий символ");
        out = s;
        return true;
    }

    // Text has already written out when the characters are checked, so after a failure out may
    // hold the refused string. The callers give up the whole exercise then.
    bool Id(const json& value, const std::string& at, std::string_view field, std::string& out) {
        if (!Text(value, at, field, 64, out)) return false;
        for (char c : out)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_' || c == '.'))
                return Fail(at, field, "допустимы только латинские буквы, цифры и знаки - _ .");
        return true;
    }

    bool Number(const json& value, const std::string& at, std::string_view field, double low,
                double high, bool lowIncluded, double& out) {
        // The type check comes first because get<double>() throws on a value that is not a number.
        if (!value.is_number()) return Fail(at, field, "ожидается число");
        const double x = value.get<double>();
        // The upper bound is always included; the lower one only with lowIncluded. Between 0 and
        // 200 with lowIncluded false, 0 is refused and 200 accepted, and the message then says
        // "больше 0 и не больше 200".
        if (!std::isfinite(x) || x > high || x < low || (!lowIncluded && x == low)) {
            return Fail(at, field,
                        std::string("число должно быть ") + (lowIncluded ? "от " : "больше ") +
                            Plain(low) + (lowIncluded ? " до " : " и не больше ") + Plain(high));
        }
        out = x;
        return true;
    }

    bool Integer(const json& value, const std::string& at, std::string_view field, int low,
                 int high, int& out) {
        // What counts is the value, not the spelling: 3.0 is taken as 3, while 3.5 is refused.
        if (!value.is_number() || !std::isfinite(value.get<double>()) ||
            std::floor(value.get<double>()) != value.get<double>())
            return Fail(at, field, "ожидается целое число");
        const double x = value.get<double>();
        // Compared as doubles before the cast, because converting a double outside the range of
        // int is undefined. 1e10 passes the whole-number test above and is stopped here.
        if (x < low || x > high)
            return Fail(
                at, field,
                "число должно быть от " + std::to_string(low) + " до " + std::to_string(high));
        out = static_cast<int>(x);
        return true;
    }

    bool Boolean(const json& value, const std::string& at, std::string_view field, bool& out) {
        if (!value.is_boolean()) return Fail(at, field, "ожидается true или false");
        out = value.get<bool>();
        return true;
    }

    bool Command(const json& value, const std::string& at, std::string_view field,
                 sim::Command& out) {
        // The accepted words come from the panel table through CommandCode, but the message below
        // lists them by hand; a new command needs both. A value that is not a string skips the
        // loop and gets the same message.
        if (value.is_string())
            for (const sim::CommandPanel& panel : sim::kCommandPanels)
                if (value.get_ref<const std::string&>() == CommandCode(panel.command)) {
                    out = panel.command;
                    return true;
                }
        return Fail(at, field, "ожидается команда: start, stop, tare, open или close");
    }

    bool Gate(const json& value, const std::string& at, std::string_view field, bool& open) {
        // The result means success, not the gate's state. The assignment yields true here, and for
        // "closed" the negated assignment stores false and still returns true.
        if (value.is_string() && value.get_ref<const std::string&>() == "open") return open = true;
        if (value.is_string() && value.get_ref<const std::string&>() == "closed")
            return !(open = false);
        return Fail(at, field, "ожидается \"open\" или \"closed\"");
    }

    // Reads an array item by item, giving each its own place: the second fault is read at
    // /faults/1. An empty array is accepted. The read function must record the error itself before
    // returning false, because List adds none.
    template <class Item, class ReadItem>
    bool List(const json& value, const std::string& at, std::string_view field,
              std::vector<Item>& out, ReadItem read) {
        if (!value.is_array()) return Fail(at, field, "ожидается список [ … ]");
        if (value.size() > kMaxListItems)
            return Fail(at, field,
                        "в списке больше " + std::to_string(kMaxListItems) + " элементов");
        for (std::size_t i = 0; i < value.size(); ++i) {
            Item item;
            if (!read(value[i], at + "/" + std::to_string(i), item)) return false;
            out.push_back(std::move(item));
        }
        return true;
    }

private:
    // "%g" drops trailing zeros, so a bound of 200 is printed as 200 and not as 200.000000, the
    // form std::to_string would commonly give.
    static std::string Plain(double x) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", x);
        return text;
    }

    std::string file_;
    std::optional<LoadError> error_;
};

// Every field is optional, and one left out leaves its member of the condition untouched. An empty
// object is therefore accepted and sets nothing.
bool ReadCondition(Reader& r, const json& v, const std::string& at, Condition& c) {
    if (!r.Object(v, at, "when",
                  {"bottomGate", "topGate", "dosing", "readingAtMost", "readingAtLeast", "tared",
                   "doseReached", "emptied", "faultShown"}))
        return false;
    // The loop runs over pairs of a field name and the address of its member, so a new condition
    // field goes both here and into the list of known names above. The value is read into a local
    // first and stored only when it is valid.
    for (const auto& [name, gate] :
         {std::pair{"bottomGate", &c.BottomGateOpen}, std::pair{"topGate", &c.TopGateOpen}}) {
        if (const json* m = r.Member(v, at, name, false)) {
            bool open = false;
            if (!r.Gate(*m, at + "/" + name, name, open)) return false;
            *gate = open;
        }
    }
    for (const auto& [name, flag] :
         {std::pair{"dosing", &c.Dosing}, std::pair{"tared", &c.Tared},
          std::pair{"doseReached", &c.DoseReached}, std::pair{"emptied", &c.Emptied},
          std::pair{"faultShown", &c.FaultShown}}) {
        if (const json* m = r.Member(v, at, name, false)) {
            bool value = false;
            if (!r.Boolean(*m, at + "/" + name, name, value)) return false;
            *flag = value;
        }
    }
    for (const auto& [name, bound] : {std::pair{"readingAtMost", &c.ReadingAtMost},
                                      std::pair{"readingAtLeast", &c.ReadingAtLeast}}) {
        if (const json* m = r.Member(v, at, name, false)) {
            double kg = 0;
            // A reading may be bounded below zero, unlike the load in a trigger or at the start,
            // which begins at 0.
            if (!r.Number(*m, at + "/" + name, name, -kHopperBrim, kHopperBrim, true, kg))
                return false;
            *bound = kg;
        }
    }
    return true;
}

bool ReadFindingKind(Reader& r, const json& v, const std::string& at, FindingKind& out) {
    // A failed condition can be these; the others come from the judgement
    // itself.
    for (FindingKind kind : {FindingKind::WrongOrder, FindingKind::Unsafe, FindingKind::PoorResult,
                             FindingKind::LateReaction})
        if (v.is_string() && v.get_ref<const std::string&>() == FindingKindCode(kind)) {
            out = kind;
            return true;
        }
    return r.Fail(at, "whenFails", "ожидается \"order\", \"unsafe\", \"poor\" или \"late\"");
}

// Fields are checked in the order of this code, not of the file: a step lacking both "id" and
// "command" is reported for "id".
bool ReadStep(Reader& r, const json& v, const std::string& at, Step& s) {
    if (!r.Object(v, at, "steps",
                  {"id", "command", "text", "when", "whenFails", "why", "reactWithinSeconds"}))
        return false;
    const json* m = nullptr;
    // The pattern of all required fields here: Member records the error when it returns null, and
    // the short circuit then skips the read, so the null is never dereferenced.
    if (!(m = r.Member(v, at, "id", true)) || !r.Id(*m, at + "/id", "id", s.Id)) return false;
    if (!(m = r.Member(v, at, "command", true)) ||
        !r.Command(*m, at + "/command", "command", s.Command))
        return false;
    if (!(m = r.Member(v, at, "text", true)) || !r.Text(*m, at + "/text", "text", 200, s.Text))
        return false;
    if (!(m = r.Member(v, at, "why", true)) || !r.Text(*m, at + "/why", "why", 300, s.Why))
        return false;
    // An optional field fails only when it is present and wrong; when absent, the step keeps its
    // default.
    if ((m = r.Member(v, at, "when", false)) && !ReadCondition(r, *m, at + "/when", s.When))
        return false;
    if ((m = r.Member(v, at, "whenFails", false)) &&
        !ReadFindingKind(r, *m, at + "/whenFails", s.WhenFails))
        return false;
    if ((m = r.Member(v, at, "reactWithinSeconds", false))) {
        int seconds = 0;
        if (!r.Integer(*m, at + "/reactWithinSeconds", "reactWithinSeconds", 0, 86400, seconds))
            return false;
        s.ReactWithinSeconds = seconds;
    }
    return !r.Failed();
}

bool ReadUnsafe(Reader& r, const json& v, const std::string& at, UnsafeRule& u) {
    if (!r.Object(v, at, "unsafe", {"command", "when", "expected", "why"})) return false;
    const json* m = nullptr;
    if (!(m = r.Member(v, at, "command", true)) ||
        !r.Command(*m, at + "/command", "command", u.Command))
        return false;
    // Required here, while a step may leave its condition out.
    if (!(m = r.Member(v, at, "when", true)) || !ReadCondition(r, *m, at + "/when", u.When))
        return false;
    if (!(m = r.Member(v, at, "expected", true)) ||
        !r.Text(*m, at + "/expected", "expected", 200, u.Expected))
        return false;
    if (!(m = r.Member(v, at, "why", true)) || !r.Text(*m, at + "/why", "why", 300, u.Why))
        return false;
    return true;
}

bool ReadTrigger(Reader& r, const json& v, const std::string& at, FaultTrigger& t) {
    if (!r.Object(v, at, "trigger", {"command", "tick", "load"})) return false;
    // Object has admitted just the three names, so a size of 1 means exactly one of them is
    // present. Both {} and an object with command and tick together are refused.
    if (v.size() != 1)
        return r.Fail(at, "trigger", "нужно ровно одно из полей command, tick или load");
    if (const json* m = r.Member(v, at, "command", false)) {
        t.Kind = TriggerKind::Command;
        return r.Command(*m, at + "/command", "command", t.Command);
    }
    if (const json* m = r.Member(v, at, "tick", false)) {
        t.Kind = TriggerKind::Tick;
        return r.Integer(*m, at + "/tick", "tick", 0, 86400, t.Second);
    }
    t.Kind = TriggerKind::Load;
    // Member's result is used without a null check: with one member that is neither command nor
    // tick, it must be load.
    return r.Number(*r.Member(v, at, "load", true), at + "/load", "load", 0, kHopperBrim, true,
                    t.Load);
}

bool ReadEnd(Reader& r, const json& v, const std::string& at, FaultEnd& e) {
    if (v.is_string() && v.get_ref<const std::string&>() == "never") {
        e.Never = true;
        return true;
    }
    // Checked before Object so that the message names both accepted forms, where Object's own
    // would ask for an object only.
    if (!v.is_object()) return r.Fail(at, "end", "ожидается \"never\" или { \"command\": … }");
    if (!r.Object(v, at, "end", {"command"})) return false;
    const json* m = r.Member(v, at, "command", true);
    e.Never = false;
    return m && r.Command(*m, at + "/command", "command", e.Command);
}

bool ReadFault(Reader& r, const json& v, const std::string& at, Fault& f) {
    if (!r.Object(v, at, "faults", {"id", "name", "kind", "trigger", "end", "offsetKg"}))
        return false;
    const json* m = nullptr;
    if (!(m = r.Member(v, at, "id", true)) || !r.Id(*m, at + "/id", "id", f.Id)) return false;
    if (!(m = r.Member(v, at, "name", true)) || !r.Text(*m, at + "/name", "name", 100, f.Name))
        return false;
    // The kind has to be known before offsetKg is looked at, since it decides whether that field
    // is required or forbidden.
    if (!(m = r.Member(v, at, "kind", true))) return false;
    bool known = false;
    for (FaultKind kind : {FaultKind::NoFeed, FaultKind::TopGateStuckOpen,
                           FaultKind::BottomGateJammed, FaultKind::ZeroDrift})
        if (m->is_string() && m->get_ref<const std::string&>() == FaultKindCode(kind)) {
            f.Kind = kind;
            known = true;
        }
    if (!known)
        return r.Fail(at + "/kind", "kind",
                      "ожидается noFeed, topGateStuckOpen, bottomGateJammed или zeroDrift");
    if (!(m = r.Member(v, at, "trigger", true)) || !ReadTrigger(r, *m, at + "/trigger", f.Trigger))
        return false;
    if (!(m = r.Member(v, at, "end", true)) || !ReadEnd(r, *m, at + "/end", f.End)) return false;
    // For zeroDrift a missing field is recorded by Member and null makes the return below false.
    // For the other kinds null is the right case, and a field that is present is refused.
    m = r.Member(v, at, "offsetKg", f.Kind == FaultKind::ZeroDrift);
    // An offset of exactly 0 is refused; anything above it up to 200 passes.
    if (f.Kind == FaultKind::ZeroDrift)
        return m && r.Number(*m, at + "/offsetKg", "offsetKg", 0, 200, false, f.OffsetKg);
    if (m) return r.Fail(at + "/offsetKg", "offsetKg", "поле нужно только для zeroDrift");
    return true;
}

bool ReadGoal(Reader& r, const json& v, const std::string& at, Goal& g) {
    if (!r.Object(v, at, "goal", {"kind", "batches", "command", "afterFault"})) return false;
    const json* kind = r.Member(v, at, "kind", true);
    if (!kind) return false;
    // A kind that is not a string matches none of the branches and so ends at the last Fail, with
    // the list of accepted words.
    const std::string name = kind->is_string() ? kind->get<std::string>() : std::string();
    const json* m = nullptr;
    if (name == "none" || name == "dose") {
        g.Kind = name == "none" ? GoalKind::None : GoalKind::Dose;
        // Object has let through the fields of all goals, so each kind must turn away those that
        // are not its own. Here "kind" itself has to be the only member.
        if (v.size() != 1) return r.Fail(at, "kind", "у этой цели других полей нет");
        return true;
    }
    if (name == "batches") {
        g.Kind = GoalKind::Batches;
        if (v.contains("command") || v.contains("afterFault"))
            return r.Fail(at, "kind", "у цели batches есть только поле batches");
        return (m = r.Member(v, at, "batches", true)) &&
               r.Integer(*m, at + "/batches", "batches", 1, 20, g.Batches);
    }
    if (name == "command") {
        g.Kind = GoalKind::Command;
        if (v.contains("batches"))
            return r.Fail(at + "/batches", "batches", "поле нужно только для цели batches");
        if (!(m = r.Member(v, at, "command", true)) ||
            !r.Command(*m, at + "/command", "command", g.Command))
            return false;
        // When afterFault is left out, the goal keeps its default.
        if ((m = r.Member(v, at, "afterFault", false)))
            return r.Boolean(*m, at + "/afterFault", "afterFault", g.AfterFault);
        return true;
    }
    return r.Fail(at + "/kind", "kind", "ожидается none, dose, batches или command");
}

bool ReadStart(Reader& r, const json& v, const std::string& at, StartState& s) {
    if (!r.Object(v, at, "start", {"load", "topGate", "bottomGate"})) return false;
    const json* m = nullptr;
    if (!(m = r.Member(v, at, "load", true)) ||
        !r.Number(*m, at + "/load", "load", 0, sim::kDose, true, s.Load))
        return false;
    // The top gate is stored as dosing: "open" sets Dosing to true and "closed" to false.
    if ((m = r.Member(v, at, "topGate", false)) &&
        !r.Gate(*m, at + "/topGate", "topGate", s.Dosing))
        return false;
    if ((m = r.Member(v, at, "bottomGate", false)) &&
        !r.Gate(*m, at + "/bottomGate", "bottomGate", s.BottomGateOpen))
        return false;
    return true;
}

bool ReadTolerances(Reader& r, const json& v, const std::string& at, Tolerances& t) {
    if (!r.Object(v, at, "tolerances",
                  {"overshootKg", "shortBatchKg", "targetKg", "targetToleranceKg", "cycleSeconds"}))
        return false;
    // Each row carries its own upper limit: the overshoot may reach the hopper's brim, the other
    // weights only the dose. Zero is accepted in all of them.
    for (const auto& [name, field, high] :
         {std::tuple{"overshootKg", &t.OvershootKg, kHopperBrim},
          std::tuple{"shortBatchKg", &t.ShortBatchKg, sim::kDose},
          std::tuple{"targetKg", &t.TargetKg, sim::kDose},
          std::tuple{"targetToleranceKg", &t.TargetToleranceKg, sim::kDose}}) {
        if (const json* m = r.Member(v, at, name, false)) {
            double kg = 0;
            if (!r.Number(*m, at + "/" + name, name, 0, high, true, kg)) return false;
            *field = kg;
        }
    }
    // A tolerance means nothing without a target, so that pair is refused. A target without a
    // tolerance passes.
    if (t.TargetToleranceKg && !t.TargetKg)
        return r.Fail(at, "targetKg", "допуск задан, а сама цель targetKg — нет");
    if (const json* m = r.Member(v, at, "cycleSeconds", false)) {
        int seconds = 0;
        if (!r.Integer(*m, at + "/cycleSeconds", "cycleSeconds", 1, 86400, seconds)) return false;
        t.CycleSeconds = seconds;
    }
    return true;
}

template <class Item>
bool UniqueIds(Reader& r, const std::vector<Item>& items, const std::string& at) {
    // Compares each item with those before it and blames the later one: for the ids a, b, a the
    // error is at /2/id and names element 0.
    for (std::size_t i = 0; i < items.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (items[i].Id == items[j].Id)
                return r.Fail(at + "/" + std::to_string(i) + "/id", "id",
                              "такой id уже есть у элемента " + std::to_string(j));
    return true;
}

// Fills e as it goes, so after a false e is half read and must be dropped, as LoadExercise does.
bool ReadExercise(Reader& r, const json& v, Exercise& e) {
    const std::string at;
    if (!v.is_object()) return r.Fail("", "", "файл должен быть объектом JSON { … }");
    // The version first: a file of another version is named as such, not
    // by the first field this reader does not know.
    const json* m = r.Member(v, at, "format", true);
    // The range is wide on purpose: another plausible version number passes here and gets the
    // message about versions below, not one about limits.
    if (!m || !r.Integer(*m, "/format", "format", 1, 1000000, e.FormatVersion)) return false;
    if (e.FormatVersion != kExerciseFormatVersion)
        return r.Fail("/format", "format",
                      "версия формата " + std::to_string(e.FormatVersion) +
                          " не поддерживается; эта программа читает версию " +
                          std::to_string(kExerciseFormatVersion));
    if (!r.Object(v, at, "",
                  {"$schema", "format", "id", "title", "task", "judged", "goal", "start", "faults",
                   "procedure", "unsafe", "tolerances", "timeLimitSeconds", "pauseAllowed",
                   "speedAllowed", "passMark"}))
        return false;
    // Accepted so that a file may name its schema; the value is checked to be a string and then
    // not used.
    if ((m = r.Member(v, at, "$schema", false)) && !m->is_string())
        return r.Fail("/$schema", "$schema", "ожидается строка");
    if (!(m = r.Member(v, at, "id", true)) || !r.Id(*m, "/id", "id", e.Id)) return false;
    if (!(m = r.Member(v, at, "title", true)) || !r.Text(*m, "/title", "title", 200, e.Title))
        return false;
    if (!(m = r.Member(v, at, "task", true)) || !r.Text(*m, "/task", "task", 4000, e.Task))
        return false;
    // Must be read before "procedure" and "passMark", because it decides whether they are
    // required.
    if ((m = r.Member(v, at, "judged", false)) && !r.Boolean(*m, "/judged", "judged", e.Judged))
        return false;
    if (!(m = r.Member(v, at, "goal", true)) || !ReadGoal(r, *m, "/goal", e.Goal)) return false;
    if (!(m = r.Member(v, at, "start", true)) || !ReadStart(r, *m, "/start", e.Start)) return false;
    if ((m = r.Member(v, at, "faults", false)) &&
        !(r.List(*m, "/faults", "faults", e.Faults,
                 [&](const json& item, const std::string& place, Fault& f) {
                     return ReadFault(r, item, place, f);
                 }) &&
          UniqueIds(r, e.Faults, "/faults")))
        return false;
    // Null has two meanings here: an exercise that is not judged may go without a procedure, while
    // for a judged one Member has recorded an error. The Failed() branch tells them apart.
    if ((m = r.Member(v, at, "procedure", e.Judged))) {
        if (!r.Object(*m, "/procedure", "procedure", {"repeat", "steps"})) return false;
        const json* repeat = r.Member(*m, "/procedure", "repeat", false);
        if (repeat && !r.Integer(*repeat, "/procedure/repeat", "repeat", 1, 20, e.ProcedureRepeats))
            return false;
        const json* steps = r.Member(*m, "/procedure", "steps", true);
        if (!steps || !r.List(*steps, "/procedure/steps", "steps", e.Procedure,
                              [&](const json& item, const std::string& place, Step& s) {
                                  return ReadStep(r, item, place, s);
                              }))
            return false;
        if (!UniqueIds(r, e.Procedure, "/procedure/steps")) return false;
        // The judgement aligns every command with every step of the
        // repeated model: it stays small.
        if (e.Procedure.size() * static_cast<std::size_t>(e.ProcedureRepeats) > kMaxModelSteps)
            return r.Fail("/procedure", "repeat",
                          "шагов вместе с повторами больше " + std::to_string(kMaxModelSteps));
        // An empty list of steps is tolerated only when the exercise is not judged.
        if (e.Judged && e.Procedure.empty())
            return r.Fail("/procedure/steps", "steps",
                          "у оцениваемого упражнения должен быть хотя бы один шаг");
    } else if (r.Failed()) {
        return false;
    }
    if ((m = r.Member(v, at, "unsafe", false)) &&
        !r.List(*m, "/unsafe", "unsafe", e.Unsafe,
                [&](const json& item, const std::string& place, UnsafeRule& u) {
                    return ReadUnsafe(r, item, place, u);
                }))
        return false;
    if ((m = r.Member(v, at, "tolerances", false)) &&
        !ReadTolerances(r, *m, "/tolerances", e.Tolerances))
        return false;
    if (!(m = r.Member(v, at, "timeLimitSeconds", true)) ||
        !r.Integer(*m, "/timeLimitSeconds", "timeLimitSeconds", 1, 86400, e.TimeLimitSeconds))
        return false;
    if ((m = r.Member(v, at, "pauseAllowed", false)) &&
        !r.Boolean(*m, "/pauseAllowed", "pauseAllowed", e.PauseAllowed))
        return false;
    if ((m = r.Member(v, at, "speedAllowed", false)) &&
        !r.Boolean(*m, "/speedAllowed", "speedAllowed", e.SpeedAllowed))
        return false;
    // Without a pass mark the result depends on why it is missing: true when it was optional,
    // false when Member has just reported it.
    if (!(m = r.Member(v, at, "passMark", e.Judged))) return !r.Failed();
    return r.Integer(*m, "/passMark", "passMark", 0, 100, e.PassMark);
}

}  // namespace

LoadResult LoadExercise(std::string_view text, std::string_view fileName, Origin origin) {
    Reader r(fileName);
    // Comes before any parsing, so an oversized text costs no more than this comparison.
    if (text.size() > kMaxFileBytes) {
        r.Fail("", "", "файл больше 1 МиБ; упражнение столько занимать не может");
        return r.Error();
    }
    Scan scan;
    // The returned bool is not needed: a handler that stops the parse also sets TooDeep or Broken,
    // and these give the reason.
    json::sax_parse(text, &scan);
    if (scan.TooDeep) {
        r.Fail("", "", "вложенность глубже " + std::to_string(kMaxDepth) + " уровней");
        return r.Error();
    }
    if (scan.Broken) {
        // An error at the end of the text can be reported past its last character; the minimum
        // brings the position back inside.
        const std::size_t at = std::min(scan.ErrorAt, text.size());
        const std::string_view before = text.substr(0, at > 0 ? at - 1 : 0);
        const std::size_t line =
            1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        const std::size_t lineStart = before.rfind('\n');
        const std::size_t column =
            1 + before.size() - (lineStart == std::string_view::npos ? 0 : lineStart + 1);
        r.Fail("", "",
               "это не JSON или JSON с ошибкой (строка " + std::to_string(line) + ", знак " +
                   std::to_string(column) + ")");
        return r.Error();
    }
    // The last argument turns exceptions off: a failure gives a discarded value, tested next.
    const json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        r.Fail("", "", "это не JSON");
        return r.Error();
    }
    Exercise exercise;
    if (!ReadExercise(r, value, exercise)) return r.Error();
    // Done here because faults are read before timeLimitSeconds. With a limit of 600 a fault at
    // tick 600 is accepted and one at 601 refused. Second is looked at only for tick triggers, as
    // the other kinds do not set it.
    for (std::size_t i = 0; i < exercise.Faults.size(); ++i) {
        const FaultTrigger& t = exercise.Faults[i].Trigger;
        if (t.Kind == TriggerKind::Tick && t.Second > exercise.TimeLimitSeconds) {
            r.Fail("/faults/" + std::to_string(i) + "/trigger/tick", "tick",
                   "неисправность назначена позже конца упражнения (timeLimitSeconds)");
            return r.Error();
        }
    }
    // These three do not come from the JSON tree and are set only once every check has passed.
    exercise.FileName = std::string(fileName);
    exercise.Origin = origin;
    exercise.SourceText = std::string(text);
    return exercise;
}

Catalogue BuildCatalogue(const std::vector<ExerciseFile>& files) {
    Catalogue catalogue;
    for (const ExerciseFile& file : files) {
        LoadResult result = LoadExercise(file.Text, file.FileName, file.Origin);
        if (LoadError* error = std::get_if<LoadError>(&result)) {
            // A broken file adds its error and the loop goes on, so it does not hold back the
            // others.
            catalogue.Errors.push_back(std::move(*error));
            continue;
        }
        Exercise& exercise = std::get<Exercise>(result);
        auto same = std::find_if(catalogue.Exercises.begin(), catalogue.Exercises.end(),
                                 [&](const Exercise& e) { return e.Id == exercise.Id; });
        // A new id is appended. A higher origin replaces the stored exercise in its slot, a lower
        // one is dropped without an error, and an equal one becomes an error. This relies on
        // Origin's values rising with precedence, so reordering that enum changes which file wins.
        if (same == catalogue.Exercises.end()) {
            catalogue.Exercises.push_back(std::move(exercise));
        } else if (exercise.Origin > same->Origin) {
            *same = std::move(exercise);
        } else if (exercise.Origin == same->Origin) {
            // A fresh Reader serves only to build the error in the usual form. It names the later
            // file as the faulty one and mentions the file whose exercise stays.
            Reader r(file.FileName);
            r.Fail("/id", "id",
                   "упражнение с id «" + exercise.Id + "» уже есть в файле «" + same->FileName +
                       "»; оставлено то");
            catalogue.Errors.push_back(r.Error());
        }
    }
    return catalogue;
}

}  // namespace trainer
