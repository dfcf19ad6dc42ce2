// The operator window: the hopper mimic, the level bar and readout, the
// command panels and the status-bar clock, bound to the weigher. The window,
// every control and the status bar are built from the window design
// (design/console.h); the rules are the weigher's (sim/).
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "design/console.h"
#include "present/presenter.h"
#include "sim/console_model.h"
#include "sim/weigher.h"
#include "win/child_window.h"
#include "win/regional_settings.h"

namespace win {

class Command;
class ScrollArea;
class StatusBar;

class TFrmMain : public ChildWindow {
public:
    using Clock = std::function<sim::LocalTime()>;

    // Builds the window hidden, with its controls and its timer, and runs
    // FormCreate. The clock and the locale are the system's unless given;
    // `owner`, if any, is the application window that carries its taskbar
    // button.
    explicit TFrmMain(Clock clock = SystemClock, LocaleQuery locale = UserLocaleValue,
                      HWND owner = nullptr);
    ~TFrmMain() override;

    static sim::LocalTime SystemClock();
    static std::wstring Caption();
    // The window rectangle that gives the designed client area, placed as
    // designed, at a DPI (the design's pixels are at 96).
    static RECT DesignedWindowRect(int dpi = USER_DEFAULT_SCREEN_DPI);

    const sim::Weigher& weigher() const { return weigher_; }
    const sim::RegionalSettings& settings() const { return settings_; }

    void TimerTimer();

    // The console's ticks and commands go to `model` from now on: the
    // designed rules unless replaced (a trainer runs its exercise). The
    // model is not owned.
    void SetModel(sim::ConsoleModel& model) { model_ = &model; }
    // Replaces the console's state, as a model starting anew does, and
    // shows it.
    void SetWeigher(const sim::Weigher& weigher);
    // The tick's interval in milliseconds; 0 stops the timer.
    void SetTickInterval(int intervalMs);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void BuildControls();
    void Layout();
    // Every control at its design place, scaled to the window's DPI.
    void PlaceControls();
    // A control at `rect`, logical, in its parent.
    void PlaceControl(std::size_t index, const design::Rect& rect);
    // A control's parent's logical origin in the client area.
    POINT ParentOrigin(const design::Control& control) const;
    // Applies what the presenter makes of the weigher's records after an
    // event: the changed controls, the focus handed on, the phrase told.
    void ShowRecords();
    void Apply(const present::Change& change, std::wstring_view toldWithFocus);
    void ReadSettings();
    // Tab and Shift+Tab: the next or previous command that can be given,
    // round the end; with none focused, the first or the last.
    void FocusNextCommand(bool forward);
    // Gives the command the focus; `told`, the phrase that comes with the
    // move, is read with it.
    void FocusCommand(sim::Command command, std::wstring_view told = {});
    std::optional<sim::Command> FocusedCommand() const;
    void ShowKeyboardCues();
    // The caption's and the taskbar's icons drawn for `dpi` (the icon file
    // holds each size), replacing those of the last DPI.
    void SetIcons(int dpi);

    void StartTimer(int intervalMs);

    Clock clock_;
    LocaleQuery locale_;
    sim::ConsoleModel* model_ = &sim::PlainRules();
    sim::Weigher weigher_;
    sim::RegionalSettings settings_;
    sim::DisplayRecords shown_;
    UINT taskbarCreated_ = 0;
    HWND focusWhenInactive_ = nullptr;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;

    std::unique_ptr<ScrollArea> scrollArea_;
    std::unique_ptr<StatusBar> statusBar_;
    std::vector<std::unique_ptr<ChildWindow>> controls_;  // the design's order
    std::vector<POINT> origins_;                          // each control's designed logical origin

    std::array<Command*, present::kCommandCount> commands_{};  // the commands' order
};

// The show command the window takes from the one the system starts it
// with: only "maximised" and "minimised without activation" are honoured;
// every other leaves the window shown normally.
int StartupShowCommand(int requested);

}  // namespace win
