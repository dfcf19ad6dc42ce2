// An MSAA client in a process of its own, as a screen reader is, run under
// Wine beside dozator.exe: it finds the console's window, reads every
// control's name, role, state, description, value and default action, gives
// commands through their default action, and follows the console with an
// out-of-context WinEvent hook: value and state changes, focus moves and the
// alert that tells the end of a motion. Prints what it reads; exits 0 when
// all is as the design says, 1 naming each difference.
#include <oleacc.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "design/console.h"
#include "win/text.h"

namespace {

// Drives the running console from outside, through its accessible objects and window messages, and
// checks what comes back. main waits for the window, lets Collect fill controls with one Element
// per named control, compares these with the design table, then sets the event hook. Each later
// step presses a default action or posts Tab, then runs Pump, so that OnEvent can append to
// events, and reads the controls again. Collecting comes first because events carry only window
// handles, which are matched with the handles kept in controls. A failed Expect only raises
// failures, which decides the exit code at the end.
int failures = 0;

// The first call, with no buffer, asks for the length, the second fills the string. The length is
// passed explicitly, so no terminator is counted: «Вес», 6 bytes in UTF-8, gives 3 wide
// characters. Empty text returns early, because MultiByteToWideChar treats a length of 0 as an
// error.
std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

// Flushed line by line, so the output up to that point is there even if a later call into the
// other process hangs or ends the run.
void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Counts and goes on, so one run can report several differences. It doesn't stop the caller: where
// a missing pointer makes the next step impossible, main tests for it separately.
void Expect(bool good, const std::string& what) {
    if (good) return;
    ++failures;
    Say("FAIL: " + what);
}

// IAccessible methods name the child by a VT_I4 variant, where CHILDID_SELF (0) means the object
// itself. Such a variant owns no memory, so nobody has to clear it.
VARIANT Self(long child = CHILDID_SELF) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = child;
    return v;
}

// A role or state not given.
constexpr long kNone = -1;

// An accessible object and the child of it meant.
struct Element {
    // A plain pointer: copies of an Element share one COM reference and no destructor releases it.
    // Whoever obtained the object releases it once, and main does so at the end for those kept in
    // controls.
    IAccessible* object = nullptr;
    long child = CHILDID_SELF;
    // The key that ties an event to a control, as Count and PrintEvents compare it with the handle
    // the event came with.
    HWND hwnd = nullptr;

    // One reader for the four string properties, with the getter passed as a member pointer. A
    // failure and a missing string both give empty text, so callers can't tell them apart. The
    // BSTR belongs to the caller and is freed here; SysFreeString accepts null.
    std::wstring Text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) const {
        BSTR text = nullptr;
        const HRESULT result = (object->*get)(Self(child), &text);
        std::wstring out = SUCCEEDED(result) && text ? std::wstring(text, SysStringLen(text)) : L"";
        SysFreeString(text);
        return out;
    }
    std::wstring Name() const { return Text(&IAccessible::get_accName); }
    std::wstring Value() const { return Text(&IAccessible::get_accValue); }
    std::wstring Description() const { return Text(&IAccessible::get_accDescription); }
    std::wstring Action() const { return Text(&IAccessible::get_accDefaultAction); }
    // Roles and states come back in a variant that may hold something other than a number.
    // Anything but a successful VT_I4 becomes kNone.
    long Number(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*)) const {
        VARIANT v;
        VariantInit(&v);
        const HRESULT result = (object->*get)(Self(child), &v);
        return SUCCEEDED(result) && v.vt == VT_I4 ? v.lVal : kNone;
    }
    long Role() const { return Number(&IAccessible::get_accRole); }
    long State() const { return Number(&IAccessible::get_accState); }
    // The HRESULT is passed on untouched, since main tells an accepted action from a refused one
    // by S_OK alone.
    HRESULT Press() const { return object->accDoDefaultAction(Self(child)); }
};

// The number is printed beside the system's word for it, because that word depends on the system's
// language. The buffer starts empty, so a role without a word prints as its number and empty
// brackets.
std::string RoleWord(long role) {
    if (role == kNone) return "none";
    wchar_t text[128] = L"";
    GetRoleTextW(static_cast<DWORD>(role), text, 128);
    return std::to_string(role) + " (" + win::Utf8(text) + ")";
}

