// A trainee in a process of its own, run under Wine beside
// dozator-trainer.exe: it works the trainer's real windows, the trainer's
// standard controls by their messages and the console's commands through
// their accessible default action, as a screen reader's user would. The
// steps come as arguments:
//   name:TEXT      types the trainee's name
//   exercise:TITLE chooses the exercise and starts it
//   speed:N        presses ×N (1, 2 or 5), or the pause for 0
//   pace:N         over 3 s of real time at ×N (0: paused) the exercise
//                  clock goes N simulated seconds a real second, one second
//                  a tick
//   click:NAME     gives the console's command NAME (ПУСК, СТОП, ТАРА, ...)
//   stopped        waits until the weigher stands (the dose reached, emptied)
//   ticks:N        waits until N more simulated seconds have passed
//   end            presses «Завершить»
//   key:F5         presses a trainer key (F5, F6, F9 or F3) in the window,
//                  through its message loop, and waits for what it does
//   save:N:PATH    presses the export button N (117 HTML, 118 CSV, 119
//                  xAPI) and saves to PATH through the Save dialog
//   listed:TITLE   the exercise list holds TITLE, which is chosen
//   unlisted:TITLE the exercise list does not hold TITLE
//   shows:TEXT     waits until the task and debrief text holds TEXT
//   kill           ends the trainer's process at once, as taskkill /f does,
//                  and prints the last exercise second the window showed
//   interrupted:S  the newest attempt listed is interrupted, its journal
//                  reaching at least second S - 1
//   newest         chooses the newest attempt in the history list, which
//                  shows its debrief
//   msaa           every control of the trainer window has its name and role
// Each step comes as the hexadecimal digits of its UTF-8 text: Wine decodes
// a command line in the locale's code page, which in a minimal root with no
// glibc locales is not UTF-8.
// Prints what it does; exits 0 when every step held, 1 naming the first
// that did not.
#include <windows.h>
// clang-format off: commctrl.h and oleacc.h need windows.h first.
#include <commctrl.h>
#include <oleacc.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <map>
#include <string>

#include "win/text.h"

namespace {

// The trainer window's controls, by their ids.
enum : int {
    kName = 101,
    kExercises = 103,
    kStart = 104,
    kPause = 105,
    kNormal = 106,
    kDouble = 107,
    kFivefold = 108,
    kEnd = 110,
    kState = 111,
    kText = 112,
    kJournal = 114,
    kHistory = 116,
};

void Say(const std::wstring& line) {
    std::printf("%s\n", win::Utf8(line).c_str());
    std::fflush(stdout);
}

[[noreturn]] void Fail(const std::wstring& why) {
    Say(L"FAIL: " + why);
    std::exit(1);
}

std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

std::wstring FromHex(std::wstring_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(
            static_cast<char>(std::wcstol(std::wstring(hex.substr(i, 2)).c_str(), nullptr, 16)));
    return Wide(bytes);
}

HWND trainer = nullptr;
HWND console = nullptr;

std::wstring TextOf(HWND hwnd) {
    const LRESULT length = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(wcslen(text.c_str()));
    return text;
}

HWND Item(int id) { return GetDlgItem(trainer, id); }

// The exercise second the state line shows: "Время упражнения: 12 с. ...".
int ExerciseSecond() {
    const std::wstring state = TextOf(Item(kState));
    const std::size_t colon = state.find(L':');
    if (colon == std::wstring::npos) return -1;
    return _wtoi(state.c_str() + colon + 1);
}

template <typename Done>
void WaitFor(Done done, const std::wstring& what, int seconds = 90) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            Fail(L"timed out waiting for " + what + L"; the state: " + TextOf(Item(kState)) +
                 L"; the text: " + TextOf(Item(kText)));
        Sleep(2);
    }
}

std::wstring Name(IAccessible* object) {
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::wstring out;
    if (SUCCEEDED(object->get_accName(self, &name)) && name) out.assign(name, SysStringLen(name));
    SysFreeString(name);
    return out;
}

