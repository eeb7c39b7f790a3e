#pragma once
// The system's default GUI font as a window at some DPI draws with it. The stock font is made for
// the system DPI; a per-monitor aware window on a monitor of another scale needs its own copy, made
// from the stock font's record and scaled from the system DPI to the window's.

#include <windows.h>

#include "platform/handles_win32.h"

namespace platform {

class GuiFont {
public:
    // The stock font itself at the system DPI (nothing is created), else a scaled copy of it.
    void makeFor(int dpi);
    // The font last made, or the stock font before any.
    HFONT get() const;

private:
    FontHandle scaled_;
};

}  // namespace platform
