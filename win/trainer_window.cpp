/*
 * Runs the trainer's window beside the operator console and acts as the console's model while it
 * lives. The console's ticks and commands come in through Tick and Give, go on to AttemptRules,
 * and AfterStep then compares the record with its reach before the step, passing what is new to
 * the store's writer, the journal and the state line. Button clicks, function keys and accessible
 * presses meet in OnCommand. The journal is a virtual list that reads its cells from whatever
 * Shown returns: the chosen history attempt, otherwise the current one. StartExercise sets an
 * attempt going and Finish closes it, once, when its outcome appears.
 */
#include "win/trainer_window.h"

#include <bcrypt.h>
#include <commctrl.h>
#include <commdlg.h>
#include <oleacc.h>

#include <array>
#include <fstream>

#include "trainer/attempt_convert.h"
#include "trainer/report_text.h"
#include "trainer/reports.h"
#include "win/accessibility.h"
#include "win/text.h"
#include "win/trainer_text.h"

namespace win {

namespace {

constexpr wchar_t kClassName[] = L"TDozatorTrainer";
constexpr UINT_PTR kSyncTimer = 1;
constexpr UINT kSyncIntervalMs = 250;  // the store's SyncIfDue, four times a second

// The ids double as child window ids and as the command numbers OnCommand takes. Starting at 100
// keeps them clear of IDOK and IDCANCEL, which IsDialogMessageW sends for Enter and Esc.
enum Control : int {
    kNameLabel = 100,
    kName,
    kExercisesLabel,
    kExercises,
    kStart,
    kPause,
    kNormal,
    kDouble,
    kFivefold,
    kStateKey,
    kEnd,
    kState,
    kText,
    kJournalLabel,
    kJournal,
    kHistoryLabel,
    kHistory,
    kExportHtml,
    kExportCsv,
    kExportXapi,
};

// A key stands for its button: TranslateKeys runs the same command, and only while that button is
// enabled.
constexpr std::array kKeys{TrainerKey{VK_F5, kStart},    TrainerKey{VK_F6, kPause},
                           TrainerKey{VK_F7, kNormal},   TrainerKey{VK_F8, kDouble},
                           TrainerKey{VK_F9, kFivefold}, TrainerKey{VK_F2, kStateKey},
                           TrainerKey{VK_F3, kEnd}};

// One standard control: its class, its text, its place in the window's
// 96-DPI pixels, its accessible role and name.
struct ControlPlan {
    int id;
    const wchar_t* className;
    const wchar_t* text;
    DWORD style;
    // The last two numbers are edges, not sizes; BuildControls subtracts to get width and height.
    RECT place;  // left, top, right, bottom
    long role;
    // Kept apart from the caption so that a screen reader hears "Начать упражнение" rather than
    // "Начать (F5)".
    const wchar_t* name;
};

constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;
// Size of the client area at 96 DPI; the constructor adds the caption and borders.
constexpr int kWidth = 560;
constexpr int kHeight = 700;

// The controls are created in this order, and that makes it the Tab order too; the order of the
// enum has no part in it. Moving an entry changes how the keyboard walks the window.
const ControlPlan kControlPlans[] = {
    {kNameLabel,
     L"STATIC",
     L"Обучаемый:",
     0,
     {8, 10, 100, 28},
     ROLE_SYSTEM_STATICTEXT,
     L"Обучаемый"},
    {kName,
     L"EDIT",
     L"",
     WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
     {104, 8, 552, 30},
     ROLE_SYSTEM_TEXT,
     L"Имя обучаемого"},
    {kExercisesLabel,
     L"STATIC",
     L"Упражнения:",
     0,
     {8, 38, 280, 56},
     ROLE_SYSTEM_STATICTEXT,
     L"Упражнения"},
    {kExercises,
     L"LISTBOX",
     L"",
     WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY,
     {8, 58, 280, 200},
     ROLE_SYSTEM_LIST,
     L"Упражнения"},
    {kHistoryLabel,
     L"STATIC",
     L"Попытки:",
     0,
     {288, 38, 552, 56},
     ROLE_SYSTEM_STATICTEXT,
     L"Попытки"},
    {kHistory,
     L"LISTBOX",
     L"",
     WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY,
     {288, 58, 552, 200},
     ROLE_SYSTEM_LIST,
     L"Попытки"},
    {kStart,
     L"BUTTON",
     L"Начать (F5)",
     kButton,
     {8, 206, 116, 232},
     ROLE_SYSTEM_PUSHBUTTON,
     L"Начать упражнение"},
    {kPause,
     L"BUTTON",
     L"Пауза (F6)",
     kButton,
     {120, 206, 210, 232},
     ROLE_SYSTEM_PUSHBUTTON,
     L"Пауза"},
    {kNormal,
     L"BUTTON",
     L"×1 (F7)",
     kButton,
     {214, 206, 284, 232},
     ROLE_SYSTEM_PUSHBUTTON,
     L"Скорость ×1"},
    {kDouble,
     L"BUTTON",
     L"×2 (F8)",
     kButton,
     {288, 206, 358, 232},
     ROLE_SYSTEM_PUSHBUTTON,
     L"Скорость ×2"},
    {kFivefold,
     L"BUTTON",
     L"×5 (F9)",
     kButton,
     {362, 206, 432, 232},
     ROLE_SYSTEM_PUSHBUTTON,
     L"Скорость ×5"},
    {kEnd,
     L"BUTTON",
     L"Завершить (F3)",
     kButton,
     {436, 206, 552, 232},
     ROLE_SYSTEM_PUSHBUTTON,
     L"Завершить упражнение"},
    {kState, L"STATIC", L"", SS_LEFT, {8, 240, 440, 258}, ROLE_SYSTEM_STATICTEXT, L"Состояние"},
    {kStateKey,
     L"BUTTON",
     L"Состояние (F2)",
     kButton,
     {444, 236, 552, 262},
     ROLE_SYSTEM_PUSHBUTTON,
     L"Сказать состояние"},
    {kText,
     L"EDIT",
     L"",
     WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
     {8, 268, 552, 448},
     ROLE_SYSTEM_TEXT,
     L"Задание и разбор"},
    {kJournalLabel,
     L"STATIC",
     L"Журнал:",
     0,
     {8, 454, 552, 472},
     ROLE_SYSTEM_STATICTEXT,
     L"Журнал"},
    {kJournal,
     WC_LISTVIEWW,
     L"",
     WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDATA,
     {8, 474, 552, 656},
     ROLE_SYSTEM_TABLE,
     L"Журнал"},
    {kExportHtml,
     L"BUTTON",
     L"Отчёт HTML…",
     kButton,
     {8, 664, 184, 690},
     ROLE_SYSTEM_PUSHBUTTON,
     L"Сохранить отчёт HTML"},
    {kExportCsv,
     L"BUTTON",
     L"Журнал CSV…",
     kButton,
     {192, 664, 368, 690},
     ROLE_SYSTEM_PUSHBUTTON,
     L"Сохранить журнал CSV"},
    {kExportXapi,
     L"BUTTON",
     L"Записи xAPI…",
     kButton,
     {376, 664, 552, 690},
     ROLE_SYSTEM_PUSHBUTTON,
     L"Сохранить записи xAPI"},
};

// Must match JournalCells in order and number, and the widths in BuildControls in number.
const wchar_t* const kJournalColumns[] = {L"Время, с",     L"Местное время",   L"Событие",
                                          L"Масса до, кГ", L"Масса после, кГ", L"Верхняя",
                                          L"Нижняя"};

// Scales from 96 DPI, rounding to the nearest pixel: 560 at 144 DPI gives 840.
int Px(int logical, int dpi) { return MulDiv(logical, dpi, USER_DEFAULT_SCREEN_DPI); }

// Windows defines the bias as UTC minus local time, so the sum is negated to give minutes east of
// UTC. With a Bias of -60 and a DaylightBias of -60 in force, the sum is -120 and the result 120.
// A zone without daylight saving adds neither correction.
int UtcOffsetMinutes() {
    TIME_ZONE_INFORMATION zone;
    const DWORD kind = GetTimeZoneInformation(&zone);
    LONG bias = zone.Bias;
    if (kind == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
    if (kind == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
    return -static_cast<int>(bias);
}

std::string NewRegistration() {
    std::array<std::uint8_t, 16> random{};
    BCryptGenRandom(nullptr, random.data(), static_cast<ULONG>(random.size()),
                    BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    return trainer::UuidV4(random);
}

// Gives an empty string when the user's locale yields no value; CsvFormatFor then gets that.
std::string ListSeparator() {
    const std::optional<std::wstring> value = UserLocaleValue(LOCALE_SLIST);
    return value ? Utf8(*value) : std::string();
}

}  // namespace

// The order of the steps matters: the window class before the window, the window and its font
// before the controls that need both, and the controls before the lists and texts that fill them.
// The console must already have its window, since this one is placed by it.
TrainerWindow::TrainerWindow(TFrmMain& console, std::vector<trainer::ExerciseFile> exerciseFiles,
                             std::filesystem::path dataDirectory)
    : console_(console),
      catalogue_(trainer::BuildCatalogue(exerciseFiles)),
      store_(trainer::AttemptsDirectory(dataDirectory)) {
    // Registers the list view class; without it the journal control could not be created.
    INITCOMMONCONTROLSEX common{sizeof common, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&common);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour used as a class brush has to be passed as its index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);

    // Right of the console, at the system's DPI.
    const int dpi = static_cast<int>(GetDpiForSystem());
    RECT consoleRect;
    GetWindowRect(console_.hwnd(), &consoleRect);
    // There is no sizing border and no maximize box, because the controls sit at fixed places and
    // are not laid out again.
    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, Px(kWidth, dpi), Px(kHeight, dpi)};
    AdjustWindowRectExForDpi(&frame, style, FALSE, WS_EX_CONTROLPARENT, static_cast<UINT>(dpi));
    // The last argument hands this object to WindowProc, which sets hwnd_ during WM_NCCREATE, so
    // messages that arrive before the call returns already find it.
    hwnd_ =
        CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, kTrainerTitle, style, consoleRect.right,
                        consoleRect.top, frame.right - frame.left, frame.bottom - frame.top,
                        nullptr, nullptr, windowClass.hInstance, this);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0,
                               static_cast<UINT>(dpi));
    font_ = CreateFontIndirectW(&metrics.lfMessageFont);
    BuildControls();
    // Until an exercise starts the console keeps the designed rules.
    console_.SetModel(*this);

