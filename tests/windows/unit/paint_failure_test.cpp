// A failure while painting: reported once per window to the debugger
// output, and the program goes on. The report is seen as a debugger sees
// it: OutputDebugString raises a first-chance exception carrying the text,
// which a vectored handler reads before the system handles it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "win/child_window.h"
#include "win/text.h"

namespace {

#ifndef DBG_PRINTEXCEPTION_WIDE_C
#define DBG_PRINTEXCEPTION_WIDE_C 0x4001000A
#endif

// The debugger output seen since the handler was installed: the narrow
// and the wide form of the exception apart, as one call may raise both.
std::vector<std::string> narrowOutput;
std::vector<std::string> wideOutput;

LONG CALLBACK SeeDebugOutput(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    if (record.NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
    if (record.ExceptionCode == DBG_PRINTEXCEPTION_C)
        narrowOutput.emplace_back(reinterpret_cast<const char*>(record.ExceptionInformation[1]));
    else if (record.ExceptionCode == DBG_PRINTEXCEPTION_WIDE_C)
        wideOutput.push_back(
            win::Utf8(reinterpret_cast<const wchar_t*>(record.ExceptionInformation[1])));
    return EXCEPTION_CONTINUE_SEARCH;
}

std::size_t Reports(const std::vector<std::string>& output, const std::string& text) {
    std::size_t count = 0;
    for (const std::string& line : output)
        if (line.find(text) != std::string::npos) ++count;
    return count;
}

// How many times `text` was reported: each OutputDebugStringW call raises
// the wide form, the narrow one or both.
std::size_t ReportsOf(const std::string& text) {
    return std::max(Reports(narrowOutput, text), Reports(wideOutput, text));
}

// A window whose painting throws until told otherwise.
class FailingWindow : public win::ChildWindow {
public:
    FailingWindow() {
        Register(L"DozatorFailingWindow", 0, LoadCursorW(nullptr, IDC_ARROW));
        Create(L"DozatorFailingWindow", L"", WS_POPUP | WS_VISIBLE, 0, 0, 0, 40, 30, nullptr);
    }
    ~FailingWindow() override { DestroyWindow(hwnd()); }

    bool fail = true;
    mutable int painted = 0;

protected:
    void Paint(HDC, const RECT&) const override {
        if (fail) throw std::runtime_error("the brush ran dry");
        ++painted;
    }
};

void Repaint(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

TEST(PaintFailure, IsReportedOnceToTheDebuggerAndTheWindowGoesOn) {
    const PVOID handler = AddVectoredExceptionHandler(1, SeeDebugOutput);
    ASSERT_NE(handler, nullptr);
    narrowOutput.clear();
    wideOutput.clear();
    const std::string report = "painting DozatorFailingWindow failed: the brush ran dry";
    {
        FailingWindow window;
        ASSERT_NE(window.hwnd(), nullptr);
        Repaint(window.hwnd());
        EXPECT_EQ(ReportsOf(report), 1u);
        // Later failures of the same window are not reported again, and the
        // window keeps answering.
        Repaint(window.hwnd());
        Repaint(window.hwnd());
        EXPECT_EQ(ReportsOf(report), 1u);
        EXPECT_TRUE(IsWindow(window.hwnd()));
        // Once painting works again, it paints.
        window.fail = false;
        Repaint(window.hwnd());
        EXPECT_GE(window.painted, 1);
        EXPECT_EQ(ReportsOf(report), 1u);
    }
    {
        // Another window's failure is its own report.
        FailingWindow other;
        Repaint(other.hwnd());
        EXPECT_EQ(ReportsOf(report), 2u);
    }
    RemoveVectoredExceptionHandler(handler);
}

}  // namespace