// kNone has to be caught first: as -1 it has every bit set and would print all five words. Bits
// outside the table are ignored, so "normal" means none of these five, not a state of 0. A
// disabled command that can take focus reads "unavailable+focusable".
std::string StateWords(long state) {
    if (state == kNone) return "none";
    const struct {
        long bit;
        const char* word;
    } words[] = {{STATE_SYSTEM_UNAVAILABLE, "unavailable"},
                 {STATE_SYSTEM_FOCUSED, "focused"},
                 {STATE_SYSTEM_FOCUSABLE, "focusable"},
                 {STATE_SYSTEM_INVISIBLE, "invisible"},
                 {STATE_SYSTEM_READONLY, "read-only"}};
    std::string out;
    for (const auto& w : words)
        if (state & w.bit) out += std::string(out.empty() ? "" : "+") + w.word;
    return out.empty() ? "normal" : out;
}

// Asks the object again for each property, so a line shows the control as it is at the call, not
// as it was when collected. Empty properties are left out.
std::string Describe(const Element& e) {
    std::string line = "«" + win::Utf8(e.Name()) + "» role " + RoleWord(e.Role()) + ", state " +
                       StateWords(e.State());
    if (const std::wstring d = e.Description(); !d.empty())
        line += ", description «" + win::Utf8(d) + "»";
    if (const std::wstring v = e.Value(); !v.empty()) line += ", value «" + win::Utf8(v) + "»";
    if (const std::wstring a = e.Action(); !a.empty()) line += ", action «" + win::Utf8(a) + "»";
    return line;
}

// The events seen, in order.
struct Seen {
    DWORD event;
    HWND hwnd;
    LONG object;
    LONG child;
    std::wstring alert;  // an alert's name, read when it came
};
// Grows only and is never cleared, so a size taken before a step stays good as the index of the
// first event after it.
std::vector<Seen> events;

// With an out-of-context hook this runs on the thread that set the hook, while it handles
// messages. So events needs no lock, but nothing arrives unless main pumps.
void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD,
                      DWORD) {
    Seen seen{event, hwnd, object, child, {}};
    // An alert's text is read here and not later, since the object may have changed or gone by the
    // time main looks at events.
    if (event == EVENT_SYSTEM_ALERT) {
        IAccessible* source = nullptr;
        VARIANT which;
        VariantInit(&which);
        if (SUCCEEDED(AccessibleObjectFromEvent(hwnd, static_cast<DWORD>(object),
                                                static_cast<DWORD>(child), &source, &which)) &&
            source) {
            Element alert{source, which.vt == VT_I4 ? which.lVal : CHILDID_SELF, hwnd};
            seen.alert = alert.Name();
            Expect(alert.Role() == ROLE_SYSTEM_ALERT,
                   "the alert's role is " + RoleWord(alert.Role()));
            // This Element lives only for the callback, so its reference is given back at once,
            // after the last read through it.
            source->Release();
        }
    }
    events.push_back(seen);
}

