// The trainer's entry: the operator console, the same window as
// dozator.exe's, and right of it the trainer's window, which drives the
// console through the trainer's session. The exercises are the built-in
// ones and the instructor's JSON files in %ProgramData%\dozator\exercises
// (the machine's) and %APPDATA%\dozator\exercises (the user's); the
// attempts are kept in %LOCALAPPDATA%\dozator\attempts.
#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "trainer/durable_file.h"
#include "win/application_window.h"
#include "win/fault_exit.h"
#include "win/frm_main.h"
#include "win/trainer_window.h"

win::TFrmMain* FrmMain = nullptr;

namespace {

std::filesystem::path KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::filesystem::path folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path))) folder = path;
    CoTaskMemFree(path);
    return folder;
}

// The .json files of DOZATOR\exercises under `root`, by name; a file too
// large for an exercise is left for the loader to refuse by its text.
void ReadExerciseFolder(const std::filesystem::path& root, trainer::Origin origin,
                        std::vector<trainer::ExerciseFile>& files) {
    if (root.empty()) return;
    const std::filesystem::path folder = root / L"dozator" / L"exercises";
    std::error_code error;
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error) && entry.path().extension() == L".json")
            paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    for (const std::filesystem::path& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::u8string name = path.filename().u8string();
        files.push_back({std::string(name.begin(), name.end()), text.str(), origin});
    }
}

}  // namespace

extern "C" int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    win::EndWithFaultCodeOnCrash();
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    win::ApplicationWindow application;
    win::TFrmMain console(win::TFrmMain::SystemClock, win::UserLocaleValue, application.hwnd());
    application.SetMainWindow(console.hwnd());
    FrmMain = &console;

    std::vector<trainer::ExerciseFile> files = trainer::BuiltInFiles();
    ReadExerciseFolder(KnownFolder(FOLDERID_ProgramData), trainer::Origin::Machine, files);
    ReadExerciseFolder(KnownFolder(FOLDERID_RoamingAppData), trainer::Origin::User, files);
    win::TrainerWindow trainerWindow(console, std::move(files), trainer::UserDataDirectory());

    const int shown = win::StartupShowCommand(showCommand);
    ShowWindow(console.hwnd(), shown);
    if (shown == SW_SHOWNORMAL) ShowWindow(console.hwnd(), SW_SHOWNORMAL);
    UpdateWindow(console.hwnd());
    ShowWindow(trainerWindow.hwnd(), SW_SHOWNORMAL);
    UpdateWindow(trainerWindow.hwnd());
    SetForegroundWindow(trainerWindow.hwnd());
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (trainerWindow.TranslateKeys(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    FrmMain = nullptr;
    if (SUCCEEDED(com)) CoUninitialize();
    return static_cast<int>(message.wParam);
}
