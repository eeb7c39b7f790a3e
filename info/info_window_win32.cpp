#include "info/info_window_win32.h"

#include <memory>

#include "platform/dpi_win32.h"
#include "platform/messages_win32.h"
#include "platform/program_win32.h"

namespace info {
namespace {

namespace program = platform::program;
// Posted to a window that was activated while a modal window is open, to activate that one instead;
// posted rather than done at once, so that the activation under way finishes first.
constexpr UINT kPassActivation = platform::messages::kInfoFirst + 1;

const platform::WindowClass kInfoClass{.name = L"InfoWindow"};

// Control ids start here, in the order of the window's table.
constexpr int kFirstControlId = 1000;

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

bool isPlainEscape(WPARAM key) {
    return key == VK_ESCAPE && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_SHIFT) >= 0 &&
           GetKeyState(VK_MENU) >= 0;
}

// Centred on the full primary screen, not the work area.
POINT centredPlace(int width, int height) {
    return {(GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2};
}

}  // namespace

InfoWindow::InfoWindow(const WindowSettings& settings) : settings_(settings) {}

HWND InfoWindow::create(const WindowSettings& settings) {
    auto window = std::unique_ptr<InfoWindow>(new InfoWindow(settings));
    const int width = window->scaled(settings.width);
    const int height = window->scaled(settings.height);
    const POINT place = centredPlace(width, height);
    // An owned window has no taskbar button; the hidden owner keeps the modal windows off the taskbar,
    // and the help window, which has a button, has no owner.
    HWND owner = settings.modal ? program::ownerWindow() : nullptr;
    HWND hwnd = createOwned(std::move(window), kInfoClass,
                            {.title = settings.title,
                             .style = kStyle,
                             .place = {place.x, place.y, width, height},
                             .parent = owner});
    if (hwnd) program::windowOpened(hwnd);
    return hwnd;
}

LRESULT InfoWindow::onCreate() {
    setIcons();
    return createControls() ? 0 : -1;
}

HWND InfoWindow::open(const WindowSettings& settings) {
    HWND hwnd = create(settings);
    if (!hwnd) return nullptr;
    ShowWindow(hwnd, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd);
    return hwnd;
}

void InfoWindow::openModal(const WindowSettings& settings) {
    HWND hwnd = create(settings);
    if (!hwnd) return;
    InfoWindow* window = from(hwnd);
    window->modalLoopRunning_ = true;
    ShowWindow(hwnd, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd);
    window->disableOtherWindows();
    while (IsWindow(hwnd) && program::dispatchOneMessage()) {
    }
    // The loop also stops when the program is asked to end; the window does not outlive it.
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
}

InfoWindow* InfoWindow::from(HWND window) {
    return dynamic_cast<InfoWindow*>(boundTo(window));
}

HWND InfoWindow::findOpen(InfoRole role) {
    for (HWND window : program::openWindows()) {
        if (InfoWindow* info = from(window); info && info->settings_.role == role) return window;
    }
    return nullptr;
}

HWND InfoWindow::currentModal() {
    const std::vector<HWND> windows = program::openWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (InfoWindow* info = from(*it); info && info->modalLoopRunning_) return *it;
    }
    return nullptr;
}

HWND InfoWindow::control(ControlRole role) const {
    for (const auto& [controlRole, hwnd] : controls_) {
        if (controlRole == role) return hwnd;
    }
    return nullptr;
}

bool InfoWindow::createControls() {
    int id = kFirstControlId;
    for (const ControlSettings& settings : settings_.controls) {
        HWND parent = settings.parent ? control(*settings.parent) : hwnd();
        HWND child = parent ? createControl(settings, scaled(settings.place), parent, id++) : nullptr;
        if (!child) return false;
        controls_.emplace_back(settings.role, child);
    }
    return true;
}

// After a change of scale the controls move to their places at the new one and make their fonts
// again; a group box's labels come after the box in the table.
void InfoWindow::placeControls() {
    for (size_t i = 0; i < settings_.controls.size() && i < controls_.size(); ++i) {
        const Place p = scaled(settings_.controls[i].place);
        const HWND child = controls_[i].second;
        SetWindowPos(child, nullptr, p.x, p.y, p.width, p.height, SWP_NOZORDER | SWP_NOACTIVATE);
        passDpiTo(child);
    }
}

