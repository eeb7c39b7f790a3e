// Holds a Wine session's desktop open for as long as the session lives; tools/wine-env starts it.
//
// Wine closes a desktop one second after the last program on it has ended (the wineserver's close
// timeout) and makes a new one for the next program. A program that started in the moment the old
// desktop was closing met it on its way out: its first CreateWindowEx failed without an error code,
// and the ticker ended with exit code 1 before its window showed, in one test run out of several
// where one program followed another. Windows keeps its desktop for the whole session. A desktop
// stays open while a thread of any program runs on it: this program's one thread does, shows
// nothing, and waits until the session ends it.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Asking for the desktop window puts this thread on the desktop, and starts the desktop if the
    // session has none yet.
    if (!GetDesktopWindow()) return 1;
    // Whoever started it waits for this line: from here on, the desktop stays.
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "on the desktop\n", 15, &written, nullptr);
    Sleep(INFINITE);
    return 0;
}
