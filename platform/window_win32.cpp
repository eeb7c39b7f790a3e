#include "platform/window_win32.h"

#include <cwchar>
#include <string>
#include <vector>

#include "platform/dpi_win32.h"
#include "platform/messages_win32.h"

namespace platform {
namespace {

void registerOnce(const WindowClass& windowClass, WNDPROC procedure) {
    static std::vector<std::wstring> registered;
    for (const std::wstring& name : registered)
        if (name == windowClass.name) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = windowClass.style;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, windowClass.cursor);
    wc.lpszClassName = windowClass.name;
    if (RegisterClassExW(&wc)) registered.emplace_back(windowClass.name);
}

bool belongsToThisProcess(HWND hwnd) {
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    return process == GetCurrentProcessId();
}

// The object a window of this process keeps in its user data, when the window runs `procedure`: what
// another procedure keeps there is not ours to read.
template <class Object>
Object* objectOf(HWND hwnd, WNDPROC procedure) {
    if (!hwnd || !belongsToThisProcess(hwnd)) return nullptr;
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) != procedure) return nullptr;
    return reinterpret_cast<Object*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// The messages a standard control sends its parent about itself, with its handle in lParam.
bool isReflected(UINT msg) {
    switch (msg) {
        case WM_COMMAND:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            return true;
    }
    return false;
}

// The paint DC of a WM_PAINT, from BeginPaint to EndPaint.
class PaintDC {
public:
    explicit PaintDC(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
    ~PaintDC() { EndPaint(window_, &paint_); }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;

    HDC get() const { return dc_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

}  // namespace

Window::~Window() {
    if (!hwnd_) return;
    // The derived object is already gone: the window's last messages must not reach it.
    HWND hwnd = hwnd_;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    hwnd_ = nullptr;
    DestroyWindow(hwnd);
}

int Window::dpi() const {
    return dpi_ > 0 ? dpi_ : dpiOfPrimaryMonitor();
}

int Window::scaled(int pixels) const {
    return scaleToDpi(pixels, dpi());
}

Place Window::scaled(Place place) const {
    return {scaled(place.x), scaled(place.y), scaled(place.width), scaled(place.height)};
}

LOGFONTW Window::scaled(LOGFONTW font) const {
    font.lfHeight = scaled(font.lfHeight);
    return font;
}

Window* Window::boundTo(HWND hwnd) {
    return objectOf<Window>(hwnd, &Window::procedure);
}

HWND Window::create(const WindowClass& windowClass, const Creation& c) {
    registerOnce(windowClass, &Window::procedure);
    return CreateWindowExW(c.exStyle, windowClass.name, c.title, c.style, c.place.x, c.place.y, c.place.width,
                           c.place.height, c.parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)),
                           GetModuleHandleW(nullptr), this);
}

HWND Window::createOwned(std::unique_ptr<Window> object, const WindowClass& windowClass,
                         const Creation& creation) {
    bool bound = false;
    object->ownedByWindow_ = true;
    object->boundSignal_ = &bound;
    Window* raw = object.get();
    const HWND hwnd = raw->create(windowClass, creation);
    // Once bound, the window deletes the object after its last message, which may already have
    // come if creation failed half-way; before that, the object is still ours to delete.
    if (bound) object.release();
    return hwnd;
}

void Window::takeSuggestedPlace(const RECT& r) {
    SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::passDpiTo(HWND control) const {
    if (boundTo(control)) SendMessageW(control, messages::kDpiChanged, static_cast<WPARAM>(dpi()), 0);
}

// A control takes its parent's DPI; a top-level window, that of the monitor it was made on.
void Window::bind(HWND hwnd) {
    hwnd_ = hwnd;
    dpi_ = dpiOfWindow(hwnd);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (boundSignal_) *boundSignal_ = true;
    boundSignal_ = nullptr;
}

void Window::letGo() {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    hwnd_ = nullptr;
    if (ownedByWindow_) delete this;
}

LRESULT CALLBACK Window::procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams)->bind(hwnd);
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    // Both axes scale alike on every monitor; the vertical one is taken.
    if (msg == WM_DPICHANGED && HIWORD(wp) > 0) self->dpi_ = HIWORD(wp);
    if (msg == messages::kDpiChanged && wp > 0) self->dpi_ = static_cast<int>(wp);
    const LRESULT result = self->dispatch(msg, wp, lp);
    if (msg == WM_NCDESTROY) self->letGo();
    return result;
}

LRESULT Window::dispatch(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT:
            return onPaint();
        case WM_PRINTCLIENT:
            return onPrintClient(reinterpret_cast<HDC>(wp), lp);
        case WM_ERASEBKGND:
            return onEraseBackground(reinterpret_cast<HDC>(wp));
    }
    // A menu's or an accelerator's WM_COMMAND has no control in lParam, and stays with the window.
    if (isReflected(msg) && lp) {
        if (ControlBehaviour* child = ControlBehaviour::of(reinterpret_cast<HWND>(lp))) {
            if (const std::optional<LRESULT> result = child->reflected(msg, wp, lp)) return *result;
        }
    }
    return handle(msg, wp, lp);
}

LRESULT Window::onPaint() {
    const PaintDC dc(hwnd_);
    paint(dc.get());
    return 0;
}

LRESULT Window::onPrintClient(HDC dc, LPARAM what) {
    if (what & PRF_ERASEBKGND) onEraseBackground(dc);
    paint(dc);
    return 0;
}

// Nothing is left for the system to erase either way: a window without a background covers every
// pixel itself, or lets what lies beneath show.
LRESULT Window::onEraseBackground(HDC dc) {
    if (const HBRUSH brush = background()) {
        RECT client;
        GetClientRect(hwnd_, &client);
        FillRect(dc, &client, brush);
    }
    return 1;
}

std::wstring windowText(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool ControlBehaviour::attach(HWND control, std::unique_ptr<ControlBehaviour> behaviour) {
    // A second subclassing would chain the procedure to itself, with one object for both.
    if (!control || !behaviour || of(control)) return false;
    ControlBehaviour* self = behaviour.release();
    self->hwnd_ = control;
    SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    // Plain subclassing: the common controls' helpers for it would load a library that costs the
    // process more than a megabyte for three calls.
    self->original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlBehaviour::procedure)));
    return true;
}

ControlBehaviour* ControlBehaviour::of(HWND control) {
    return objectOf<ControlBehaviour>(control, &ControlBehaviour::procedure);
}

LRESULT CALLBACK ControlBehaviour::procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<ControlBehaviour*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    if (msg != WM_NCDESTROY) return self->handle(msg, wp, lp);
    const WNDPROC original = self->original_;
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    delete self;
    return CallWindowProcW(original, hwnd, msg, wp, lp);
}

}  // namespace platform
