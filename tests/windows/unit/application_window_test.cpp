// The name the taskbar button shows for the program file.
#include "win/application_window.h"

#include <gtest/gtest.h>

#include <string>

TEST(ApplicationTitle, ProgramFileNameUpToItsFirstPointWithTheRestLowered) {
    const struct {
        const wchar_t* path;
        const wchar_t* title;
    } cases[] = {
        {L"C:\\Program Files\\Dozator\\dozator.exe", L"dozator"},
        {L"C:\\Program Files\\Dozator\\Dozator.EXE", L"Dozator"},
        {L"D:\\Doz.ator.exe", L"Doz"},
        {L"DOZATOR.EXE", L"Dozator"},
        {L"\\\\share\\tools\\dOZATOR", L"dozator"},
        {L"Z:/home/op/dozator.exe", L"dozator"},  // a Unix-style path under Wine
        {L"C:\\v1.2\\trainer.exe", L"trainer"},   // a point in a directory is not cut
        {L"C:\\\u0414\u041E\u0417\u0410\u0422\u041E\u0420.exe",  // Cyrillic lowered too
         L"\u0414\u043E\u0437\u0430\u0442\u043E\u0440"},
        {L"C:\\.exe", L""},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win::ApplicationTitle(c.path), std::wstring(c.title))
            << std::wstring(c.path).size();
}
