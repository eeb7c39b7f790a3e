// The ticker's place in the topmost band when another window comes to the foreground, with the Wine
// check answered by the test: a plain topmost window on Windows, re-entering the band under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "platform/program_win32.h"
#include "tests/win32/support/wine_stand_in.h"
#include "ticker/ticker_window_win32.h"

namespace {

namespace program = platform::program;

HWND watchedWindow = nullptr;
int topBandLeaves = 0;

// Counts the moves of the watched window out of the topmost band, as the window system announces
// them to the window itself.
LRESULT CALLBACK watchZOrder(int code, WPARAM wp, LPARAM lp) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (code == HC_ACTION && call->message == WM_WINDOWPOSCHANGING && call->hwnd == watchedWindow) {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(call->lParam);
        if (!(pos->flags & SWP_NOZORDER) && pos->hwndInsertAfter == HWND_NOTOPMOST) ++topBandLeaves;
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

void pumpFor(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        program::processPendingEvents();
        Sleep(5);
    }
}

struct ZOrderHook {
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, watchZOrder, nullptr, GetCurrentThreadId());
    ~ZOrderHook() {
        if (hook) UnhookWindowsHookEx(hook);
    }
};

// A window of another kind that takes the foreground from the ticker: an ordinary one, or one that is
// always on top itself.
HWND openOtherWindow(bool topmost) {
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TopBandTestOther";
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    HWND other = CreateWindowExW(topmost ? WS_EX_TOPMOST : 0, L"TopBandTestOther", L"other",
                                 WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(other);
    return other;
}

// Whether upper comes before lower in the z-order of the top-level windows.
bool isAbove(HWND upper, HWND lower) {
    for (HWND w = GetWindow(upper, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w == lower) return true;
    return false;
}

// A topmost window brought forward stands above the ticker on Windows, and so it does under Wine.
TEST(TickerTopBand, ReenteredAfterAnOrdinaryWindowCameForwardOnlyUnderWine) {
    ASSERT_TRUE(program::createOwnerWindow());
    const struct Case {
        const char* name;
        bool underWine;
        bool otherTopmost;
        bool reentered;
    } cases[] = {
        {"on Windows", false, false, false},
        {"under Wine", true, false, true},
        {"under Wine, a topmost window came forward", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wine_stand_in::runningUnderWine = c.underWine;
        auto ticker = std::make_unique<ticker::TickerWindow>();
        ASSERT_TRUE(ticker->open());
        ZOrderHook hook;
        ASSERT_NE(hook.hook, nullptr);
        watchedWindow = ticker->hwnd();
        pumpFor(150);
        topBandLeaves = 0;

        HWND other = openOtherWindow(c.otherTopmost);
        pumpFor(150);
        ASSERT_EQ(GetForegroundWindow(), other);
        EXPECT_EQ(isAbove(other, ticker->hwnd()), c.otherTopmost);
        SetForegroundWindow(ticker->hwnd());
        pumpFor(150);

        EXPECT_EQ(topBandLeaves > 0, c.reentered) << topBandLeaves << " moves out of the topmost band";
        EXPECT_TRUE(GetWindowLongW(ticker->hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);

        watchedWindow = nullptr;
        DestroyWindow(other);
        ticker.reset();
        program::processPendingEvents();
        MSG quit;
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
}

}  // namespace