    // Row i of the list box is Exercises[i]. StartExercise uses the selected row as that index, so
    // the list must stay unsorted.
    for (const trainer::Exercise& exercise : catalogue_.Exercises)
        SendMessageW(Item(kExercises), LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(Wide(exercise.Title).c_str()));
    SendMessageW(Item(kExercises), LB_SETCURSEL, 0, 0);
    std::string errors;
    for (const trainer::LoadError& error : catalogue_.Errors) errors += error.Message + "\r\n";
    SetText(kText, Wide(errors.empty() ? std::string(kChooseText)
                                       : std::string(kChooseText) + "\r\n\r\n" + errors));
    SetText(kState, Wide(kNotStartedText));
    FillHistory();
    UpdateButtons();
}

// An attempt still being written gets a last sync but no Finish, so no outcome is written for it
// here. The time passed is a full sync interval ahead of now, so that the interval since the last
// sync counts as over.
TrainerWindow::~TrainerWindow() {
    if (writer_) writer_->SyncIfDue(std::chrono::steady_clock::now() + trainer::kSyncInterval);
    // The console was given this object as its model, so it must get other rules before the object
    // goes.
    console_.SetModel(sim::PlainRules());
    if (hwnd_) DestroyWindow(hwnd_);
    // Deleted after the window, since the controls use the font until they are destroyed and
    // WM_SETFONT does not make them its owner.
    if (font_) DeleteObject(font_);
}

