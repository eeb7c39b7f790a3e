#pragma once
// What the tests look up in the information windows that the program itself never asks from outside:
// a control by its name in its window's table, and the modal window open now.

#include <windows.h>

#include <string_view>

#include "info/info_window_win32.h"

namespace info::probe {

inline HWND findControl(HWND window, std::wstring_view name) {
    const InfoWindow* info = InfoWindow::from(window);
    return info ? info->control(name) : nullptr;
}

inline HWND currentModalWindow() {
    return InfoWindow::currentModal();
}

}  // namespace info::probe
