#pragma once
// A stand-in for the Wine check, linked into a test in place of the real one, so that the test
// decides which platform the program believes it runs on.

namespace wine_stand_in {

// What platform::runningUnderWine() answers; set it before the windows under test are opened.
extern bool runningUnderWine;

}  // namespace wine_stand_in
