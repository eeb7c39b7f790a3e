// The 提示 box of a refused Start as Win32 itself sees it while the box is up, with the Wine check
// answered by the test: above the topmost ticker in the z-order of the top-level windows, task-modal
// with no owner and the ticker disabled behind it, also when a change of the foreground window is
// handled while the box is up.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/messages_win32.h"
#include "platform/program_win32.h"
#include "tests/win32/support/wine_stand_in.h"
#include "ticker/ticker_window_win32.h"

namespace {

namespace program = platform::program;

// When the test posts the owner window a change of the foreground window, as the event loop does.
enum class ForegroundChange { None, QueuedBeforeTheBox, WhileTheBoxIsUp };

struct Case {
    const char* name;
    bool underWine;
    ForegroundChange change;
};

// What another thread saw while the box was up.
struct BoxView {
    HWND box = nullptr;
    std::wstring title;
    std::wstring text;
    DWORD exStyle = 0;
    HWND owner = nullptr;
    std::vector<int> buttons;  // the ids of the visible buttons
    HICON icon = nullptr;
    int boxRank = -1;  // places in the z-order of the top-level windows, 0 at the top
    int tickerRank = -1;
    bool tickerEnabled = true;
};

std::wstring windowText(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

std::wstring className(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::vector<HWND> topLevelWindowsFromTheTop() {
    std::vector<HWND> windows;
    EnumWindows(
        [](HWND window, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// A visible dialog of this process: the message box.
HWND findMessageBox() {
    for (HWND window : topLevelWindowsFromTheTop()) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(window) && className(window) == L"#32770")
            return window;
    }
    return nullptr;
}

BoxView look(HWND box, HWND ticker) {
    BoxView view;
    view.box = box;
    view.title = windowText(box);
    view.exStyle = static_cast<DWORD>(GetWindowLongW(box, GWL_EXSTYLE));
    view.owner = GetWindow(box, GW_OWNER);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        const std::wstring kind = className(child);
        if (kind == L"Button") view.buttons.push_back(GetDlgCtrlID(child));
        if (kind != L"Static") continue;
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            view.icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        else if (!windowText(child).empty())
            view.text = windowText(child);
    }
    const std::vector<HWND> order = topLevelWindowsFromTheTop();
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == box) view.boxRank = static_cast<int>(i);
        if (order[i] == ticker) view.tickerRank = static_cast<int>(i);
    }
    view.tickerEnabled = IsWindowEnabled(ticker) != FALSE;
    return view;
}

// A window of the test's thread that signals when a posted message reaches it. Posted messages
// leave a thread's queue in the order they came, so once it has heard, the box's own message loop
// has handled every message posted to that thread before.
class QueueMarker {
public:
    static constexpr UINT kMark = WM_APP + 0x3F0;

    QueueMarker() {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &QueueMarker::procedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PromptTestQueueMarker";
        RegisterClassExW(&wc);
        window_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  wc.hInstance, nullptr);
    }
    ~QueueMarker() {
        if (window_) DestroyWindow(window_);
    }

    void post() {
        heard_ = false;
        PostMessageW(window_, kMark, 0, 0);
    }
    bool waitHeard() const {
        for (int i = 0; i < 3000 && !heard_; ++i) Sleep(10);
        return heard_;
    }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == kMark) {
            heard_ = true;
            return 0;
        }
        return DefWindowProcW(window, msg, wp, lp);
    }

    HWND window_ = nullptr;
    static inline std::atomic<bool> heard_{false};
};

void pumpFor(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        program::processPendingEvents();
        Sleep(5);
    }
}

void postForegroundChange() {
    PostMessageW(program::ownerWindow(), platform::messages::kForegroundChanged, 0, 0);
}

