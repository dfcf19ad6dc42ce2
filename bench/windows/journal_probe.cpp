// The trainer window's journal with 10,000 entries, measured in the real
// windows under Wine: the console and the trainer window shown, the free
// work started, then ТАРА given 10,000 times through the
// console's model, as the console's click gives it, with the console's
// timer stopped so that no tick comes between them. Each step is the
// trainer's whole work for a command: the session's step, the record
// followed, the entry written to the store (its durable write left to the
// store's timer, as in the program), the journal row added and painted.
//   journal_probe [ENTRIES]
// Prints the step's time at the start and at the end of the journal
// (median and slowest of 100 steps), the process's resident memory before
// and after, and the time to show the whole journal again (an attempt
// chosen from the history). Exits 1 when the last steps' median or the
// memory miss their targets (16 ms, 5 MiB).
#include <windows.h>
// clang-format off: commctrl.h and psapi.h need windows.h first.
#include <commctrl.h>
#include <psapi.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "win/frm_main.h"
#include "win/trainer_window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kUpdateTargetMs = 16.0;
constexpr double kMemoryTargetMiB = 5.0;
constexpr int kSampled = 100;  // steps timed at each end of the journal

// The trainer window's controls (win/trainer_window.cpp).
constexpr int kName = 101;
constexpr int kExercises = 103;
constexpr int kStart = 104;
constexpr int kEnd = 110;
constexpr int kHistory = 116;
constexpr wchar_t kFreeWork[] = L"Свободная работа";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The process's resident memory (Wine 8 gives no private bytes: its
// PrivateUsage stays 0).
double ResidentMiB() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
}

void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void Press(HWND window, int control) {
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, control)));
}

struct Summary {
    double median;
    double slowest;
};

Summary Summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int entries = argc > 1 ? _wtoi(argv[1]) : 10000;
    if (entries < 2 * kSampled) {
        std::fprintf(stderr, "journal_probe: at least %d entries\n", 2 * kSampled);
        return 2;
    }
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::filesystem::path data =
        std::filesystem::path(temp) / (L"journal_probe_" + std::to_wstring(GetCurrentProcessId()));
    std::filesystem::remove_all(data);

    int status = 0;
    {
        win::TFrmMain console;
        win::TrainerWindow trainer(console, trainer::BuiltInFiles(), data);
        ShowWindow(console.hwnd(), SW_SHOWNORMAL);
        ShowWindow(trainer.hwnd(), SW_SHOWNORMAL);
        UpdateWindow(console.hwnd());
        UpdateWindow(trainer.hwnd());
        Pump();

        const HWND window = trainer.hwnd();
        SetWindowTextW(GetDlgItem(window, kName), L"Проба");
        const LRESULT index =
            SendMessageW(GetDlgItem(window, kExercises), LB_FINDSTRINGEXACT,
                         static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(kFreeWork));
        if (index < 0) {
            std::fprintf(stderr, "journal_probe: no free work exercise\n");
            return 2;
        }
        SendMessageW(GetDlgItem(window, kExercises), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        Press(window, kStart);
        console.SetTickInterval(0);
        Pump();
        const HWND journal = FindWindowExW(window, nullptr, L"SysListView32", nullptr);
        const double memoryBefore = ResidentMiB();

        std::vector<double> first, last, lastPaint;
        sim::Weigher weigher = console.weigher();
        for (int i = 0; i < entries; ++i) {
            const auto from = Clock::now();
            if (!trainer.Give(weigher, sim::Command::Tare, win::TFrmMain::SystemClock(),
                              console.settings())) {
                std::fprintf(stderr, "journal_probe: ТАРА refused at step %d\n", i);
                return 2;
            }
            const auto stepped = Clock::now();
            UpdateWindow(journal);
            const double ms = Ms(Clock::now() - from);
            if (i >= entries - kSampled) lastPaint.push_back(Ms(Clock::now() - stepped));
            if (i < kSampled) first.push_back(ms);
            if (i >= entries - kSampled) last.push_back(ms);
        }
        const int rows = static_cast<int>(SendMessageW(journal, LVM_GETITEMCOUNT, 0, 0));
        const double memoryAfter = ResidentMiB();

        // The attempt ended, then chosen from the history: the whole journal
        // shown again.
        Press(window, kEnd);
        Pump();
        const HWND history = GetDlgItem(window, kHistory);
        SendMessageW(history, LB_SETCURSEL, 0, 0);
        const auto from = Clock::now();
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(kHistory, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(history));
        UpdateWindow(journal);
        const double reshown = Ms(Clock::now() - from);
        const int reshownRows = static_cast<int>(SendMessageW(journal, LVM_GETITEMCOUNT, 0, 0));

        const Summary early = Summarise(first);
        const Summary late = Summarise(last);
        const double added = memoryAfter - memoryBefore;
        std::printf("journal rows after the commands: %d (the start's entry and %d commands)\n",
                    rows, entries);
        std::printf("a command's update, entries 1-%d: median %.3f ms, slowest %.3f ms\n", kSampled,
                    early.median, early.slowest);
        std::printf(
            "a command's update, entries %d-%d: median %.3f ms, slowest %.3f ms, "
            "target < %.0f ms: %s\n",
            entries - kSampled + 1, entries, late.median, late.slowest, kUpdateTargetMs,
            late.median < kUpdateTargetMs ? "PASS" : "FAIL");
        std::printf("  of which the journal's paint (UpdateWindow): median %.3f ms\n",
                    Summarise(lastPaint).median);
        std::printf(
            "resident memory: %.2f MiB before, %.2f MiB after: %.2f MiB added, "
            "target <= %.0f MiB: %s\n",
            memoryBefore, memoryAfter, added, kMemoryTargetMiB,
            added <= kMemoryTargetMiB ? "PASS" : "FAIL");
        std::printf("the attempt chosen from the history: %d rows shown in %.1f ms (no target)\n",
                    reshownRows, reshown);
        if (rows != entries + 1 || reshownRows < rows) {
            std::fprintf(stderr, "journal_probe: the journal holds %d rows, %d shown again\n", rows,
                         reshownRows);
            status = 2;
        } else if (late.median >= kUpdateTargetMs || added > kMemoryTargetMiB) {
            status = 1;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return status;
}