long Role(IAccessible* object) {
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role;
    VariantInit(&role);
    if (FAILED(object->get_accRole(self, &role)) || role.vt != VT_I4) return -1;
    return role.lVal;
}

IAccessible* ObjectOf(HWND hwnd) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&object))))
        return nullptr;
    return object;
}

// The console's commands by their accessible names.
std::map<std::wstring, IAccessible*> commands;

BOOL CALLBACK CollectCommand(HWND hwnd, LPARAM) {
    if (IAccessible* object = ObjectOf(hwnd)) {
        if (Role(object) == ROLE_SYSTEM_PUSHBUTTON)
            commands[Name(object)] = object;
        else
            object->Release();
    }
    return TRUE;
}

void Press(const std::wstring& command) {
    if (commands.empty()) EnumChildWindows(console, CollectCommand, 0);
    const auto found = commands.find(command);
    if (found == commands.end()) Fail(L"no console command " + command);
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    const auto entries = [] { return SendMessageW(Item(kJournal), LVM_GETITEMCOUNT, 0, 0); };
    const LRESULT before = entries();
    if (FAILED(found->second->accDoDefaultAction(self))) Fail(L"the console refused " + command);
    // The default action is posted to the console's own loop: the command
    // has run once the journal holds its entry.
    WaitFor([&] { return entries() > before; }, command + L" in the journal", 10);
}

void Button(int id) {
    if (!IsWindowEnabled(Item(id))) Fail(L"button " + std::to_wstring(id) + L" is disabled");
    SendMessageW(Item(id), BM_CLICK, 0, 0);
}

// The trainer window's controls as a screen reader finds them.
struct Expected {
    int id;
    const wchar_t* name;
    long role;
};
constexpr Expected kFaces[] = {
    {100, L"Обучаемый", ROLE_SYSTEM_STATICTEXT},
    {kName, L"Имя обучаемого", ROLE_SYSTEM_TEXT},
    {kExercises, L"Упражнения", ROLE_SYSTEM_LIST},
    {kStart, L"Начать упражнение", ROLE_SYSTEM_PUSHBUTTON},
    {kPause, L"Пауза", ROLE_SYSTEM_PUSHBUTTON},
    {kNormal, L"Скорость ×1", ROLE_SYSTEM_PUSHBUTTON},
    {kDouble, L"Скорость ×2", ROLE_SYSTEM_PUSHBUTTON},
    {kFivefold, L"Скорость ×5", ROLE_SYSTEM_PUSHBUTTON},
    {kEnd, L"Завершить упражнение", ROLE_SYSTEM_PUSHBUTTON},
    {kState, L"Состояние", ROLE_SYSTEM_STATICTEXT},
    {kText, L"Задание и разбор", ROLE_SYSTEM_TEXT},
    {114, L"Журнал", ROLE_SYSTEM_TABLE},
    {kHistory, L"Попытки", ROLE_SYSTEM_LIST},
    {117, L"Сохранить отчёт HTML", ROLE_SYSTEM_PUSHBUTTON},
    {118, L"Сохранить журнал CSV", ROLE_SYSTEM_PUSHBUTTON},
    {119, L"Сохранить записи xAPI", ROLE_SYSTEM_PUSHBUTTON},
};

void CheckFaces() {
    for (const Expected& e : kFaces) {
        IAccessible* object = ObjectOf(Item(e.id));
        if (!object) Fail(L"no accessible object for control " + std::to_wstring(e.id));
        const std::wstring name = Name(object);
        const long role = Role(object);
        object->Release();
        Say(L"control " + std::to_wstring(e.id) + L": «" + name + L"», role " +
            std::to_wstring(role));
        if (name != e.name || role != e.role)
            Fail(L"control " + std::to_wstring(e.id) + L" should be «" + e.name + L"», role " +
                 std::to_wstring(e.role));
    }
    IAccessible* window = ObjectOf(trainer);
    if (!window || Name(window) != L"Дозатор — тренажёр") Fail(L"the window's name");
    window->Release();
}