// Runs the message loop for `ms` milliseconds: out-of-context events come
// as messages.
void Pump(int ms) {
    // The deadline is fixed once, so a message that ends a wait early doesn't lengthen the whole:
    // in Pump(300), after a message at 120 ms the next wait is at most 180 ms.
    const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(ms);
    for (ULONGLONG now = GetTickCount64(); now < until; now = GetTickCount64()) {
        // The queue is emptied after each wake, because the wait reacts to new input only and
        // could sleep on beside messages already seen but left in the queue. The subtraction can't
        // wrap, as the loop has just found now below until.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(until - now), QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
}

// Counts from the setting of the hook, not from a mark, so the numbers main expects are totals of
// the run so far. Only events on the client object count, the same object that Collect keeps.
int Count(DWORD event, HWND hwnd) {
    int n = 0;
    for (const Seen& s : events)
        n += s.event == event && s.hwnd == hwnd && s.object == OBJID_CLIENT;
    return n;
}

// Null marks an event not worth printing. PrintEvents skips it, but it is still in events and
// counts wherever sizes are compared.
const char* EventName(DWORD event) {
    switch (event) {
        case EVENT_OBJECT_STATECHANGE:
            return "state change";
        case EVENT_OBJECT_VALUECHANGE:
            return "value change";
        case EVENT_OBJECT_NAMECHANGE:
            return "name change";
        case EVENT_OBJECT_FOCUS:
            return "focus";
        case EVENT_OBJECT_SHOW:
            return "show";
        case EVENT_OBJECT_HIDE:
            return "hide";
        case EVENT_SYSTEM_ALERT:
            return "alert";
        default:
            return nullptr;
    }
}

// The console's controls found through their windows, by name.
std::map<std::wstring, Element> controls;

// EnumChildWindows calls this for children at every depth, hidden ones included. Of several
// windows with the same name the first wins.
BOOL CALLBACK Collect(HWND hwnd, LPARAM) {
    IAccessible* object = nullptr;
    if (SUCCEEDED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                             IID_IAccessible, reinterpret_cast<void**>(&object))) &&
        object) {
        Element e{object, CHILDID_SELF, hwnd};
        const std::wstring name = e.Name();
        // Storing the Element hands its reference to the map; otherwise it is released here, since
        // nothing else would do it. TRUE is returned in either case, to keep the enumeration
        // going.
        if (!name.empty() && !controls.count(name))
            controls[name] = e;
        else
            object->Release();
    }
    return TRUE;
}

// The reference stays valid because the map isn't changed after the enumeration. An unknown name
// counts as a failure at each call and gives an element whose object and hwnd are null.
const Element& Control(std::string_view name) {
    static const Element none{};
    const auto found = controls.find(Wide(name));
    if (found != controls.end()) return found->second;
    Expect(false, "no control named «" + std::string(name) + "»");
    return none;
}

// Also false for a control that wasn't found, which Control has already counted as a failure.
bool Unavailable(std::string_view name) {
    const Element& e = Control(name);
    return e.object && (e.State() & STATE_SYSTEM_UNAVAILABLE);
}

// Takes off leading spaces only. For text of nothing but spaces the search gives npos, and erasing
// that many characters leaves an empty string.
std::wstring Trimmed(std::wstring text) { return text.erase(0, text.find_first_not_of(L' ')); }

// СТОП's phrase with the weight shown now.
std::wstring StopPhrase() {
    // The weight is read at the call, so the result equals the spoken phrase only while the load
    // stands still after the stop.
    std::wstring phrase = Wide(design::PhraseOf(design::Event::Stopped));
    // The phrase must contain the placeholder, or replace throws std::out_of_range. The count of
    // characters replaced is the placeholder's UTF-8 length, which equals its wide length only for
    // ASCII text.
    phrase.replace(phrase.find(Wide(design::kWeightPlaceholder)), design::kWeightPlaceholder.size(),
                   Trimmed(Control("Вес").Value()));
    return phrase;
}

// The events on the console's own objects since `from`, printed.
void PrintEvents(std::size_t from) {
    for (std::size_t i = from; i < events.size(); ++i) {
        const Seen& s = events[i];
        const char* what = EventName(s.event);
        if (!what) continue;
        std::string whose;
        // Windows outside the map, such as the main window itself, find no name here and are
        // printed by their handle.
        for (const auto& [name, e] : controls)
            if (e.hwnd == s.hwnd) whose = "«" + win::Utf8(name) + "»";
        if (whose.empty()) whose = "window " + std::to_string(reinterpret_cast<UINT_PTR>(s.hwnd));
        Say(std::string("  event: ") + what + " on " + whose + " (object " +
            std::to_string(s.object) + ", child " + std::to_string(s.child) + ")" +
            (s.alert.empty() ? "" : ": «" + win::Utf8(s.alert) + "»"));
    }
}

}  // namespace