// The icons are loaded at the sizes of the window's scale. The window lets go of the old ones
// before they are destroyed.
void InfoWindow::setIcons() {
    platform::IconHandle big, small;
    if (settings_.iconId) {
        auto load = [this](int widthMetric, int heightMetric) {
            return platform::IconHandle(
                static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(settings_.iconId),
                                              IMAGE_ICON, platform::systemMetricForDpi(widthMetric, dpi()),
                                              platform::systemMetricForDpi(heightMetric, dpi()), 0)));
        };
        big = load(SM_CXICON, SM_CYICON);
        small = load(SM_CXSMICON, SM_CYSMICON);
    }
    const HICON shared = LoadIconW(nullptr, IDI_APPLICATION);  // shared: never destroyed
    SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big ? big.get() : shared));
    SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small ? small.get() : shared));
    bigIcon_ = std::move(big);
    smallIcon_ = std::move(small);
}

LRESULT InfoWindow::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
            return onCreate();
        case WM_ACTIVATE:
            return onActivate(wp, lp);
        case kPassActivation:
            return onPassActivation();
        case platform::messages::kPreTranslateKey:
            return onPreTranslateKey(*reinterpret_cast<const MSG*>(lp));
        case WM_KEYDOWN:
            return onKeyDown(wp, lp);
        case WM_CLOSE:
            return onClose();
        case WM_DESTROY:
            return onDestroy();
        case WM_DPICHANGED:
            return onDpiChanged(*reinterpret_cast<const RECT*>(lp));
    }
    return defaultHandling(msg, wp, lp);
}

void InfoWindow::paint(HDC dc) {
    RECT client;
    GetClientRect(hwnd(), &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
}

// A window that a modal one has disabled can still be activated, through its taskbar button for
// one; the modal window is the one the user has to deal with first.
LRESULT InfoWindow::onActivate(WPARAM wp, LPARAM lp) {
    if (LOWORD(wp) != WA_INACTIVE && !modalLoopRunning_ && currentModal())
        PostMessageW(hwnd(), kPassActivation, 0, 0);
    return defaultHandling(WM_ACTIVATE, wp, lp);
}

LRESULT InfoWindow::onPassActivation() {
    HWND modal = currentModal();
    if (modal && modal != hwnd()) SetForegroundWindow(modal);
    return 0;
}

// Esc closes the window whichever of its parts holds the focus.
LRESULT InfoWindow::onPreTranslateKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || !isPlainEscape(msg.wParam)) return FALSE;
    SendMessageW(hwnd(), WM_CLOSE, 0, 0);
    return TRUE;
}

LRESULT InfoWindow::onKeyDown(WPARAM wp, LPARAM lp) {
    if (!isPlainEscape(wp)) return defaultHandling(WM_KEYDOWN, wp, lp);
    SendMessageW(hwnd(), WM_CLOSE, 0, 0);
    return 0;
}

// The disabled windows are enabled again before this one goes, so that the system hands the
// activation to one of them rather than to another program.
LRESULT InfoWindow::onClose() {
    modalLoopRunning_ = false;
    restoreOtherWindows();
    DestroyWindow(hwnd());
    return 0;
}

LRESULT InfoWindow::onDestroy() {
    modalLoopRunning_ = false;
    restoreOtherWindows();
    program::windowDestroyed(hwnd());
    return 0;
}

// The suggested place keeps the outer size in step with the scale, the title bar included, which a
// per-monitor (v2) window has scaled by the system.
LRESULT InfoWindow::onDpiChanged(const RECT& suggested) {
    takeSuggestedPlace(suggested);
    setIcons();
    placeControls();
    RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return 0;
}

void InfoWindow::disableOtherWindows() {
    for (HWND window : program::openWindows()) {
        if (window == hwnd()) continue;
        disabledWindows_.emplace_back(window, IsWindowEnabled(window) != FALSE);
        EnableWindow(window, FALSE);
    }
}

void InfoWindow::restoreOtherWindows() {
    for (const auto& [window, wasEnabled] : disabledWindows_) {
        if (IsWindow(window)) EnableWindow(window, wasEnabled);
    }
    disabledWindows_.clear();
}

}  // namespace info
