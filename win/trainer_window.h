// The trainer's own window beside the console, built of standard controls:
// the trainee's name, the exercises, the task and the debrief, the speed,
// the journal as a list view, and the export of the three reports. It runs
// the console through the trainer's session (trainer/session.h) and keeps
// every attempt in the attempt store as it goes.
#pragma once

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "trainer/attempt_record.h"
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

class TrainerWindow : public ConsoleHost {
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

    const sim::Weigher& Console() const override;
    void Tick(const sim::LocalTime& now) override;
    void Click(sim::Command command, const sim::LocalTime& now) override;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void BuildControls();
    void OnCommand(int control);
    bool UnderWay() const;
    void StartExercise();
    void SetSpeed(trainer::Speed speed);
    void EndExercise();
    // After every step of the session: the new journal lines, the store,
    // the state and, once the session has ended, the debrief.
    void AfterStep();
    void Finish();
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
    std::vector<trainer::StoredAttempt> history_;  // what the history list shows
    std::optional<trainer::Session> session_;
    std::optional<trainer::AttemptWriter> writer_;
    trainer::AttemptRecord record_;  // the attempt shown: under way, ended or from the history
    std::size_t journalWritten_ = 0;
    std::size_t samplesWritten_ = 0;
};

}  // namespace win
