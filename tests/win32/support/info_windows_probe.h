#pragma once
// What the tests look up in the information windows that the program itself never asks from outside:
// a control by its role, and the modal window open now.

#include <windows.h>

#include "info/info_window_win32.h"

namespace info::probe {

inline HWND findControl(HWND window, ControlRole role) {
    const InfoWindow* info = InfoWindow::from(window);
    return info ? info->control(role) : nullptr;
}

inline HWND currentModalWindow() {
    return InfoWindow::currentModal();
}

}  // namespace info::probe
