/*
 * Detects Wine by looking up an export in ntdll that Wine provides, and caches the answer in a
 * function-local static.
 */
#include "platform/wine_win32.h"

#include <windows.h>

namespace platform {

bool runningUnderWine() {
    static const bool wine = [] {
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

}  // namespace platform
