#pragma once
// The program as a whole: its open windows, its event loop and the ways it ends.
// Every top-level window of the program (ticker, help, usage, about) registers here; the program
// ends with exit code 0 when the last one has been destroyed, or at once through endNow().

#include <windows.h>

#include <functional>
#include <vector>

namespace platform::program {

// The never-shown tool window that owns the program's windows and keeps them off the taskbar.
HWND ownerWindow();
bool createOwnerWindow();

void windowOpened(HWND window);
void windowDestroyed(HWND window);  // the last one ends the event loop
std::vector<HWND> openWindows();

// Keeps a topmost window above every other window, where the window system would not do it alone
// (see program_win32.cpp); elsewhere a plain topmost window needs nothing more.
void keepOnTop(HWND window);

// Runs the event loop until the last window has been destroyed; returns the exit code.
int runEventLoop();

// Gets and dispatches one message; false when it was the request to end the loop (left queued).
bool dispatchOneMessage();

// Handles every queued message until the queue is empty or a request to end the loop is pending,
// which stays queued for the loop that owns it.
void processPendingEvents();

// Work that must run before the process exits, however it ends (the clip player stops and waits).
void addEndHook(std::function<void()> hook);
void runEndHooks();

// Ends the program at once with the given code, whatever windows are open.
[[noreturn]] void endNow(int exitCode);

}  // namespace platform::program