// Creates the controls from kControlPlans and gives each its font and its accessible face, then
// sets up the journal's columns. It needs hwnd_ and font_ to be set.
void TrainerWindow::BuildControls() {
    const int dpi = static_cast<int>(GetDpiForWindow(hwnd_));
    for (const ControlPlan& plan : kControlPlans) {
        const HWND control = CreateWindowExW(
            0, plan.className, plan.text, WS_CHILD | WS_VISIBLE | plan.style,
            Px(static_cast<int>(plan.place.left), dpi), Px(static_cast<int>(plan.place.top), dpi),
            Px(static_cast<int>(plan.place.right - plan.place.left), dpi),
            Px(static_cast<int>(plan.place.bottom - plan.place.top), dpi), hwnd_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(plan.id)), GetModuleHandleW(nullptr),
            nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        AccessibleFace face;
        face.role = plan.role;
        face.name = plan.name;
        // For edits and labels the text is content that changes, so it is exposed as the value
        // while the name stays the plan's.
        face.textIsValue = plan.role == ROLE_SYSTEM_TEXT || plan.role == ROLE_SYSTEM_STATICTEXT;
        face.command = plan.role == ROLE_SYSTEM_PUSHBUTTON;
        std::function<void()> press;
        // A press from an assistive tool goes straight to OnCommand, without a WM_COMMAND. The id
        // is copied because the lambda outlives the loop's plan reference.
        if (face.command) press = [this, id = plan.id] { OnCommand(id); };
        MakeAccessible(control, std::move(face), std::move(press));
    }
    // StartExercise reads the name into 81 characters: these 80 and the terminating zero.
    SendMessageW(Item(kName), EM_LIMITTEXT, 80, 0);
    const HWND journal = Item(kJournal);
    ListView_SetExtendedListViewStyle(journal, LVS_EX_FULLROWSELECT);
    static const int widths[] = {60, 130, 150, 70, 70, 60, 60};
    for (int i = 0; i < static_cast<int>(std::size(kJournalColumns)); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = Px(widths[i], dpi);
        // The structure's field is not const because it also serves for reading columns back;
        // inserting only reads the text.
        column.pszText = const_cast<wchar_t*>(kJournalColumns[i]);
        ListView_InsertColumn(journal, i, &column);
    }
    AccessibleFace window;
    window.role = ROLE_SYSTEM_WINDOW;
    window.name = kTrainerTitle;
    window.topLevel = true;
    MakeAccessible(hwnd_, std::move(window));
}

