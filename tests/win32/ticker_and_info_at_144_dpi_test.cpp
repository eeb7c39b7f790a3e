// The ticker and the help window as they open on a screen at 144 DPI: run by
// run_at_dpi.sh with the session's LogPixels at 144, which Wine reads when the process starts.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "info/info_windows_win32.h"
#include "platform/dpi_win32.h"
#include "platform/program_win32.h"
#include "tests/win32/support/info_windows_probe.h"
#include "ticker/ticker_window_win32.h"

namespace {

namespace program = platform::program;

constexpr int kPriceLabelId = 1002;
constexpr int kCodeBoxId = 1005;
constexpr int kLowerBoxId = 1006;

RECT placeOf(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    if (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)
        MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

LOGFONTW fontOf(HWND control) {
    LOGFONTW f{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof f, &f);
    return f;
}

void expectPlace(HWND window, RECT expected) {
    const RECT r = placeOf(window);
    EXPECT_EQ(r.left, expected.left);
    EXPECT_EQ(r.top, expected.top);
    EXPECT_EQ(r.right, expected.right);
    EXPECT_EQ(r.bottom, expected.bottom);
}

class At144Dpi : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(program::createOwnerWindow()); }
    void SetUp() override {
        ASSERT_EQ(platform::systemDpi(), 144) << "the session's LogPixels was not set to 144";
        ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
        ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    }
    void TearDown() override {
        for (HWND window : program::openWindows()) DestroyWindow(window);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
};

// The size is scaled before the window is made, and the centring computed from it.
TEST_F(At144Dpi, TheTickerOpensScaledAndCentredWithTheScaledPriceFont) {
    auto ticker = std::make_unique<ticker::TickerWindow>();
    ASSERT_TRUE(ticker->open());
    program::processPendingEvents();
    expectPlace(ticker->hwnd(), {313, 247, 313 + 174, 247 + 105});

    HWND price = GetDlgItem(ticker->hwnd(), kPriceLabelId);
    expectPlace(price, {3, 6, 99, 36});
    EXPECT_EQ(fontOf(price).lfHeight, -24);
    EXPECT_EQ(fontOf(GetDlgItem(ticker->hwnd(), kLowerBoxId)).lfHeight, -21);
    // The stock GUI font is made for the system DPI, which is the window's here.
    EXPECT_EQ(SendMessageW(GetDlgItem(ticker->hwnd(), kCodeBoxId), WM_GETFONT, 0, 0),
              reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT)));
    expectPlace(GetDlgItem(ticker->hwnd(), kCodeBoxId), {2, 44, 85, 74});
}

TEST_F(At144Dpi, TheHelpWindowOpensScaledAndCentred) {
    HWND help = info::openHelpWindow();
    ASSERT_NE(help, nullptr);
    expectPlace(help, {115, 112, 115 + 570, 112 + 375});
    HWND greeting = info::probe::findControl(help, info::ControlRole::Greeting);
    ASSERT_NE(greeting, nullptr);
    expectPlace(greeting, {8, 41, 8 + 540, 41 + 93});
    EXPECT_EQ(fontOf(greeting).lfHeight, -21);
    HWND usageLink = info::probe::findControl(help, info::ControlRole::UsageLink);
    ASSERT_NE(usageLink, nullptr);
    expectPlace(usageLink, {41, 141, 41 + 120, 141 + 33});
}

}  // namespace