// Shows a prompt on this thread and looks at it from another, which then presses OK.
BoxView showAndLook(ticker::TickerWindow& ticker, ForegroundChange change, QueueMarker& marker,
                    ticker::Prompt prompt = ticker::Prompt::MissingCode) {
    BoxView view;
    std::thread observer([&] {
        HWND box = nullptr;
        for (int i = 0; i < 3000 && !box; ++i) {
            box = findMessageBox();
            if (!box) Sleep(10);
        }
        if (!box) return;
        if (change == ForegroundChange::WhileTheBoxIsUp) postForegroundChange();
        marker.post();
        marker.waitHeard();
        view = look(box, ticker.hwnd());
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    if (change == ForegroundChange::QueuedBeforeTheBox) postForegroundChange();
    ticker.showMessage(prompt);
    observer.join();
    return view;
}

bool reallyUnderWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

TEST(TickerPrompt, StandsAboveTheTopmostTickerTaskModalWithoutOwner) {
    ASSERT_TRUE(program::createOwnerWindow());
    QueueMarker marker;
    const Case cases[] = {
        {"on Windows", false, ForegroundChange::None},
        {"under Wine", true, ForegroundChange::None},
        {"under Wine, a foreground change still queued when the box opens", true,
         ForegroundChange::QueuedBeforeTheBox},
        {"under Wine, a foreground change while the box is up", true, ForegroundChange::WhileTheBoxIsUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wine_stand_in::runningUnderWine = c.underWine;
        auto ticker = std::make_unique<ticker::TickerWindow>();
        ASSERT_TRUE(ticker->open());
        pumpFor(150);

        const BoxView view = showAndLook(*ticker, c.change, marker);
        ASSERT_NE(view.box, nullptr) << "no message box appeared";
        EXPECT_EQ(view.title, L"提示");
        EXPECT_EQ(view.text, L"请填写完整的股票代码！");
        EXPECT_EQ(view.owner, nullptr);
        EXPECT_EQ(view.buttons, std::vector<int>{IDOK});
        EXPECT_EQ(view.icon, LoadIconW(nullptr, IDI_INFORMATION));
        EXPECT_FALSE(view.tickerEnabled) << "the box is task-modal: the ticker is disabled while it is up";
        ASSERT_GE(view.tickerRank, 0);
        if (c.underWine || !reallyUnderWine()) {
            EXPECT_TRUE(view.exStyle & WS_EX_TOPMOST);
            EXPECT_LT(view.boxRank, view.tickerRank) << "the box stands above the ticker";
        } else {
            // Wine makes no message box topmost by itself; the program does it only where it knows
            // it runs under Wine. Should this fail, Wine has learnt MB_TOPMOST and the lift is moot.
            EXPECT_FALSE(view.exStyle & WS_EX_TOPMOST);
        }

        EXPECT_TRUE(IsWindowEnabled(ticker->hwnd())) << "OK gives the ticker back";
        EXPECT_TRUE(GetWindowLongW(ticker->hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);

        ticker.reset();
        program::processPendingEvents();
        MSG quit;
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
}

// Each refused Start names the input that is missing.
TEST(TickerPrompt, NamesTheMissingInput) {
    ASSERT_TRUE(program::createOwnerWindow());
    QueueMarker marker;
    wine_stand_in::runningUnderWine = true;
    auto ticker = std::make_unique<ticker::TickerWindow>();
    ASSERT_TRUE(ticker->open());
    const struct Case {
        ticker::Prompt prompt;
        const wchar_t* text;
    } cases[] = {
        {ticker::Prompt::MissingCode, L"请填写完整的股票代码！"},
        {ticker::Prompt::MissingLower, L"请设定价格下限预警！"},
        {ticker::Prompt::MissingUpper, L"请设定价格上限预警！"},
    };
    for (const Case& c : cases) {
        const BoxView view = showAndLook(*ticker, ForegroundChange::None, marker, c.prompt);
        ASSERT_NE(view.box, nullptr) << "no message box appeared";
        EXPECT_EQ(view.text, c.text);
        EXPECT_EQ(view.title, L"提示");
    }
    ticker.reset();
    program::processPendingEvents();
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

}  // namespace
