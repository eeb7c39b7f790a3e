#include "platform/dpi_win32.h"

#include "platform/handles_win32.h"

namespace platform {
namespace {

// These functions are newer than the oldest Windows the program runs on, so they are looked up
// rather than linked: GetDpiForMonitor came with Windows 8.1, GetDpiForWindow and
// GetSystemMetricsForDpi with Windows 10 (1607).
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI: the scale the user chose for the monitor

template <class Fn>
Fn lookUp(const wchar_t* module, const char* name) {
    HMODULE loaded = GetModuleHandleW(module);
    if (!loaded) loaded = LoadLibraryExW(module, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return loaded ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(loaded, name))) : nullptr;
}

// 0 where the system cannot tell.
int dpiOfMonitor(HMONITOR monitor) {
    static const auto getDpiForMonitor = lookUp<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0, y = 0;
    if (!getDpiForMonitor || !monitor || FAILED(getDpiForMonitor(monitor, kEffectiveDpi, &x, &y))) return 0;
    return static_cast<int>(y);
}

}  // namespace

int systemDpi() {
    static const int dpi = [] {
        const WindowDC screen(nullptr);
        const int value = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : kDesignDpi;
        return value > 0 ? value : kDesignDpi;
    }();
    return dpi;
}

int dpiOfWindow(HWND window) {
    static const auto getDpiForWindow = lookUp<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
    if (!window) return systemDpi();
    int dpi = getDpiForWindow ? static_cast<int>(getDpiForWindow(window)) : 0;
    if (dpi <= 0) dpi = dpiOfMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
    return dpi > 0 ? dpi : systemDpi();
}

int dpiOfPrimaryMonitor() {
    const int dpi = dpiOfMonitor(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
    return dpi > 0 ? dpi : systemDpi();
}

// Before Windows 10 the metrics are the system DPI's, scaled here as the system scales them.
int systemMetricForDpi(int index, int dpi) {
    static const auto getSystemMetricsForDpi =
        lookUp<GetSystemMetricsForDpiFn>(L"user32.dll", "GetSystemMetricsForDpi");
    if (dpi == systemDpi()) return GetSystemMetrics(index);
    if (getSystemMetricsForDpi) return getSystemMetricsForDpi(index, static_cast<UINT>(dpi));
    return MulDiv(GetSystemMetrics(index), dpi, systemDpi());
}

}  // namespace platform
