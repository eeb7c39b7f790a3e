#pragma once
// What the help, usage and about windows have in common: a fixed-size, centred window with a title
// bar and a close button on the button-face colour, a table of controls, Esc to close, and the two
// ways of opening (not modal, or modal with an event loop of its own).

#include <windows.h>

#include <utility>
#include <vector>

#include "info/controls_win32.h"
#include "platform/handles_win32.h"
#include "platform/window_win32.h"

namespace info {

enum class InfoRole { Help, Usage, About };

struct WindowSettings {
    InfoRole role;
    const wchar_t* title = L"";
    int width = 0;  // outer size
    int height = 0;
    bool modal = false;  // modal windows have no taskbar button; the others have one
    int iconId = 0;      // a resource of the program, or 0 for the system's default application icon
    std::vector<ControlSettings> controls;  // from the top of the z-order down
};

class InfoWindow final : public platform::Window {
public:
    // Not modal: creates, shows and activates the window and returns it, or nullptr on failure.
    static HWND open(const WindowSettings& settings);
    // Modal: shows the window, disables the program's other windows and returns once it is closed.
    static void openModal(const WindowSettings& settings);

    static InfoWindow* from(HWND window);  // nullptr for any window not of this kind
    static HWND findOpen(InfoRole role);
    // The modal window that is open now, or nullptr.
    static HWND currentModal();

    // The window's control in that role; nullptr when it has none.
    HWND control(ControlRole role) const;

private:
    explicit InfoWindow(const WindowSettings& settings);

    static HWND create(const WindowSettings& settings);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override;

    LRESULT onCreate();
    LRESULT onActivate(WPARAM wp, LPARAM lp);
    LRESULT onPassActivation();
    LRESULT onPreTranslateKey(const MSG& msg);
    LRESULT onKeyDown(WPARAM wp, LPARAM lp);
    LRESULT onClose();
    LRESULT onDestroy();
    LRESULT onDpiChanged(const RECT& suggested);

    // The button-face colour over every pixel, so nothing erases first.
    void paint(HDC dc) override;
    bool createControls();
    void placeControls();
    void setIcons();
    void disableOtherWindows();
    void restoreOtherWindows();

    WindowSettings settings_;
    bool modalLoopRunning_ = false;
    std::vector<std::pair<ControlRole, HWND>> controls_;  // children: they go with the window
    std::vector<std::pair<HWND, bool>> disabledWindows_;  // not owned; and whether each was enabled before
    platform::IconHandle bigIcon_;
    platform::IconHandle smallIcon_;
};

}  // namespace info