// The message loop calls this before it dispatches, and true means the message is used up.
// Messages for the console's windows return false and take the usual way.
bool TrainerWindow::TranslateKeys(MSG& message) {
    if (!hwnd_ || (message.hwnd != hwnd_ && !IsChild(hwnd_, message.hwnd))) return false;
    if (message.message == WM_KEYDOWN)
        for (const TrainerKey& key : kKeys)
            if (message.wParam == key.key) {
                // The key of a disabled button is swallowed without effect, so F5 cannot restart
                // an exercise under way.
                if (IsWindowEnabled(Item(key.control))) OnCommand(key.control);
                return true;
            }
    // Gives the window a dialog's keyboard handling, such as Tab between the controls.
    return IsDialogMessageW(hwnd_, &message) != FALSE;
}

// Once the attempt has ended the console takes nothing more (its session
// refuses), and shows what it left.
bool TrainerWindow::UnderWay() const {
    // attempt_ stays set after the end so that its record can still be shown; the end reason tells
    // the two cases apart.
    return attempt_ && attempt_->Session.End == trainer::EndReason::UnderWay;
}

// Notes how far the record has come. It must be taken before a step, so that AfterStep can tell
// the new entries and samples from the old; with no attempt it is all zero.
TrainerWindow::Reach TrainerWindow::ReachNow() const {
    if (!attempt_) return {};
    const trainer::AttemptRecord& r = attempt_->Record;
    return {r.Journal.size(), r.Samples.size(), r.Outcome.has_value()};
}

// The console's tick. Its effect on the weigher is left to AttemptRules; here only the growth of
// the record is followed up.
void TrainerWindow::Tick(sim::Weigher& w, const sim::LocalTime& now,
                         const sim::RegionalSettings& settings) {
    const Reach before = ReachNow();
    AttemptRules::Tick(w, now, settings);
    if (Running()) AfterStep(before);
}