void Step(const std::wstring& step) {
    Say(L"step " + step);
    const std::size_t colon = step.find(L':');
    const std::wstring verb = step.substr(0, colon);
    const std::wstring arg = colon == std::wstring::npos ? L"" : step.substr(colon + 1);
    if (verb == L"name") {
        SendMessageW(Item(kName), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(arg.c_str()));
    } else if (verb == L"exercise") {
        const LRESULT index =
            SendMessageW(Item(kExercises), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(arg.c_str()));
        if (index < 0) Fail(L"no exercise " + arg);
        SendMessageW(Item(kExercises), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        Button(kStart);
        WaitFor([] { return IsWindowEnabled(Item(kEnd)) != FALSE; }, L"the exercise to start");
    } else if (verb == L"speed") {
        Button(arg == L"5" ? kFivefold : arg == L"2" ? kDouble : arg == L"0" ? kPause : kNormal);
    } else if (verb == L"pace") {
        const int factor = _wtoi(arg.c_str());
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        const int first = ExerciseSecond();
        int last = first;
        int largestStep = 0;
        while (std::chrono::steady_clock::now() < until) {
            const int now = ExerciseSecond();
            largestStep = std::max(largestStep, now - last);
            last = now;
            Sleep(2);
        }
        const int advanced = last - first;
        Say(L"at x" + arg + L": " + std::to_wstring(advanced) +
            L" simulated seconds in 3 s, at most " + std::to_wstring(largestStep) + L" at once");
        // 3 s at N a second, less a tenth for a late timer on a shared
        // machine, and one more for a tick at either end; none when paused.
        const int expected = 3 * factor;
        if (advanced < expected * 7 / 10 || advanced > expected + 1)
            Fail(L"the exercise clock went " + std::to_wstring(advanced) + L" s in 3 s at x" + arg);
        if (largestStep > 1) Fail(L"a tick went more than one simulated second");
    } else if (verb == L"click") {
        Press(arg);
    } else if (verb == L"stopped") {
        WaitFor([] { return TextOf(Item(kState)).find(L"весы стоят") != std::wstring::npos; },
                L"the weigher to stand");
    } else if (verb == L"ticks") {
        const int until = ExerciseSecond() + _wtoi(arg.c_str());
        WaitFor([until] { return ExerciseSecond() >= until; }, L"second " + std::to_wstring(until));
    } else if (verb == L"key") {
        const struct {
            const wchar_t* name;
            UINT key;
            int control;
            bool enabledAfter;
        } keys[] = {{L"F5", VK_F5, kEnd, true},
                    {L"F6", VK_F6, kPause, false},
                    {L"F9", VK_F9, kFivefold, false},
                    {L"F3", VK_F3, kEnd, false}};
        const auto* key = std::find_if(std::begin(keys), std::end(keys),
                                       [&arg](const auto& k) { return arg == k.name; });
        if (key == std::end(keys)) Fail(L"no key " + arg);
        PostMessageW(Item(kExercises), WM_KEYDOWN, key->key, 1);
        PostMessageW(Item(kExercises), WM_KEYUP, key->key, 0xC0000001);
        WaitFor(
            [key] { return (IsWindowEnabled(Item(key->control)) != FALSE) == key->enabledAfter; },
            L"what " + arg + L" does");
    } else if (verb == L"save") {
        const std::size_t second = arg.find(L':');
        const int button = _wtoi(arg.substr(0, second).c_str());
        const std::wstring path = arg.substr(second + 1);
        DeleteFileW(path.c_str());
        // The dialog is modal: the press is posted, not sent.
        PostMessageW(Item(button), BM_CLICK, 0, 0);
        // The file name box: cmb13 in the Explorer-style dialog, edt1 in the
        // old one; waited for, since the dialog fills itself after it opens.
        constexpr int kNameCombo = 0x47c;
        constexpr int kNameEdit = 0x480;
        HWND dialog = nullptr;
        HWND box = nullptr;
        WaitFor(
            [&dialog, &box] {
                dialog = FindWindowW(L"#32770", nullptr);
                if (!dialog || GetWindow(dialog, GW_OWNER) != trainer) return false;
                box = GetDlgItem(dialog, kNameCombo);
                if (!box) box = GetDlgItem(dialog, kNameEdit);
                return box != nullptr && IsWindowVisible(dialog) != FALSE;
            },
            L"the Save dialog's file name box", 20);
        SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        WaitFor([&path] { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; },
                L"the file " + path, 20);
        WaitFor([dialog] { return !IsWindow(dialog); }, L"the Save dialog to close", 20);
        Sleep(200);
    } else if (verb == L"listed" || verb == L"unlisted") {
        const LRESULT index =
            SendMessageW(Item(kExercises), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(arg.c_str()));
        if ((index >= 0) != (verb == L"listed"))
            Fail(L"the exercise list " + std::wstring(index >= 0 ? L"holds " : L"lacks ") + arg);
        if (index >= 0) SendMessageW(Item(kExercises), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    } else if (verb == L"end") {
        Button(kEnd);
    } else if (verb == L"shows") {
        WaitFor([&arg] { return TextOf(Item(kText)).find(arg) != std::wstring::npos; }, arg);
        Say(TextOf(Item(kText)));
    } else if (verb == L"kill") {
        DWORD process = 0;
        GetWindowThreadProcessId(trainer, &process);
        const HANDLE handle = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process);
        const int second = ExerciseSecond();
        if (!handle || !TerminateProcess(handle, 1)) Fail(L"could not end the trainer");
        WaitForSingleObject(handle, 10000);
        CloseHandle(handle);
        Say(L"killed at second " + std::to_wstring(second));
    } else if (verb == L"interrupted") {
        const int killedAt = _wtoi(arg.c_str());
        const HWND history = Item(kHistory);
        if (SendMessageW(history, LB_GETCOUNT, 0, 0) < 1) Fail(L"no attempt listed");
        std::wstring line(static_cast<std::size_t>(SendMessageW(history, LB_GETTEXTLEN, 0, 0)) + 1,
                          L'\0');
        SendMessageW(history, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line.data()));
        line.resize(wcslen(line.c_str()));
        Say(L"newest attempt: " + line);
        if (line.find(L"прервана") == std::wstring::npos) Fail(L"not shown as interrupted");
        const std::size_t reach = line.rfind(L"до ");
        if (reach == std::wstring::npos) Fail(L"no reach shown");
        const int kept = _wtoi(line.c_str() + reach + 3);
        if (kept < killedAt - 1)
            Fail(L"kept to second " + std::to_wstring(kept) + L", killed at " +
                 std::to_wstring(killedAt));
    } else if (verb == L"newest") {
        const HWND history = Item(kHistory);
        if (SendMessageW(history, LB_GETCOUNT, 0, 0) < 1) Fail(L"no attempt listed");
        SendMessageW(history, LB_SETCURSEL, 0, 0);
        SendMessageW(trainer, WM_COMMAND, MAKEWPARAM(kHistory, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(history));
    } else if (verb == L"msaa") {
        CheckFaces();
    } else {
        Fail(L"unknown step " + step);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    for (int i = 0; i < 300 && !(trainer && console); ++i, Sleep(100)) {
        trainer = FindWindowW(L"TDozatorTrainer", nullptr);
        console = FindWindowW(L"TFrmMain", nullptr);
    }
    if (!trainer || !console) Fail(L"no trainer or console window");
    for (int i = 1; i < argc; ++i) Step(FromHex(argv[i]));
    Say(L"all steps held");
    return 0;
}