int main() {
    const auto started = std::chrono::steady_clock::now();
    // A single-threaded apartment suits this thread, which pumps messages and is the one on which
    // the accessible objects are used.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    HWND window = nullptr;
    // Up to 300 tries with 100 ms between them, about 30 seconds, so the client may be started
    // before the console has its window.
    for (int i = 0; i < 300 && !window; ++i, Sleep(100)) window = FindWindowW(L"TFrmMain", nullptr);
    if (!window) {
        Say("FAIL: no window of class TFrmMain");
        return 1;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);

    // The window, by its word.
    for (LONG id : {OBJID_CLIENT, OBJID_WINDOW}) {
        IAccessible* object = nullptr;
        const HRESULT result = AccessibleObjectFromWindow(
            window, static_cast<DWORD>(id), IID_IAccessible, reinterpret_cast<void**>(&object));
        Expect(SUCCEEDED(result) && object, "AccessibleObjectFromWindow on the window failed");
        // Without an object there is nothing for Describe to read, so the run ends here instead of
        // going on with the next check.
        if (!object) return 1;
        const Element e{object, CHILDID_SELF, window};
        Say(std::string(id == OBJID_CLIENT ? "window client: " : "window frame: ") + Describe(e));
        Expect(e.Name() == Wide(design::kWindow.accessibleName),
               "the window is named «" + win::Utf8(e.Name()) + "»");
        object->Release();
    }

    EnumChildWindows(window, Collect, 0);
    for (const auto& [name, e] : controls) Say("control: " + Describe(e));

    // Every control as the design names it; nothing spelled out.
    for (const design::Control& c : design::kControls) {
        if (c.accessibleName.empty()) continue;
        const Element& e = Control(c.accessibleName);
        // Control has already counted the missing name; this keeps the checks below from calling
        // through a null pointer.
        if (!e.object) continue;
        const std::string name(c.accessibleName);
        switch (c.kind) {
            case design::Kind::Command: {
                Expect(e.Role() == ROLE_SYSTEM_PUSHBUTTON, name + " is not a push button");
                // The hint stands in where the design gives no description of its own.
                const std::string_view description =
                    c.accessibleDescription.empty() ? c.hint : c.accessibleDescription;
                Expect(e.Description() == Wide(description), name + " is described otherwise");
                Expect(e.Action() == L"Нажать",
                       name + "'s action is «" + win::Utf8(e.Action()) + "»");
                Expect((e.State() & STATE_SYSTEM_FOCUSABLE) != 0, name + " is not focusable");
                // Both sides are made bool first, so this holds when exactly one of "unavailable"
                // and "enabled" is true: a command with enabled false must have the bit set.
                Expect(((e.State() & STATE_SYSTEM_UNAVAILABLE) != 0) == !c.enabled,
                       name + ": unavailable is not the opposite of enabled");
                break;
            }
            case design::Kind::Panel:
                Expect(e.Role() == ROLE_SYSTEM_STATICTEXT, name + " is not static text");
                // A readout's value is its text as shown (the number after
                // the regional settings).
                if (c.role == design::Role::Readout)
                    Expect(e.Value().find(L" кГ") != std::wstring::npos,
                           name + "'s value is «" + win::Utf8(e.Value()) + "»");
                else
                    Expect(e.Value().empty(), name + " has a value");
                break;
            case design::Kind::Picture:
                Expect(e.Role() == ROLE_SYSTEM_GRAPHIC, name + " is not a graphic");
                // The enumeration reports hidden windows too, so a picture not shown now is still
                // in controls and its invisible bit can be checked.
                Expect(((e.State() & STATE_SYSTEM_INVISIBLE) != 0) == !c.visible,
                       name + ": invisible is not the opposite of shown");
                break;
            case design::Kind::Shape:
                break;
        }
    }
    // Letters set apart by spaces, as on a caption, would be read out one by one, so no accessible
    // name may contain them.
    for (const auto& [name, e] : controls)
        Expect(name.find(L"П У С К") == std::wstring::npos &&
                   name.find(L"Д О З") == std::wstring::npos,
               "a name spelled out: «" + win::Utf8(name) + "»");

    // The console's process only. Not with WINEVENT_SKIPOWNPROCESS, which
    // adds nothing here: with it, Wine 8 delivers no event at all.
    const HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, OnEvent, process, 0, WINEVENT_OUTOFCONTEXT);
    Expect(hook != nullptr, "SetWinEventHook failed");

    // At rest, ticks change nothing a client reads: no event.
    Pump(2300);
    Say("at rest, 2.3 s (two or three ticks):");
    PrintEvents(0);
    for (const char* name : {"Вес", "ПУСК", "СТОП", "Верхняя задвижка закрыта"}) {
        const HWND hwnd = Control(name).hwnd;
        // Also sets the base for the totals that follow: since these counts are 0 here, a later 1
        // must come from a later step.
        Expect(Count(EVENT_OBJECT_VALUECHANGE, hwnd) + Count(EVENT_OBJECT_STATECHANGE, hwnd) == 0,
               std::string("an event at rest on ") + name);
    }

    // A disabled command refuses its action and nothing changes.
    const std::wstring weightAtRest = Control("Вес").Value();
    std::size_t mark = events.size();
    // Any result but S_OK counts as a refusal; which code the console returns isn't fixed here.
    Expect(Control("СТОП").Press() != S_OK, "the disabled СТОП took its action");
    Pump(300);
    Expect(Unavailable("СТОП") && !Unavailable("ПУСК"), "the disabled СТОП changed the commands");
    Expect(Control("Вес").Value() == weightAtRest, "the disabled СТОП changed the weight");
    // Compares sizes, so an event of a kind that PrintEvents would pass over fails this as well.
    Expect(events.size() == mark, "events after the disabled СТОП's action");
    Say("disabled СТОП: action refused, nothing changed");

    // ПУСК through its default action, no command focused: the dosing
    // starts.
    mark = events.size();
    Expect(Control("ПУСК").Press() == S_OK, "ПУСК's action failed");
    Pump(400);
    Say("ПУСК pressed by its default action, no command focused:");
    PrintEvents(mark);
    Say("  now ПУСК: " + Describe(Control("ПУСК")));
    Say("  now СТОП: " + Describe(Control("СТОП")));
    Expect(Unavailable("ПУСК") && !Unavailable("СТОП"), "ПУСК did not start the dosing");
    for (const char* name : {"ПУСК", "СТОП"})
        Expect(Count(EVENT_OBJECT_STATECHANGE, Control(name).hwnd) == 1,
               std::string("not one state change event for ") + name);
    Expect(Count(EVENT_OBJECT_STATECHANGE, Control("ЗАКРЫТЬ").hwnd) == 0,
           "a state change event for ЗАКРЫТЬ, which stayed unavailable");

    // The load moves: one value change per tick at most.
    mark = events.size();
    Pump(2600);
    const std::wstring moving = Control("Вес").Value();
    Say("dosing, 2.6 s: weight «" + win::Utf8(moving) + "»");
    const int changes = Count(EVENT_OBJECT_VALUECHANGE, Control("Вес").hwnd);
    Say("  value changes of «Вес»: " + std::to_string(changes));
    Expect(moving != weightAtRest, "the weight did not change while dosing");
    // The count also covers the 400 ms pumped after ПУСК, about 3.0 s of dosing in all. With a
    // tick about every second that makes 3 changes, and one more or less is allowed for where the
    // ticks fall.
    Expect(changes >= 2 && changes <= 4, "value changes of the weight in 2.6 s: " +
                                             std::to_string(changes) + ", expected one per tick");
    // Two separate pictures stand for the gate, so both are checked: one must have appeared and
    // the other gone.
    Expect(!(Control("Верхняя задвижка открыта").State() & STATE_SYSTEM_INVISIBLE) &&
               (Control("Верхняя задвижка закрыта").State() & STATE_SYSTEM_INVISIBLE),
           "the top gate's pictures do not show it open");

    // СТОП where the focus stays: the phrase comes as an alert.
    mark = events.size();
    Expect(Control("СТОП").Press() == S_OK, "СТОП's action failed");
    Pump(600);
    Say("СТОП pressed by its default action, no command focused:");
    PrintEvents(mark);
    int alerts = 0;
    for (std::size_t i = mark; i < events.size(); ++i)
        if (events[i].event == EVENT_SYSTEM_ALERT) {
            ++alerts;
            Expect(events[i].alert == StopPhrase(),
                   "the alert says «" + win::Utf8(events[i].alert) + "», expected «" +
                       win::Utf8(StopPhrase()) + "»");
        }
    Expect(alerts == 1, "alerts after СТОП: " + std::to_string(alerts));
    // Everything before the mark is searched, back to the setting of the hook, so the start of the
    // dosing must have been free of alerts too.
    for (std::size_t i = 0; i < mark; ++i)
        Expect(events[i].event != EVENT_SYSTEM_ALERT, "an alert before any motion ended");

    // Tab, as the window gets it: the focus moves to ПУСК.
    mark = events.size();
    // Posted to the window's own queue, so the console needn't be in the foreground as it would
    // for simulated keyboard input. The 1 is the key's repeat count.
    PostMessageW(window, WM_KEYDOWN, VK_TAB, 1);
    Pump(400);
    Say("Tab:");
    PrintEvents(mark);
    Expect((Control("ПУСК").State() & STATE_SYSTEM_FOCUSED) != 0, "ПУСК is not focused after Tab");
    // A total again: it also says that the earlier actions, pressed without focus, didn't move the
    // focus to ПУСК.
    Expect(Count(EVENT_OBJECT_FOCUS, Control("ПУСК").hwnd) == 1, "not one focus event for ПУСК");

    // ПУСК, focused, hands the focus on to СТОП.
    mark = events.size();
    Expect(Control("ПУСК").Press() == S_OK, "ПУСК's action failed");
    // Long enough for a tick after the press, so that a tick which reported the focus again would
    // show as a second event.
    Pump(1300);
    Say("ПУСК pressed by its default action while focused, and a tick:");
    PrintEvents(mark);
    Expect((Control("СТОП").State() & STATE_SYSTEM_FOCUSED) != 0,
           "the focus did not move on to СТОП");
    Expect(Count(EVENT_OBJECT_FOCUS, Control("СТОП").hwnd) == 1, "not one focus event for СТОП");

    // СТОП, focused, hands the focus on to ОТКРЫТЬ: the phrase is its
    // description as the focus arrives, and no alert cuts the focus speech.
    mark = events.size();
    Expect(Control("СТОП").Press() == S_OK, "СТОП's action failed");
    Pump(600);
    Say("СТОП pressed by its default action while focused:");
    PrintEvents(mark);
    Say("  now ОТКРЫТЬ: " + Describe(Control("ОТКРЫТЬ")));
    Expect((Control("ОТКРЫТЬ").State() & STATE_SYSTEM_FOCUSED) != 0,
           "the focus did not move on to ОТКРЫТЬ");
    Expect(Control("ОТКРЫТЬ").Description() == StopPhrase(),
           "ОТКРЫТЬ is described «" + win::Utf8(Control("ОТКРЫТЬ").Description()) +
               "», expected «" + win::Utf8(StopPhrase()) + "»");
    for (std::size_t i = mark; i < events.size(); ++i)
        Expect(events[i].event != EVENT_SYSTEM_ALERT, "an alert with the focus move");

    // Round the Tab ring back to ОТКРЫТЬ: its own description again.
    PostMessageW(window, WM_KEYDOWN, VK_TAB, 1);
    PostMessageW(window, WM_KEYDOWN, VK_TAB, 1);
    Pump(400);
    Expect((Control("ОТКРЫТЬ").State() & STATE_SYSTEM_FOCUSED) != 0,
           "two Tabs did not come back to ОТКРЫТЬ");
    Expect(Control("ОТКРЫТЬ").Description() == Wide(design::Find("InBoltPanel").hint),
           "ОТКРЫТЬ keeps the phrase as description: «" +
               win::Utf8(Control("ОТКРЫТЬ").Description()) + "»");

    UnhookWinEvent(hook);
    // Gives back the references that Collect left in the map. This has to come before
    // CoUninitialize, after which the objects can't be called.
    for (auto& [name, e] : controls) e.object->Release();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char took[64];
    std::snprintf(took, sizeof took, "%.1f", seconds);
    Say(std::string("msaa client: ") +
        (failures ? std::to_string(failures) + " failure(s)" : "all as designed") + ", " + took +
        " s");
    CoUninitialize();
    return failures ? 1 : 0;
}
