// Where Wine's list view spends LVM_SETITEMCOUNT: a report list view of the
// journal's kind (owner data, 7 columns wider than the list) alone in a
// window, each call timed 60 times with the list's UpdateWindow after it,
// medians printed: the item count set, the scroll to the new row, the
// scroll bars set with and without their redraw, the header moved as the
// list view moves it.
//   listview_scroll_probe
#include <windows.h>
// clang-format off: commctrl.h needs windows.h first.
#include <commctrl.h>
// clang-format on
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
using Clock = std::chrono::steady_clock;
// The list is owner-data and stores no cell text, so while painting it asks its parent through
// WM_NOTIFY. The same short text goes into the list's own buffer for any row and column, cut to
// cchTextMax, which keeps the cost of supplying text small and even.
static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NOTIFY) {
        auto* hdr = (NMHDR*)l;
        if (hdr->code == LVN_GETDISPINFOW) {
            auto* d = (NMLVDISPINFOW*)l;
            if (d->item.mask & LVIF_TEXT)
                lstrcpynW(d->item.pszText, L"cell 12.5", d->item.cchTextMax);
        }
    }
    return DefWindowProcW(h, m, w, l);
}
// Handles what is queued and returns once the queue is empty, so it never blocks waiting for a
// message.
static void Pump() {
    MSG m;
    while (PeekMessageW(&m, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}
// Takes a copy, since sorting would reorder the caller's samples. With 60 samples it returns index
// 30, the upper of the two middle values; the vector must not be empty.
static double med(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
int main() {
    INITCOMMONCONTROLSEX c{sizeof c, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&c);
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(0);
    wc.lpszClassName = L"exp";
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    RegisterClassW(&wc);
    HWND top = CreateWindowW(L"exp", L"exp", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 600, 700, 0,
                             0, 0, 0);
    HWND lv = CreateWindowExW(
        0, WC_LISTVIEWW, L"",
        WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDATA, 8, 474, 544,
        182, top, (HMENU)5, 0, 0);
    ListView_SetExtendedListViewStyle(lv, LVS_EX_FULLROWSELECT);
    for (int i = 0; i < 7; ++i) {
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        // The widths run from 60 to 120 and add up to 630, more than the list's 544, so the list
        // scrolls sideways too.
        col.cx = 60 + i * 10;
        col.pszText = (wchar_t*)L"Col";
        ListView_InsertColumn(lv, i, &col);
    }
    UpdateWindow(top);
    Pump();
    Sleep(200);
    Pump();
    HWND hdr = ListView_GetHeader(lv);
    // The row count is shared by the runs, so their order matters: the first two raise it to 60
    // and then 120, and the later ones only read it.
    int n = 0;
    auto run = [&](const char* name, auto f) {
        std::vector<double> t;
        for (int i = 0; i < 60; ++i) {
            auto a = Clock::now();
            f();
            // Painting is forced inside the timed span; otherwise whatever the call invalidated
            // would wait for a later message and go uncounted.
            UpdateWindow(lv);
            t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
        }
        std::printf("%-40s median %.3f ms\n", name, med(t));
        std::fflush(stdout);
    };
    run("setitemcount+ensure", [&] {
        ++n;
        // The flags hold back the full repaint and the scroll, leaving the scroll to the
        // EnsureVisible call that follows.
        ListView_SetItemCountEx(lv, n, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
        ListView_EnsureVisible(lv, n - 1, FALSE);
    });
    run("setitemcount only", [&] {
        ++n;
        ListView_SetItemCountEx(lv, n, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    });
    run("ensurevisible only", [&] { ListView_EnsureVisible(lv, n - 1 - (n % 2) * 5, FALSE); });
    run("SetScrollInfo V redraw", [&] {
        SCROLLINFO s{sizeof s, SIF_RANGE | SIF_PAGE, 0, n + (n % 2), 8, 0, 0};
        SetScrollInfo(lv, SB_VERT, &s, TRUE);
    });
    run("SetScrollInfo V noredraw", [&] {
        SCROLLINFO s{sizeof s, SIF_RANGE | SIF_PAGE, 0, n + (n % 2), 8, 0, 0};
        SetScrollInfo(lv, SB_VERT, &s, FALSE);
    });
    run("SetScrollInfo H same redraw", [&] {
        SCROLLINFO s{sizeof s, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
        // The current range and page are read and set back unchanged, so the bar's values stay the
        // same.
        GetScrollInfo(lv, SB_HORZ, &s);
        s.fMask = SIF_RANGE | SIF_PAGE;
        SetScrollInfo(lv, SB_HORZ, &s, TRUE);
    });
    RECT r;
    GetWindowRect(hdr, &r);
    // GetWindowRect gives screen coordinates, but SetWindowPos places a child in its parent's
    // client coordinates.
    MapWindowPoints(HWND_DESKTOP, lv, (POINT*)&r, 2);
    run("header SetWindowPos SHOW", [&] {
        SetWindowPos(hdr, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOACTIVATE);
    });
    run("header SetWindowPos noshow", [&] {
        SetWindowPos(hdr, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    });
    // The baseline: the clock reads and UpdateWindow alone, to compare the other medians with.
    run("nothing", [&] {});

    return 0;
}
