/*
 * Makes platform::runningUnderWine() return whatever the test last stored in this flag.
 */
#include "tests/win32/support/wine_stand_in.h"

#include "platform/wine_win32.h"

namespace wine_stand_in {
// Starts false, so a test that never sets it runs as if not under Wine.
bool runningUnderWine = false;
}

namespace platform {
bool runningUnderWine() {
    return wine_stand_in::runningUnderWine;
}
}  // namespace platform
