#include "win/frm_main.h"

#include <algorithm>

#include "win/accessibility.h"
#include "win/classic_look.h"
#include "win/command.h"
#include "win/panel.h"
#include "win/picture.h"
#include "win/scroll_area.h"
#include "win/shape.h"
#include "win/status_bar.h"
#include "win/text.h"

namespace win {

namespace {

using design::kControls;

constexpr wchar_t kClassName[] = L"TFrmMain";
constexpr UINT_PTR kTimerId = 1;
constexpr int kIconResource = 1;  // dozator.rc
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

}  // namespace

int StartupShowCommand(int requested) {
    switch (requested) {
        case SW_SHOWMAXIMIZED:
        case SW_SHOWMINNOACTIVE:
            return requested;
        default:
            return SW_SHOWNORMAL;
    }
}

sim::LocalTime TFrmMain::SystemClock() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return {now.wYear, now.wMonth,  now.wDay,    now.wDayOfWeek,
            now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

std::wstring TFrmMain::Caption() {
    return std::wstring(static_cast<std::size_t>(design::kWindow.titleIndent), L' ') +
           Wide(design::kWindow.title);
}

RECT TFrmMain::DesignedWindowRect(int dpi) {
    const classic::Scaler scale{dpi, {0, 0}};
    // The adjustment grows the rectangle outwards from the client area, so left and top may turn
    // negative. The offset then brings the outer corner to the designed place: with left at -8 and
    // a scaled place of 100 the shift is 108, and left ends at 100.
    RECT rect{0, 0, scale.Px(design::kWindow.clientWidth), scale.Px(design::kWindow.clientHeight)};
    // The focused command is itself unavailable here, so the search cannot return it. With the
    // focus on 1 and only 0 and 3 available, it goes to 3.
    AdjustWindowRectExForDpi(&rect, kWindowStyle, FALSE, 0, static_cast<UINT>(dpi));
    // -1 means that no command is available at all; the window then takes the focus itself, and
    // its WM_KEYDOWN still answers Tab once a command can be given again.
    OffsetRect(&rect, scale.Px(design::kWindow.left) - rect.left,
               scale.Px(design::kWindow.top) - rect.top);
    // Remembered so that the phrase read with the focus is not raised a second time as an alert
    // below.
    return rect;
}

TFrmMain::TFrmMain(Clock clock, LocaleQuery locale, HWND owner)
    : clock_(std::move(clock)), locale_(std::move(locale)) {
    Register(kClassName, 0, LoadCursorW(nullptr, IDC_ARROW), kIconResource);
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
    ReadSettings();
    const RECT frame = DesignedWindowRect(static_cast<int>(GetDpiForSystem()));
    Create(kClassName, Caption().c_str(), kWindowStyle, 0, frame.left, frame.top,
           frame.right - frame.left, frame.bottom - frame.top, owner);
    // The monitor the window opens on may have a DPI of its own.
    SetDpi(static_cast<int>(GetDpiForWindow(hwnd())));
    SetIcons(Scale().dpi);
    if (const int dpi = Scale().dpi; dpi != static_cast<int>(GetDpiForSystem())) {
        const RECT onMonitor = DesignedWindowRect(dpi);
        SetWindowPos(hwnd(), nullptr, onMonitor.left, onMonitor.top,
                     onMonitor.right - onMonitor.left, onMonitor.bottom - onMonitor.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    BuildControls();
    model_->Create(weigher_, clock_(), settings_);
    ShowRecords();
    // Focus cues stay hidden until the keyboard is used, unless the user
    // asked to see them always.
    BOOL alwaysCues = FALSE;
    SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &alwaysCues, 0);
    SendMessageW(hwnd(), WM_CHANGEUISTATE,
                 MAKEWPARAM(alwaysCues ? UIS_CLEAR : UIS_SET, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
}

TFrmMain::~TFrmMain() {
    if (hwnd()) DestroyWindow(hwnd());
    for (HICON icon : {bigIcon_, smallIcon_})
        if (icon) DestroyIcon(icon);
}

void TFrmMain::SetIcons(int dpi) {
    const HINSTANCE module = GetModuleHandleW(nullptr);
    auto load = [&](int width, int height) {
        return static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                             GetSystemMetricsForDpi(width, static_cast<UINT>(dpi)),
                                             GetSystemMetricsForDpi(height, static_cast<UINT>(dpi)),
                                             LR_DEFAULTCOLOR));
    };
    const HICON big = load(SM_CXICON, SM_CYICON);
    const HICON small = load(SM_CXSMICON, SM_CYSMICON);
    if (!big || !small) {
        for (HICON icon : {big, small})
            if (icon) DestroyIcon(icon);
        return;  // the class's icons stay
    }
    SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    for (HICON icon : {bigIcon_, smallIcon_})
        if (icon) DestroyIcon(icon);
    bigIcon_ = big;
    smallIcon_ = small;
}

void TFrmMain::ReadSettings() { settings_ = ReadRegionalSettings(locale_); }

void TFrmMain::BuildControls() {
    scrollArea_ =
        std::make_unique<ScrollArea>(hwnd(), classic::Colour(design::kWindow.color),
                                     design::kWindow.controlsWidth, design::kWindow.controlsHeight);
    statusBar_ = std::make_unique<StatusBar>(hwnd());
    statusBar_->SetPartText(StatusBar::kPartCount - 1, Wide(design::kStatusBar.clockText));

    // The design's controls in its order, which is painting order: each
    // goes on top of its elder siblings.
    std::vector<HWND> built;
    for (const design::Control& control : kControls) {
        const HWND parent =
            control.parent.empty()
                ? scrollArea_->canvas()
                : built[static_cast<std::size_t>(design::IndexOf(kControls, control.parent))];
        std::unique_ptr<ChildWindow> window;
        switch (control.kind) {
            case design::Kind::Panel:
                window = std::make_unique<Panel>(parent, control);
                break;
            case design::Kind::Command:
                window = std::make_unique<Command>(parent, control);
                break;
            case design::Kind::Picture:
                window = std::make_unique<Picture>(parent, control);
                break;
            case design::Kind::Shape:
                window = std::make_unique<Shape>(parent, control);
                break;
        }
        SetWindowPos(window->hwnd(), HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        const POINT parentOrigin = ParentOrigin(control);
        origins_.push_back({parentOrigin.x + control.rect.left, parentOrigin.y + control.rect.top});
        built.push_back(window->hwnd());
        controls_.push_back(std::move(window));
    }
    auto find = [this](Command*& member, std::string_view name) {
        member = static_cast<Command*>(
            controls_[static_cast<std::size_t>(design::IndexOf(kControls, name))].get());
    };
    for (const sim::CommandPanel& panel : sim::kCommandPanels) {
        Command*& command = commands_[static_cast<std::size_t>(panel.command)];
        find(command, panel.name);
        command->onClick = [this, which = panel.command] {
            model_->Give(weigher_, which, clock_(), settings_);
            ShowRecords();
        };
        command->onTab = [this](bool forward) { FocusNextCommand(forward); };
    }
    // What assistive technology reads: the window by its word, every
    // control but the level bar by the design; a command given through it
    // is given as by a click.
    MakeAccessible(hwnd(), WindowFace());
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (kControls[i].kind == design::Kind::Shape) continue;
        ChildWindow* control = controls_[i].get();
        MakeAccessible(control->hwnd(), FaceOf(kControls[i]),
                       kControls[i].kind == design::Kind::Command
                           ? static_cast<Command*>(control)->onClick
                           : std::function<void()>());
    }
    PlaceControls();
    Layout();

    StartTimer(design::kTimer.intervalMs);
}

void TFrmMain::StartTimer(int intervalMs) {
    // The timer counts from the moment the controls exist; WM_TIMER comes
    // through the message loop, never twice queued, so a late tick is not
    // repeated. A precise timer is kept from being coalesced with others.
    const UINT interval = static_cast<UINT>(intervalMs);
    if (design::kTimer.precise)
        SetCoalescableTimer(hwnd(), kTimerId, interval, nullptr, TIMERV_NO_COALESCING);
    else
        SetTimer(hwnd(), kTimerId, interval, nullptr);
}

void TFrmMain::SetWeigher(const sim::Weigher& weigher) {
    weigher_ = weigher;
    ShowRecords();
}

void TFrmMain::SetTickInterval(int intervalMs) {
    if (intervalMs <= 0)
        KillTimer(hwnd(), kTimerId);
    else
        StartTimer(intervalMs);
}

void TFrmMain::PlaceControls() {
    const classic::Scaler scale = Scale();
    statusBar_->SetDpi(scale.dpi);
    scrollArea_->SetDpi(scale.dpi);
    scrollArea_->SetContentSize(scale.Px(design::kWindow.controlsWidth),
                                scale.Px(design::kWindow.controlsHeight));
    // The moving readout and the bar where the records shown have them.
    for (std::size_t i = 0; i < kControls.size(); ++i)
        PlaceControl(i, present::StateOf(shown_, kControls[i]).rect);
}

void TFrmMain::PlaceControl(std::size_t index, const design::Rect& rect) {
    const POINT parent = ParentOrigin(kControls[index]);
    controls_[index]->Place({parent.x + rect.left, parent.y + rect.top, parent.x + rect.right(),
                             parent.y + rect.bottom()},
                            parent, Scale().dpi);
}

POINT TFrmMain::ParentOrigin(const design::Control& control) const {
    if (control.parent.empty()) return {0, 0};
    return origins_[static_cast<std::size_t>(design::IndexOf(kControls, control.parent))];
}

void TFrmMain::Layout() {
    const RECT client = classic::ClientRect(hwnd());
    const int barHeight = StatusBar::Height(Scale().dpi);
    // The status bar keeps its height and the scroll area gets the rest: a client height of 400
    // with a bar of 20 leaves 380. Lower than the bar, the rest is 0 rather than negative.
    const int above = std::max<int>(0, client.bottom - barHeight);
    SetWindowPos(statusBar_->hwnd(), nullptr, 0, above, client.right, barHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(scrollArea_->hwnd(), nullptr, 0, 0, client.right, above,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFrmMain::TimerTimer() {
    model_->Tick(weigher_, clock_(), settings_);
    ShowRecords();
}

void TFrmMain::ShowRecords() {
    // The model's phrase in place of the designed one: a trainer's fault
    // can make the designed phrase untrue.
    const present::Presentation shown = present::WithPhrase(
        present::Present(weigher_, &shown_, FocusedCommand()), model_->Phrase(weigher_));
    shown_ = weigher_.Display;
    const std::wstring told = Wide(shown.phrase);
    for (const present::Change& change : shown.changes)
        Apply(change, shown.telling == present::Telling::WithFocus ? told : std::wstring());
    if (shown.telling == present::Telling::Notice) RaiseAlert(hwnd(), told);
}

void TFrmMain::Apply(const present::Change& change, std::wstring_view toldWithFocus) {
    using What = present::Change::What;
    // A caption changes on a panel, a bevel on a command, a visibility on a
    // picture (the records hold no other).
    ChildWindow* const control = controls_[change.control].get();
    switch (change.what) {
        case What::Caption:
            static_cast<Panel*>(control)->SetCaption(Wide(change.text));
            return;
        case What::Place:
            PlaceControl(change.control, change.rect);
            return;
        case What::Clock:
            statusBar_->SetPartText(StatusBar::kPartCount - 1, Wide(change.text));
            return;
        case What::Bevel:
            static_cast<Command*>(control)->SetInnerBevel(change.bevel);
            return;
        case What::Enable:
        case What::Disable:
            static_cast<Command*>(control)->SetEnabled(change.what == What::Enable);
            return;
        case What::Visible:
            static_cast<Picture*>(control)->SetShown(change.on);
            return;
        case What::Focus:
            if (change.command)
                FocusCommand(*change.command, toldWithFocus);
            else
                SetFocus(hwnd());
            return;
    }
}

std::optional<sim::Command> TFrmMain::FocusedCommand() const {
    const HWND focused = GetFocus();
    for (const sim::CommandPanel& panel : sim::kCommandPanels)
        if (commands_[static_cast<std::size_t>(panel.command)]->hwnd() == focused)
            return panel.command;
    return std::nullopt;
}

void TFrmMain::FocusCommand(sim::Command which, std::wstring_view told) {
    Command* command = commands_[static_cast<std::size_t>(which)];
    // Set before the focus arrives, so that a reader reads it with the
    // name; its own description otherwise.
    TellWithFocus(command->hwnd(), told);
    SetFocus(command->hwnd());
    // In a window smaller than the console the focus stays in sight.
    scrollArea_->EnsureVisible(command->hwnd());
}

void TFrmMain::ShowKeyboardCues() {
    // Only the focus cue is turned on; the hidden accelerator underlines stay as they were.
    SendMessageW(hwnd(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

void TFrmMain::FocusNextCommand(bool forward) {
    ShowKeyboardCues();
    if (const auto to = present::NextAvailable(shown_, FocusedCommand(), forward))
        FocusCommand(*to);
}

LRESULT TFrmMain::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == taskbarCreated_ && taskbarCreated_ != 0) {
        // Explorer restarted: the design reads the settings again then.
        ReadSettings();
        return 0;
    }
    switch (message) {
        case WM_SIZE:
            if (statusBar_) Layout();
            return 0;
        case WM_DPICHANGED: {
            // Moved to a monitor of another DPI, or its DPI changed: the
            // system's suggested rectangle keeps the window's place, and
            // every control is placed and painted at the new scale.
            SetDpi(HIWORD(wParam));
            SetIcons(HIWORD(wParam));
            if (statusBar_) PlaceControls();
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(hwnd(), nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            if (statusBar_) {
                Layout();
                RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
            }
            return 0;
        }
        case WM_TIMER:
            if (wParam == kTimerId) TimerTimer();
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_TAB && (GetKeyState(VK_CONTROL) | GetKeyState(VK_MENU)) >= 0)
                FocusNextCommand(GetKeyState(VK_SHIFT) >= 0);
            return 0;
        case WM_SETTINGCHANGE:
            if (AnnouncesRegionalChange(reinterpret_cast<const wchar_t*>(lParam))) ReadSettings();
            break;
        case WM_ACTIVATE: {
            if (LOWORD(wParam) == WA_INACTIVE) focusWhenInactive_ = GetFocus();
            // The system's handling first: it gives the window the focus
            // unless it is activated minimised.
            const LRESULT result = ChildWindow::HandleMessage(message, wParam, lParam);
            // The command that had the focus gets it back with the window,
            // but not while the window is minimised (HIWORD): the keys of a
            // minimised window go to no control. Restored, it is activated
            // again.
            if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0 && focusWhenInactive_ &&
                IsChild(hwnd(), focusWhenInactive_) && IsWindowEnabled(focusWhenInactive_))
                SetFocus(focusWhenInactive_);
            return result;
        }
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
            // The wheel comes to the focus; the scroll area takes it.
            if (scrollArea_) return SendMessageW(scrollArea_->hwnd(), message, wParam, lParam);
            return 0;
        case WM_NCHITTEST: {
            const LRESULT hit = ChildWindow::HandleMessage(message, wParam, lParam);
            if (hit != HTCLIENT || IsZoomed(hwnd())) return hit;
            POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ScreenToClient(statusBar_->hwnd(), &at);
            const RECT grip = statusBar_->GripRect();
            return PtInRect(&grip, at) ? HTBOTTOMRIGHT : hit;
        }
        case WM_DESTROY:
            KillTimer(hwnd(), kTimerId);
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return ChildWindow::HandleMessage(message, wParam, lParam);
}

}  // namespace win