// The console's command, handled as in Tick; the caller gets the answer of AttemptRules unchanged.
bool TrainerWindow::Give(sim::Weigher& w, sim::Command command, const sim::LocalTime& now,
                         const sim::RegionalSettings& settings) {
    const Reach before = ReachNow();
    const bool taken = AttemptRules::Give(w, command, now, settings);
    if (Running()) AfterStep(before);
    return taken;
}

// Checks the choice and the name, begins the attempt, opens its writer, and only then hands the
// console the session's weigher and tick interval. A return before BeginAttempt leaves the earlier
// attempt and the console as they were.
void TrainerWindow::StartExercise() {
    const LRESULT chosen = SendMessageW(Item(kExercises), LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives -1 when nothing is selected, and the list is empty when no exercise could
    // be loaded.
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= catalogue_.Exercises.size()) return;
    if (UnderWay()) return;
    std::wstring name(81, L'\0');
    // GetWindowTextW returns the length without the terminator, so "Иванов" shrinks the buffer
    // from 81 to 6 characters.
    name.resize(static_cast<std::size_t>(GetWindowTextW(Item(kName), name.data(), 81)));
    // A name of spaces and tabs alone counts as none; any other is kept as typed, outer blanks
    // included.
    if (name.find_first_not_of(L" \t") == std::wstring::npos) {
        SetText(kText, Wide(kNameNeededText));
        SetFocus(Item(kName));
        return;
    }
    const trainer::Exercise& exercise = catalogue_.Exercises[static_cast<std::size_t>(chosen)];
    trainer::SessionStart start;
    start.Trainee = Utf8(name);
    start.LocalTime = TFrmMain::SystemClock();
    start.UtcOffsetMinutes = UtcOffsetMinutes();
    start.Settings = console_.settings();
    // Drops the history choice, which Shown would otherwise prefer, and empties the journal before
    // the attempt behind its rows is replaced.
    chosen_.reset();
    ShowJournalRows(0, false);
    attempt_ = trainer::BeginAttempt(exercise, start, NewRegistration(),
                                     trainer::UtcMillisOf(start.LocalTime, start.UtcOffsetMinutes));
    Run(&*attempt_);
    // The writer may come back empty; the exercise then runs all the same, and the task text says
    // that it is not kept.
    writer_ = store_.Begin(attempt_->Record.Header, std::chrono::steady_clock::now());
    // The store is called only while an attempt is written: an idle trainer
    // wakes for the console's tick alone.
    if (writer_) SetTimer(hwnd_, kSyncTimer, kSyncIntervalMs, nullptr);
    std::string task = exercise.Title + "\r\n\r\n" + exercise.Task;
    if (!writer_) task += "\r\n\r\n" + std::string(kNotKeptText);
    SetText(kText, Wide(task));
    console_.SetWeigher(attempt_->Session.Console);
    console_.SetTickInterval(trainer::TickIntervalMs(attempt_->Session.Speed));
    // An empty reach makes everything BeginAttempt has already recorded count as new, so it is
    // written and shown too.
    AfterStep(Reach{});
    FillHistory();
    // The task is read when the exercise starts: the focus goes to it.
    SetFocus(Item(kText));
}

// Does nothing without an attempt or when the session refuses the speed; the console's tick
// interval changes only after the session has accepted.
void TrainerWindow::SetSpeed(trainer::Speed speed) {
    if (!attempt_ || !trainer::SetSpeed(attempt_->Session, speed)) return;
    console_.SetTickInterval(trainer::TickIntervalMs(speed));
    UpdateButtons();
}

// Ends the attempt by hand. AfterStep finds the outcome that was not there before and calls
// Finish, just as when a tick or a command ends it.
void TrainerWindow::EndExercise() {
    if (!UnderWay()) return;
    const Reach before = ReachNow();
    trainer::EndAttempt(*attempt_, TFrmMain::SystemClock());
    AfterStep(before);
}

