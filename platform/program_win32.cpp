#include "platform/program_win32.h"

#include <algorithm>
#include <memory>

#include "platform/messages_win32.h"
#include "platform/window_win32.h"
#include "platform/wine_win32.h"

namespace platform::program {
namespace {

// Wine 8 on an X display without a window manager stacks the window it brings to the foreground
// above every other, the topmost band included: the ticker vanished behind the help window it had
// just opened, or behind any other program's window the user clicked. Leaving the topmost band and
// entering it again is a real change of the z-order, which Wine passes on to the X server; setting
// the place the window already has would not be. On Windows a topmost window stays above the
// others by itself, and doing this there would lift the ticker over every other always-on-top
// window (Task Manager in that mode) at its next message after the user brought that one forward.
void reenterTopBand(HWND window) {
    constexpr UINT kOnlyZOrder = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, kOnlyZOrder);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, kOnlyZOrder);
}

struct State {
    HWND owner = nullptr;
    std::vector<HWND> windows;
    std::vector<HWND> onTop;  // only under Wine
    HWND lastForeground = nullptr;
    std::vector<std::function<void()>> endHooks;
    bool endHooksRan = false;
};

State& state() {
    static State s;
    return s;
}

// Owns every top-level window of the program, so none of them has a taskbar button unless it asks
// for one, and takes the program's own notices.
class HiddenOwner final : public Window {
public:
    HWND open() {
        return create({.name = L"TickerHiddenOwner"}, {.exStyle = WS_EX_TOOLWINDOW, .style = WS_POPUP});
    }

private:
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == messages::kForegroundChanged) return onForegroundChanged();
        return defaultHandling(msg, wp, lp);
    }

    // Posted rather than done at once, so that the activation under way has finished first. A
    // topmost window that has come forward stands above the ticker on Windows too, and keeps that
    // place: the 提示 box of a refused Start, which runs its own message loop and so handles a notice
    // still queued when it opened, or another program's always-on-top window.
    LRESULT onForegroundChanged() {
        const HWND foreground = GetForegroundWindow();
        if (foreground && (GetWindowLongW(foreground, GWL_EXSTYLE) & WS_EX_TOPMOST)) return 0;
        for (HWND window : state().onTop) reenterTopBand(window);
        return 0;
    }
};

// Keys go to the top-level window first, as a dialog manager would see them: Esc and Tab mean
// something to the window whatever control has the focus.
bool preTranslate(MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN && msg.message != WM_CHAR) return false;
    if (!msg.hwnd) return false;
    HWND top = GetAncestor(msg.hwnd, GA_ROOT);
    return top && SendMessageW(top, messages::kPreTranslateKey, 0, reinterpret_cast<LPARAM>(&msg)) == TRUE;
}

// Foreground changes happen while messages are handled: activation by a click, a window shown,
// another program taking over.
void noticeForegroundChange() {
    if (state().onTop.empty()) return;
    HWND foreground = GetForegroundWindow();
    if (foreground == state().lastForeground) return;
    state().lastForeground = foreground;
    PostMessageW(state().owner, messages::kForegroundChanged, 0, 0);
}

void dispatch(MSG& msg) {
    if (!preTranslate(msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    noticeForegroundChange();
}

}  // namespace

HWND ownerWindow() {
    return state().owner;
}

bool createOwnerWindow() {
    static HiddenOwner owner;
    if (!state().owner) state().owner = owner.open();
    return state().owner != nullptr;
}

void windowOpened(HWND window) {
    state().windows.push_back(window);
}

void windowDestroyed(HWND window) {
    auto& windows = state().windows;
    const auto it = std::find(windows.begin(), windows.end(), window);
    if (it == windows.end()) return;
    windows.erase(it);
    auto& onTop = state().onTop;
    onTop.erase(std::remove(onTop.begin(), onTop.end(), window), onTop.end());
    if (windows.empty()) PostQuitMessage(0);
}

std::vector<HWND> openWindows() {
    return state().windows;
}

void keepOnTop(HWND window) {
    if (runningUnderWine()) state().onTop.push_back(window);
}

bool dispatchOneMessage() {
    MSG msg;
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    dispatch(msg);
    return true;
}

int runEventLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) dispatch(msg);
    return static_cast<int>(msg.wParam);
}

void processPendingEvents() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        dispatch(msg);
    }
}

void addEndHook(std::function<void()> hook) {
    state().endHooks.push_back(std::move(hook));
}

void runEndHooks() {
    if (state().endHooksRan) return;
    state().endHooksRan = true;
    for (auto& hook : state().endHooks) hook();
}

void endNow(int exitCode) {
    runEndHooks();
    ExitProcess(static_cast<UINT>(exitCode));
}

}  // namespace platform::program
