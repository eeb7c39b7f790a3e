#pragma once
// The program's one set of handle owners: kernel objects, GDI objects, icons and hooks, each freed
// the one way its kind is freed when its owner goes. Beside them, guards for the state of a device context
// that lasts only while something is drawn or measured: a DC borrowed from a window, an object
// selected into a DC, a DC's settings saved and restored.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace platform {

// A kernel object (an event, a thread) whose failure value is null, as CreateEventW's is.
struct KernelHandleCloser {
    void operator()(HANDLE handle) const {
        if (handle) CloseHandle(handle);
    }
};

using UniqueHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, KernelHandleCloser>;

struct GdiObjectDeleter {
    void operator()(void* object) const {
        if (object) DeleteObject(static_cast<HGDIOBJ>(object));
    }
};

using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using BrushHandle = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;

struct IconDeleter {
    void operator()(HICON icon) const {
        if (icon) DestroyIcon(icon);
    }
};

using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

// A hook set on a thread's messages, removed when its owner goes.
struct HookRemover {
    void operator()(HHOOK hook) const {
        if (hook) UnhookWindowsHookEx(hook);
    }
};

using HookHandle = std::unique_ptr<std::remove_pointer_t<HHOOK>, HookRemover>;

inline BrushHandle makeSolidBrush(COLORREF colour) {
    return BrushHandle(CreateSolidBrush(colour));
}
inline FontHandle makeFont(const LOGFONTW& record) {
    return FontHandle(CreateFontIndirectW(&record));
}

// The DC of a window's client area, or of the screen for no window, until the guard goes.
class WindowDC {
public:
    explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDC() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    HDC get() const { return dc_; }  // null when the system has none to give

private:
    HWND window_;
    HDC dc_;
};

// An object selected into a DC until the guard goes; then the object it replaced is selected again,
// so the caller's object can be freed while the DC lives on.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), replaced_(SelectObject(dc, object)) {}
    ~SelectedObject() {
        if (replaced_ && replaced_ != HGDI_ERROR) SelectObject(dc_, replaced_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ replaced_;
};

// Every setting of a DC (selected objects, clipping, viewport origin, colours, modes) as it was when
// the guard was made, back again when it goes.
class SavedDC {
public:
    explicit SavedDC(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
    ~SavedDC() {
        if (saved_) RestoreDC(dc_, saved_);
    }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

private:
    HDC dc_;
    int saved_;
};

}  // namespace platform