// The virtual list holds only a row count and asks for the texts through JournalCellText, so
// whatever Shown returns must already be the record these rows belong to.
void TrainerWindow::ShowJournalRows(std::size_t rows, bool added) {
    // Only new rows in sight are painted when rows are added; the whole
    // list when another journal is shown.
    ListView_SetItemCountEx(Item(kJournal), static_cast<int>(rows),
                            added ? LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL : 0);
    // Rows count from 0, so the last of 5 is row 4; scrolling to it keeps the newest entry in
    // sight.
    if (added && rows > 0)
        ListView_EnsureVisible(Item(kJournal), static_cast<int>(rows - 1), FALSE);
}

// Answers the list's request for one cell by writing into the list's own buffer. A request that no
// longer fits the shown record is left unanswered.
void TrainerWindow::JournalCellText(NMLVDISPINFOW& asked) const {
    LVITEMW& item = asked.item;
    const trainer::AttemptRecord* const record = Shown();
    if (!(item.mask & LVIF_TEXT) || !record || item.cchTextMax <= 0 || item.iItem < 0 ||
        static_cast<std::size_t>(item.iItem) >= record->Journal.size())
        return;
    // Numbers are written with the console's settings as they are now, also for attempts recorded
    // earlier.
    const std::vector<std::string> cells =
        JournalCells(record->Journal[static_cast<std::size_t>(item.iItem)], console_.settings());
    const std::wstring text =
        item.iSubItem >= 0 && static_cast<std::size_t>(item.iSubItem) < cells.size()
            ? Wide(cells[static_cast<std::size_t>(item.iSubItem)])
            : std::wstring();
    // cchTextMax counts the terminating zero: a buffer of 260 takes 259 characters, and longer
    // text is cut.
    const std::size_t room = static_cast<std::size_t>(item.cchTextMax) - 1;
    const std::size_t length = std::min(text.size(), room);
    text.copy(item.pszText, length);
    item.pszText[length] = L'\0';
}

// Needs attempt_ to be set. If the reach before was 3 entries and the journal now has 5, entries 3
// and 4 go to the writer and the list grows to 5 rows.
void TrainerWindow::AfterStep(const Reach& before) {
    const trainer::AttemptRecord& record = attempt_->Record;
    const auto now = std::chrono::steady_clock::now();
    if (writer_)
        for (std::size_t i = before.entries; i < record.Journal.size(); ++i)
            writer_->Add(record.Journal[i], now);
    // While a history attempt is chosen, the list keeps that attempt's rows.
    if (record.Journal.size() > before.entries && !chosen_)
        ShowJournalRows(record.Journal.size(), true);
    if (writer_)
        for (std::size_t i = before.samples; i < record.Samples.size(); ++i)
            writer_->Add(record.Samples[i], now);
    SetText(kState, Wide(StateLine(attempt_->Session)));
    // True only for the step in which the outcome appeared, so Finish runs once. It has to follow
    // the loops above, because it lets the writer go.
    if (!before.ended && record.Outcome) Finish();
    UpdateButtons();
}

// Needs the record's outcome. The writer gets it and is released before FillHistory reads the
// store again. The attempt itself stays, so its journal and reports remain available.
void TrainerWindow::Finish() {
    const trainer::AttemptRecord& record = attempt_->Record;
    if (writer_) writer_->Finish(*record.Outcome);
    writer_.reset();
    // With no writer the timer was never set; KillTimer then just fails, without harm.
    KillTimer(hwnd_, kSyncTimer);
    console_.SetTickInterval(0);
    SetText(kText, Wide(DebriefText(record)));
    FillHistory();
    // Each finding is heard in the debrief: the focus goes to it.
    SetFocus(Item(kText));
}

// The one answer to which record the journal and the exports work on; null before the first
// attempt while nothing is chosen. The pointer may lead into history_, so it must not be kept
// across FillHistory.
const trainer::AttemptRecord* TrainerWindow::Shown() const {
    if (chosen_) return &history_[*chosen_].Record;
    return attempt_ ? &attempt_->Record : nullptr;
}

void TrainerWindow::ShowRecord(const trainer::AttemptRecord& record) {
    ShowJournalRows(record.Journal.size(), false);
    SetText(kText, Wide(DebriefText(record)));
}

