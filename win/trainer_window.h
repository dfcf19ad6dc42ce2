// The trainer's own window beside the console, built of standard controls:
// the trainee's name, the exercises, the task and the debrief, the speed,
// the journal as a list view, and the export of the three reports. It runs
// the console through the trainer's session (trainer/session.h) and keeps
// every attempt in the attempt store as it goes. It is the console's model:
// the trainer's attempt rules (trainer/attempt_run.h), with the window's
// presenting of each step around them.
#pragma once

#include <windows.h>
// clang-format off: commctrl.h needs windows.h first.
#include <commctrl.h>
// clang-format on

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "trainer/attempt_record.h"
#include "trainer/attempt_run.h"
#include "trainer/attempt_store.h"
#include "trainer/loader.h"
#include "trainer/session.h"
#include "win/frm_main.h"

namespace win {

// The trainer's keys, named in its window and in docs/windows.md.
struct TrainerKey {
    UINT key;
    int control;  // the button it presses
};

class TrainerWindow : public trainer::AttemptRules {
public:
    // Builds the window hidden, right of `console`, reading the exercise
    // folders and the history.
    TrainerWindow(TFrmMain& console, std::vector<trainer::ExerciseFile> exerciseFiles,
                  std::filesystem::path dataDirectory);
    ~TrainerWindow() override;
    TrainerWindow(const TrainerWindow&) = delete;
    TrainerWindow& operator=(const TrainerWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    // The trainer's keys and the dialog keys (Tab between its controls);
    // true when the message was the trainer's.
    bool TranslateKeys(MSG& message);

    // The console's ticks and commands: the attempt's rules, then the
    // window shows what they added.
    void Tick(sim::Weigher& w, const sim::LocalTime& now,
              const sim::RegionalSettings& settings) override;
    bool Give(sim::Weigher& w, sim::Command command, const sim::LocalTime& now,
              const sim::RegionalSettings& settings) override;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void BuildControls();
    void OnCommand(int control);
    bool UnderWay() const;
    void StartExercise();
    void SetSpeed(trainer::Speed speed);
    void EndExercise();
    // What a step of the attempt left: how far its record went before.
    struct Reach {
        std::size_t entries = 0;
        std::size_t samples = 0;
        bool ended = false;
    };
    Reach ReachNow() const;
    // After every step of the attempt: what Follow added to its record
    // written to the store and the journal list, the state and, once it
    // has ended, the debrief.
    void AfterStep(const Reach& before);
    // The journal list holds `rows` rows of the attempt shown: `added`
    // when they are that attempt's new entries, shown at its end.
    void ShowJournalRows(std::size_t rows, bool added);
    // A cell the journal list asks for, from the attempt shown.
    void JournalCellText(NMLVDISPINFOW& asked) const;
    void Finish();
    // The attempt the reports save: the one chosen from the history, else
    // the one run last; none before either.
    const trainer::AttemptRecord* Shown() const;
    void ShowRecord(const trainer::AttemptRecord& record);
    void ShowSelectedHistory();
    void Export(int control);
    void FillHistory();
    void UpdateButtons();
    void SetText(int control, const std::wstring& text);
    HWND Item(int control) const { return GetDlgItem(hwnd_, control); }

    TFrmMain& console_;
    HWND hwnd_ = nullptr;
    HFONT font_ = nullptr;
    trainer::Catalogue catalogue_;
    trainer::AttemptStore store_;
    // What the history list shows, each attempt judged (an interrupted one
    // on what it reached); the files keep them as they were.
    std::vector<trainer::StoredAttempt> history_;
    std::optional<trainer::Attempt> attempt_;  // the one run last
    std::optional<trainer::AttemptWriter> writer_;
    std::optional<std::size_t> chosen_;  // the history's attempt shown, if one is
};

}  // namespace win
