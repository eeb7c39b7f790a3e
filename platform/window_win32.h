#pragma once
// The one shape of every window and custom control of the program.
//
// A Window object is bound to its window at WM_NCCREATE, so that every message from then on,
// WM_CREATE included, reaches its handle(); it is let go at WM_NCDESTROY. Fonts, brushes and child
// controls are made in the WM_CREATE handler and freed with the object. An object made with
// createOwned() belongs to its window and is deleted after the window's last message.
//
// The base answers what every window would repeat: WM_PAINT and WM_PRINTCLIENT go to the window's
// one paint(), WM_ERASEBKGND erases with the window's background() if it has one, and a child
// control's WM_COMMAND and WM_CTLCOLOR* go back to the control's own behaviour (message
// reflection), so that no parent compares control ids to learn whose they are.
//
// A ControlBehaviour gives a standard control (an edit box, a button) behaviour of its own: it
// subclasses the control once and sees each message before the control does.
//
// This file and window_win32.cpp are the only places that register window classes and bind objects
// to windows.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

namespace platform {

// Each class is registered once, when its first window is created.
struct WindowClass {
    const wchar_t* name;
    UINT style = 0;
    LPCWSTR cursor = IDC_ARROW;  // a system cursor
};

// Left, top, width and height in pixels: of the screen for a top-level window, of the parent's
// client area for a child.
struct Place {
    int x, y, width, height;
};

struct Creation {
    DWORD exStyle = 0;
    const wchar_t* title = L"";
    DWORD style = 0;
    Place place{};          // as the window is to be made, already scaled
    HWND parent = nullptr;  // the parent of a child, the owner of a top-level window
    int id = 0;             // a child's control id
};

class Window {
public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    // A window still open when its object goes is let go first, then destroyed.
    virtual ~Window();

    HWND hwnd() const { return hwnd_; }

    // Every place, size and font height of this window and of the controls it creates passes
    // through here, from its design at 96 DPI to the DPI of the window's monitor. Before the
    // window exists that is the primary monitor, where the program's windows open. At 96 DPI it
    // changes nothing.
    int scaled(int pixels) const;
    Place scaled(Place place) const;
    LOGFONTW scaled(LOGFONTW font) const;
    int dpi() const;

    // The object bound to a window of this process made through this base, or nullptr.
    static Window* boundTo(HWND hwnd);

protected:
    Window() = default;

    // Creates the window with this object bound to it; nullptr when the window system refuses or the
    // window's WM_NCCREATE or WM_CREATE handler fails.
    HWND create(const WindowClass& windowClass, const Creation& creation);

    // As create(), for an object that then belongs to its window. The object is gone when the
    // window is, and also when nullptr is returned.
    static HWND createOwned(std::unique_ptr<Window> object, const WindowClass& windowClass,
                            const Creation& creation);

    // One short handler per message; what a window does not handle goes to defaultHandling().
    // WM_DPICHANGED, and messages::kDpiChanged for a control, reach it with dpi() already new.
    // The paint messages and a child's reflected messages do not come here.
    virtual LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) = 0;
    LRESULT defaultHandling(UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd_, msg, wp, lp); }

    // The window's one paint path: for WM_PAINT between BeginPaint and EndPaint, for WM_PRINTCLIENT
    // on the DC that comes with it. By default it paints nothing.
    virtual void paint(HDC) {}
    // What the window says once about its background: the brush that erases it before paint()
    // (WM_ERASEBKGND, and WM_PRINTCLIENT when asked to erase), or nullptr when nothing erases,
    // because paint() covers every pixel or because what lies beneath is to show through.
    virtual HBRUSH background() const { return nullptr; }

    // After a DPI change: the window takes the place the system suggests for the new scale, without
    // changing its place in the z-order (a topmost window stays in the band) or the activation.
    void takeSuggestedPlace(const RECT& suggested);
    // Tells one of this window's controls made through this base of the new DPI.
    void passDpiTo(HWND control) const;

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void bind(HWND hwnd);
    void letGo();
    LRESULT dispatch(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT onPaint();
    LRESULT onPrintClient(HDC dc, LPARAM what);
    LRESULT onEraseBackground(HDC dc);

    HWND hwnd_ = nullptr;  // owned, unless the window owns this object (createOwned)
    int dpi_ = 0;          // 0 until the window exists
    bool ownedByWindow_ = false;
    // Set while createOwned() waits to learn whether the window took the object.
    bool* boundSignal_ = nullptr;
};

class ControlBehaviour {
public:
    virtual ~ControlBehaviour() = default;
    ControlBehaviour(const ControlBehaviour&) = delete;
    ControlBehaviour& operator=(const ControlBehaviour&) = delete;

    // Subclasses the control; the behaviour then belongs to it and goes when it is destroyed. A
    // control has one behaviour: false, and the behaviour is gone, when it already has one.
    static bool attach(HWND control, std::unique_ptr<ControlBehaviour> behaviour);
    // The behaviour of a control of this process, or nullptr.
    static ControlBehaviour* of(HWND control);

    // What the control's parent had of it: WM_COMMAND with the control's notification, or a
    // WM_CTLCOLOR* message asking for its colours. The parent's window base hands it back here;
    // nothing means the parent handles it as it would without the behaviour.
    virtual std::optional<LRESULT> reflected(UINT, WPARAM, LPARAM) { return std::nullopt; }

protected:
    ControlBehaviour() = default;

    HWND hwnd() const { return hwnd_; }
    // Each message the behaviour does not stop goes on to the control's own procedure here.
    virtual LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) { return original(msg, wp, lp); }
    LRESULT original(UINT msg, WPARAM wp, LPARAM lp) {
        return CallWindowProcW(original_, hwnd_, msg, wp, lp);
    }

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    HWND hwnd_ = nullptr;  // the control, which owns this behaviour
    WNDPROC original_ = nullptr;
};

// The text of a window or control, whole, however long.
std::wstring windowText(HWND window);

}  // namespace platform