// Refused while an attempt is under way, because the journal and the text then belong to that
// attempt.
void TrainerWindow::ShowSelectedHistory() {
    if (UnderWay()) return;
    const LRESULT chosen = SendMessageW(Item(kHistory), LB_GETCURSEL, 0, 0);
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= history_.size()) return;
    // Set before ShowRecord, because the list fetches its cells through Shown.
    chosen_ = static_cast<std::size_t>(chosen);
    ShowRecord(history_[*chosen_].Record);
    UpdateButtons();
}

// Reads the attempts from the store again and rebuilds the list box. The judgement of interrupted
// attempts is put only into the copies held here. Since history_ is replaced, the old choice is
// dropped.
void TrainerWindow::FillHistory() {
    history_ = store_.List();
    chosen_.reset();
    // An interrupted attempt is shown, debriefed and reported judged on
    // what it reached; one under way (here or in another trainer) is not
    // judged before it ends.
    for (trainer::StoredAttempt& attempt : history_)
        if (attempt.State == trainer::AttemptState::Interrupted)
            attempt.Record = trainer::Judged(attempt.Record, console_.settings());
    const HWND list = Item(kHistory);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // The newest first.
    std::reverse(history_.begin(), history_.end());
    // Goes over the reversed vector, so that row i is history_[i], which ShowSelectedHistory
    // relies on.
    for (const trainer::StoredAttempt& attempt : history_)
        SendMessageW(list, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(Wide(HistoryLine(attempt)).c_str()));
}

// Saves the shown record in the format of the button pressed; it works during an attempt too, with
// what has been recorded so far.
void TrainerWindow::Export(int control) {
    const trainer::AttemptRecord* const shown = Shown();
    if (!shown) return;
    const trainer::AttemptRecord& record = *shown;
    // Passed to the dialog as the suggested name and filled by it with the chosen path.
    std::wstring file(MAX_PATH, L'\0');
    const wchar_t* filter = nullptr;
    const wchar_t* extension = nullptr;
    // Made before the dialog opens: the dialog runs its own message loop, in which the console can
    // go on ticking and the record can change.
    std::string content;
    switch (control) {
        case kExportHtml:
            wcscpy(file.data(), L"отчёт.html");
            // The filter is a pair of zero-terminated strings, label and pattern, closed by one
            // more zero, which the literal's own end supplies.
            filter = L"Страница HTML (*.html)\0*.html\0";
            extension = L"html";
            content = trainer::HtmlReport(record);
            break;
        case kExportCsv:
            wcscpy(file.data(), L"журнал.csv");
            filter = L"Таблица CSV (*.csv)\0*.csv\0";
            extension = L"csv";
            content = trainer::JournalCsv(
                record, trainer::CsvFormatFor(console_.settings(), ListSeparator()));
            break;
        default:
            wcscpy(file.data(), L"xapi.json");
            filter = L"Записи xAPI (*.json)\0*.json\0";
            extension = L"json";
            content = trainer::XapiStatements(record);
            break;
    }
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = hwnd_;
    dialog.lpstrFilter = filter;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrDefExt = extension;
    // OFN_NOCHANGEDIR keeps the process's current directory as it was. The overwrite prompt
    // matters because the file is emptied on opening.
    dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    // False on cancel as well as on an error; nothing is written then.
    if (!GetSaveFileNameW(&dialog)) return;
    // c_str() ends the path at its zero, as the string still has its full MAX_PATH length. Binary
    // mode writes line ends as the report has them.
    std::ofstream out(std::filesystem::path(file.c_str()), std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closed before the test, so that one check covers a failed open, write or final flush.
    out.close();
    if (!out) MessageBoxW(hwnd_, Wide(kNotSavedText).c_str(), kTrainerTitle, MB_OK | MB_ICONERROR);
}

// Sets what can be used now. TranslateKeys goes by the same enabled states, so this also decides
// which function keys work.
void TrainerWindow::UpdateButtons() {
    const bool underWay = UnderWay();
    const auto allowed = [&](trainer::Speed speed) {
        // The speed in force is not offered again: at ×1 its button is off, while the others
        // depend on the exercise. Testing underWay first also keeps attempt_ from being read when
        // it is empty.
        return underWay && attempt_->Session.Speed != speed &&
               trainer::SpeedAllowed(attempt_->Session.Exercise, speed);
    };
    EnableWindow(Item(kStart), !underWay);
    EnableWindow(Item(kName), !underWay);
    EnableWindow(Item(kExercises), !underWay);
    EnableWindow(Item(kHistory), !underWay);
    EnableWindow(Item(kPause), allowed(trainer::Speed::Paused));
    EnableWindow(Item(kNormal), allowed(trainer::Speed::Normal));
    EnableWindow(Item(kDouble), allowed(trainer::Speed::Double));
    EnableWindow(Item(kFivefold), allowed(trainer::Speed::Fivefold));
    EnableWindow(Item(kEnd), underWay);
    const bool shown = Shown() != nullptr;
    for (int control : {kExportHtml, kExportCsv, kExportXapi}) EnableWindow(Item(control), shown);
}

void TrainerWindow::SetText(int control, const std::wstring& text) {
    SetWindowTextW(Item(control), text.c_str());
    // The standard controls' proxies tell no change under Wine: ours does.
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, Item(control), OBJID_CLIENT, CHILDID_SELF);
}

