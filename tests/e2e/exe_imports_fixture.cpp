// An exe that imports WinINet and winmm the ordinary way, loaded with it at start-up: the fault that
// the import test must see.
#include <windows.h>
#include <wininet.h>

int main() {
    HINTERNET session = InternetOpenA("fixture", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (session) InternetCloseHandle(session);
    return static_cast<int>(waveOutGetNumDevs());
}
