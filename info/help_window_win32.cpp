/*
 * Describes the help window as a table of one greeting label and two link labels, and opens it as
 * a window that is not modal. The links' left presses run openUsageWindow and openAboutWindow,
 * which open their windows modally and return only when those close. Opening first searches the
 * program's open windows for one whose role is Help, so a second call brings the existing window
 * forward and returns it instead of creating another.
 */
#include "info/icon_resources.h"
#include "info/info_window_win32.h"
#include "info/info_windows_win32.h"

namespace info {
namespace {

// The two links share a size and a row, 27 and 267 pixels from the left; only the usage link is
// bold and red.
WindowSettings helpWindowSettings() {
    return {
        .role = InfoRole::Help,
        .title = L"帮助",
        .width = 380,
        .height = 250,
        .modal = false,
        .iconId = IDI_INFO_HELP,
        .controls =
            {
                // 透明标签1
                transLabel({.role = ControlRole::Greeting,
                            .place = {5, 27, 360, 62},
                            .text = L"    感谢您使用小巧玲珑的《看价小窗V1.0》！",
                            .font = gb2312Font(-14, FW_BOLD),
                            .colour = RGB(255, 0, 0)}),
                // 标签1
                linkLabel({.role = ControlRole::UsageLink,
                           .place = {27, 94, 80, 22},
                           .text = L"使用操作",
                           .font = gb2312Font(-12, FW_BOLD),
                           .colour = RGB(255, 0, 0),
                           .onLeftPress = &openUsageWindow}),
                // 标签3
                linkLabel({.role = ControlRole::AboutLink,
                           .place = {267, 94, 80, 22},
                           .text = L"关于软件",
                           .font = gb2312Font(-12, FW_NORMAL),
                           .colour = RGB(0, 0, 0),
                           .onLeftPress = &openAboutWindow}),
            },
    };
}

// Restored if it was minimised, otherwise brought to the front and activated.
void bringForward(HWND window) {
    if (IsIconic(window)) {
        ShowWindow(window, SW_RESTORE);
    } else {
        SetForegroundWindow(window);
    }
}

}  // namespace

HWND openHelpWindow() {
    // nullptr here means no help window is open, so a new one is created; open itself returns
    // nullptr if creation fails.
    if (HWND open = InfoWindow::findOpen(InfoRole::Help)) {
        bringForward(open);
        return open;
    }
    return InfoWindow::open(helpWindowSettings());
}

}  // namespace info
