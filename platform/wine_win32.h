#pragma once
// Whether this process runs under Wine rather than on Windows. The workarounds for faults that only
// Wine shows ask this, so that Windows never pays for them.

namespace platform {

// Decided once, on the first call: Wine's ntdll exports wine_get_version, and Windows' does not.
bool runningUnderWine();

}  // namespace platform
