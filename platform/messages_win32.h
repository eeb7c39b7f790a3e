#pragma once
// The ranges of the program's private window messages, one for each layer, so that a message of one
// layer can never collide with another's. The window kit's own messages are named here; a layer
// names its messages beside the window that takes them, from its own range.

#include <windows.h>

namespace platform::messages {

// The shared window kit and the program's event loop: WM_APP + 0x000 to 0x0FF.
constexpr UINT kPlatformFirst = WM_APP + 0x000;
// Sent to a top-level window with the address of a keyboard MSG bound for it or one of its
// controls, before the message is dispatched. A window that returns TRUE has consumed the key.
constexpr UINT kPreTranslateKey = kPlatformFirst + 1;
// Posted to the hidden owner window when the foreground window has changed (see program_win32.cpp).
constexpr UINT kForegroundChanged = kPlatformFirst + 2;
// Sent by a window whose DPI has changed to each of its own controls, with the new DPI in wParam:
// the controls scale with their window, which alone hears of the change from the system.
constexpr UINT kDpiChanged = kPlatformFirst + 3;

// The ticker window (ticker/): WM_APP + 0x100 to 0x1FF.
constexpr UINT kTickerFirst = WM_APP + 0x100;

// The help, usage and about windows (info/): WM_APP + 0x200 to 0x2FF.
constexpr UINT kInfoFirst = WM_APP + 0x200;

}  // namespace platform::messages
