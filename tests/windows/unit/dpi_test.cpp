// The window at another DPI: the design's logical pixels scaled from the
// client's origin and rounded half up, as the Linux desktop's scale factor
// maps them, and a DPI change (WM_DPICHANGED, which the system sends when
// the window moves to a monitor of another DPI) followed to the new scale
// and back, with the window's icons loaded at the new size.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "design/console.h"
#include "win/classic_look.h"
#include "win/frm_main.h"
#include "win/text.h"

namespace {

TEST(DpiScale, LogicalPixelsScaleFromTheClientOriginRoundingHalfUp) {
    const win::classic::Scaler at144{144, {0, 0}};
    const struct {
        int logical;
        int device;
    } cases[] = {{0, 0},     {1, 2},     {2, 3},   {3, 5},  {87, 131},
                 {487, 731}, {604, 906}, {-1, -1}, {-3, -4}};
    for (const auto& c : cases) EXPECT_EQ(at144.Px(c.logical), c.device) << c.logical;
    // A 1-pixel line is one or two device pixels wide by where it lies, and
    // rectangles that meet stay meeting.
    const win::classic::Scaler inside{144, {87, 373}};
    const RECT first = inside.Device(0, 0, 1, 1);
    const RECT second = inside.Device(1, 0, 1, 1);
    EXPECT_EQ(first.right - first.left, 1);
    EXPECT_EQ(second.right - second.left, 2);
    EXPECT_EQ(first.right, second.left);
    const win::classic::Scaler design{USER_DEFAULT_SCREEN_DPI, {87, 373}};
    const RECT same = design.Device(3, 4, 5, 6);
    EXPECT_EQ(same.left, 3);
    EXPECT_EQ(same.top, 4);
    EXPECT_EQ(same.right, 8);
    EXPECT_EQ(same.bottom, 10);
}

// The command panel whose caption is `caption`, among the window's
// descendants.
HWND FindCommand(HWND window, const std::wstring& caption) {
    struct Search {
        std::wstring caption;
        HWND found = nullptr;
    } search{caption};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t className[64] = L"";
            wchar_t text[128] = L"";
            GetClassNameW(child, className, 64);
            GetWindowTextW(child, text, 128);
            if (std::wstring(className) == L"DozatorCommand" && s->caption == text) {
                s->found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

SIZE ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

RECT RectInClient(HWND window, HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The width of the icon the window shows for `which` (ICON_BIG, ICON_SMALL).
int IconWidth(HWND window, WPARAM which) {
    const auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0));
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return 0;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

// Sends what the system sends: the new DPI and a window rectangle for it.
// The suggested frame is the one the window has now, which the system would
// scale too on a monitor of that DPI.
void ChangeDpi(HWND window, int dpi) {
    const win::classic::Scaler scale{dpi, {0, 0}};
    RECT suggested{0, 0, scale.Px(design::kWindow.clientWidth),
                   scale.Px(design::kWindow.clientHeight)};
    AdjustWindowRectEx(&suggested, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

TEST(DpiChange, TheWindowAndItsControlsFollowTheNewScale) {
    win::TFrmMain window([] { return sim::LocalTime{2026, 12, 16, 3, 15, 7, 3, 0}; });
    ASSERT_NE(window.hwnd(), nullptr);
    const int dpi = static_cast<int>(GetDpiForWindow(window.hwnd()));
    ASSERT_EQ(dpi, USER_DEFAULT_SCREEN_DPI) << "the run's prefix is at 96 DPI";
    ShowWindow(window.hwnd(), SW_SHOWNOACTIVATE);
    const design::Control& start = design::Find("StartingPanel");
    const HWND command = FindCommand(window.hwnd(), win::Wide(start.caption));
    ASSERT_NE(command, nullptr);
    // The command lies inside ManagementPanel; its designed place in the
    // client area is the sum of the two.
    const design::Rect& group = design::Find(start.parent).rect;
    const int left = group.left + start.rect.left;
    const int top = group.top + start.rect.top;

    const struct {
        int dpi;
        SIZE client;
    } steps[] = {{144, {906, 731}}, {120, {755, 609}}, {96, {604, 487}}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.dpi);
        ChangeDpi(window.hwnd(), step.dpi);
        const SIZE client = ClientSize(window.hwnd());
        EXPECT_EQ(client.cx, step.client.cx);
        EXPECT_EQ(client.cy, step.client.cy);
        const win::classic::Scaler scale{step.dpi, {0, 0}};
        const RECT placed = RectInClient(window.hwnd(), command);
        EXPECT_EQ(placed.left, scale.Px(left));
        EXPECT_EQ(placed.top, scale.Px(top));
        EXPECT_EQ(placed.right, scale.Px(left + start.rect.width));
        EXPECT_EQ(placed.bottom, scale.Px(top + start.rect.height));
        // The status bar keeps the bottom, at the scaled height, and the
        // controls fit above it without scroll bars.
        const HWND bar = FindWindowExW(window.hwnd(), nullptr, L"DozatorStatusBar", nullptr);
        ASSERT_NE(bar, nullptr);
        const RECT barRect = RectInClient(window.hwnd(), bar);
        EXPECT_EQ(barRect.bottom, client.cy);
        EXPECT_EQ(barRect.bottom - barRect.top, scale.Px(design::kStatusBar.height));
        const HWND area = FindWindowExW(window.hwnd(), nullptr, L"DozatorScrollArea", nullptr);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(GetWindowLongW(area, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
        // The caption's and the taskbar's icons, loaded anew for the DPI.
        EXPECT_EQ(IconWidth(window.hwnd(), ICON_BIG),
                  GetSystemMetricsForDpi(SM_CXICON, static_cast<UINT>(step.dpi)));
        EXPECT_EQ(IconWidth(window.hwnd(), ICON_SMALL),
                  GetSystemMetricsForDpi(SM_CXSMICON, static_cast<UINT>(step.dpi)));
    }
}

// The wheel in a shrunken window, sent as the system sends it to the focus
// (the window, or a command, whose unused wheel goes up to its parents):
// the scroll area takes it, a notch 3 lines of 20 pixels, Shift a page, a
// tilt the horizontal bar.
TEST(WheelRouting, TheScrollAreaTakesTheWheelFromTheWindowAndItsCommands) {
    win::TFrmMain window([] { return sim::LocalTime{2026, 12, 16, 3, 15, 7, 3, 0}; });
    ASSERT_NE(window.hwnd(), nullptr);
    RECT frame{0, 0, 300, 200};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window.hwnd(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(window.hwnd(), GWL_EXSTYLE)));
    SetWindowPos(window.hwnd(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window.hwnd(), SW_SHOWNOACTIVATE);
    const HWND area = FindWindowExW(window.hwnd(), nullptr, L"DozatorScrollArea", nullptr);
    ASSERT_NE(area, nullptr);
    const HWND command =
        FindCommand(window.hwnd(), win::Wide(design::Find("StartingPanel").caption));
    ASSERT_NE(command, nullptr);
    RECT viewport{};
    GetClientRect(area, &viewport);
    ASSERT_GT(viewport.bottom, 60) << "too small a viewport for the steps";
    auto position = [&] { return POINT{GetScrollPos(area, SB_HORZ), GetScrollPos(area, SB_VERT)}; };
    auto wheel = [](HWND to, UINT message, int delta, WPARAM keys = 0) {
        SendMessageW(to, message, MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(delta))),
                     MAKELPARAM(10, 10));
    };
    const struct {
        const char* what;
        HWND to;
        UINT message;
        int delta;
        WPARAM keys;
        POINT after;
    } steps[] = {
        {"a notch down, to the window", window.hwnd(), WM_MOUSEWHEEL, -WHEEL_DELTA, 0, {0, 60}},
        {"a notch down, to a command", command, WM_MOUSEWHEEL, -WHEEL_DELTA, 0, {0, 120}},
        {"a notch up", window.hwnd(), WM_MOUSEWHEEL, WHEEL_DELTA, 0, {0, 60}},
        {"a notch up with Shift: a page, to the top",
         window.hwnd(),
         WM_MOUSEWHEEL,
         WHEEL_DELTA,
         MK_SHIFT,
         {0, 0}},
        {"a tilt right", window.hwnd(), WM_MOUSEHWHEEL, WHEEL_DELTA, 0, {60, 0}},
        {"a tilt left, to a command", command, WM_MOUSEHWHEEL, -WHEEL_DELTA, 0, {0, 0}},
        {"a notch down with Ctrl: a page",
         window.hwnd(),
         WM_MOUSEWHEEL,
         -WHEEL_DELTA,
         MK_CONTROL,
         {0, viewport.bottom}},
    };
    for (const auto& step : steps) {
        wheel(step.to, step.message, step.delta, step.keys);
        const POINT now = position();
        EXPECT_EQ(now.x, step.after.x) << step.what;
        EXPECT_EQ(now.y, step.after.y) << step.what;
    }
}

// WM_ACTIVATE as the system sends it: the command that had the focus gets
// it back when the window is activated, but not while the window is
// activated minimised, and then again when it is activated restored.
TEST(Activation, TheFocusGoesBackToItsCommandButNotWhileMinimised) {
    win::TFrmMain window([] { return sim::LocalTime{2026, 12, 16, 3, 15, 7, 3, 0}; });
    ASSERT_NE(window.hwnd(), nullptr);
    ShowWindow(window.hwnd(), SW_SHOW);
    SetForegroundWindow(window.hwnd());
    const HWND command =
        FindCommand(window.hwnd(), win::Wide(design::Find("StartingPanel").caption));
    ASSERT_NE(command, nullptr);
    SetFocus(command);
    ASSERT_EQ(GetFocus(), command);
    SendMessageW(window.hwnd(), WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    SetFocus(nullptr);
    SendMessageW(window.hwnd(), WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, TRUE), 0);
    EXPECT_NE(GetFocus(), command) << "a minimised window gave its command the focus";
    SendMessageW(window.hwnd(), WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, FALSE), 0);
    EXPECT_EQ(GetFocus(), command);
}

}  // namespace
