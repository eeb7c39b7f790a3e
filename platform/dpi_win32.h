#pragma once
// Dots per inch of the screens the program's windows stand on. Every place, size and font height
// in the program is written for 96 DPI and scaled to the DPI of the window's monitor; at 96 DPI the
// scaling changes nothing.

#include <windows.h>

namespace platform {

constexpr int kDesignDpi = 96;

// A length in design pixels at the given DPI, rounded as MulDiv rounds (half away from zero).
inline int scaleToDpi(int designPixels, int dpi) {
    return MulDiv(designPixels, dpi, kDesignDpi);
}

// The DPI of the monitor a window stands on, as a per-monitor aware program sees it. Windows 8.1
// answers for the window's monitor, Windows 10 (1607) for the window itself; before 8.1 the system
// DPI is every window's.
int dpiOfWindow(HWND window);

// The DPI of the primary monitor, for a window that is about to be created there. Before
// Windows 8.1 the system DPI is every monitor's.
int dpiOfPrimaryMonitor();

// The DPI the system's stock objects (the default GUI font among them) and GetSystemMetrics were
// made for.
int systemDpi();

// A system metric (an edge, an icon size) as a window at the given DPI has it.
int systemMetricForDpi(int index, int dpi);

}  // namespace platform