// The one place where commands are carried out, whichever way they come in.
void TrainerWindow::OnCommand(int control) {
    switch (control) {
        case kStart:
            StartExercise();
            return;
        case kPause:
            SetSpeed(trainer::Speed::Paused);
            return;
        case kNormal:
            SetSpeed(trainer::Speed::Normal);
            return;
        case kDouble:
            SetSpeed(trainer::Speed::Double);
            return;
        case kFivefold:
            SetSpeed(trainer::Speed::Fivefold);
            return;
        case kEnd:
            EndExercise();
            return;
        case kStateKey:
            // Speaks the state without moving the focus, and also works before the first attempt
            // and after the end.
            RaiseAlert(hwnd_, Wide(attempt_ ? StateLine(attempt_->Session)
                                            : std::string(kNotStartedText)));
            return;
        case kExportHtml:
        case kExportCsv:
        case kExportXapi:
            Export(control);
            return;
        // Ids without a command, such as the IDOK and IDCANCEL of Enter and Esc, end here.
        default:
            return;
    }
}

LRESULT TrainerWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            // The low word names the control, the high word what happened to it.
            const int control = LOWORD(wParam);
            const int code = HIWORD(wParam);
            if (control == kHistory && code == LBN_SELCHANGE) ShowSelectedHistory();
            if (control == kExercises && code == LBN_DBLCLK) StartExercise();
            // BN_CLICKED is 0, a value the list boxes' selection and double-click codes do not
            // share, so those do not reach OnCommand.
            if (code == BN_CLICKED) OnCommand(control);
            return 0;
        }
        case WM_NOTIFY: {
            // The journal is a virtual list: it asks for the cells it shows.
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            // The notification starts with an NMHDR, so the same pointer can be read again as the
            // larger structure once its code is known.
            if (header->idFrom == kJournal && header->code == LVN_GETDISPINFOW)
                JournalCellText(*reinterpret_cast<NMLVDISPINFOW*>(lParam));
            return 0;
        }
        case WM_TIMER:
            // A timer message already queued can still arrive after Finish has stopped the timer
            // and let the writer go.
            if (wParam == kSyncTimer && writer_)
                writer_->SyncIfDue(std::chrono::steady_clock::now());
            return 0;
        // Not passed on to DefWindowProcW, which would destroy the window at once; the destructor
        // does that.
        case WM_CLOSE:
            // Closing the trainer closes the console with it.
            PostMessageW(console_.hwnd(), WM_CLOSE, 0, 0);
            return 0;
        default:
            return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

// Ties the window to its object: WM_NCCREATE stores the pointer, later messages go through it to
// HandleMessage, and WM_NCDESTROY clears it.
LRESULT CALLBACK TrainerWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<TrainerWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TrainerWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Windows can send messages before WM_NCCREATE, when there is no object yet.
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        // Tells the destructor not to destroy the window a second time, and TranslateKeys to leave
        // all messages alone.
        self->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->HandleMessage(message, wParam, lParam);
}

}  // namespace win
