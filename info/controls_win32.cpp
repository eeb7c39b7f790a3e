#include "info/controls_win32.h"

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "info/gradient.h"
#include "platform/gui_font_win32.h"
#include "platform/handles_win32.h"
#include "platform/messages_win32.h"

namespace info {
namespace {

constexpr wchar_t kTransLabelClass[] = L"InfoTransLabel";
constexpr wchar_t kLabelClass[] = L"InfoLabel";
constexpr wchar_t kGroupBoxClass[] = L"InfoGroupBox";

// Where a group box's caption starts when it is left-aligned, as the system's own group boxes do.
constexpr int kCaptionIndent = 7;

// The arrow is the controls' own pointer, unless a control has one of its own.
const platform::WindowClass& windowClassOf(ControlKind kind) {
    static const platform::WindowClass transLabel{.name = kTransLabelClass};
    static const platform::WindowClass label{.name = kLabelClass};
    static const platform::WindowClass groupBox{.name = kGroupBoxClass};
    switch (kind) {
        case ControlKind::Label:
            return label;
        case ControlKind::GroupBox:
            return groupBox;
        case ControlKind::TransLabel:
            break;
    }
    return transLabel;
}

// The origin of a child window in its parent's client area.
POINT originInParent(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    POINT origin{r.left, r.top};
    ScreenToClient(GetParent(window), &origin);
    return origin;
}

class Control final : public platform::Window {
public:
    static HWND create(const ControlSettings& settings, Place place, HWND parent, int id);

private:
    explicit Control(const ControlSettings& settings);

    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override;
    LRESULT onCreate();
    LRESULT onDpiChanged();
    LRESULT onSetCursor(WPARAM wp, LPARAM lp);
    LRESULT onSetText(WPARAM wp, LPARAM lp);
    LRESULT onLeftButtonDown();

    void makeFont();
    // Covers every pixel, so nothing erases first.
    void paint(HDC dc) override;
    void paintTransLabel(HDC dc);
    void paintLabel(HDC dc);
    void paintGroupBox(HDC dc);
    void paintBeneath(HDC dc);
    void drawText(HDC dc, RECT area);

    ControlSettings settings_;
    std::wstring text_;
    platform::FontHandle ownFont_;
    platform::GuiFont guiFont_;
    HFONT font_;       // borrowed from ownFont_ or guiFont_
    HCURSOR pointer_;  // a shared system cursor, never destroyed; nullptr for the class's own
};

Control::Control(const ControlSettings& settings)
    : settings_(settings),
      text_(settings.text ? settings.text : L""),
      font_(guiFont_.get()),
      pointer_(settings.pointer ? LoadCursorW(nullptr, settings.pointer) : nullptr) {}

HWND Control::create(const ControlSettings& settings, Place place, HWND parent, int id) {
    // Clipping siblings keeps a group box from painting over the labels that lie above it; the
    // labels paint what lies beneath them themselves.
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    // The system's dialog frame is the raised border of a label.
    const DWORD exStyle = settings.kind == ControlKind::Label ? WS_EX_DLGMODALFRAME : 0;
    const wchar_t* text = settings.text ? settings.text : L"";
    HWND hwnd = createOwned(
        std::unique_ptr<Window>(new Control(settings)), windowClassOf(settings.kind),
        {.exStyle = exStyle, .title = text, .style = style, .place = place, .parent = parent, .id = id});
    if (!hwnd) return nullptr;
    SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    InvalidateRect(hwnd, nullptr, FALSE);
    return hwnd;
}

LRESULT Control::onCreate() {
    makeFont();
    return 0;
}

LRESULT Control::onDpiChanged() {
    makeFont();
    InvalidateRect(hwnd(), nullptr, FALSE);
    return 0;
}

// The font of the control's scale; one the system refuses leaves the default GUI font in its place.
// The font is only selected while painting, so the old one can go at once.
void Control::makeFont() {
    ownFont_.reset();
    guiFont_.makeFor(dpi());
    if (settings_.font) ownFont_ = platform::makeFont(scaled(*settings_.font));
    font_ = ownFont_ ? ownFont_.get() : guiFont_.get();
}

LRESULT Control::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
            return onCreate();
        case platform::messages::kDpiChanged:
            return onDpiChanged();
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(font_);
        case WM_SETCURSOR:
            return onSetCursor(wp, lp);
        case WM_SETTEXT:
            return onSetText(wp, lp);
        case WM_LBUTTONDOWN:
            return onLeftButtonDown();
    }
    return defaultHandling(msg, wp, lp);
}

LRESULT Control::onSetCursor(WPARAM wp, LPARAM lp) {
    if (pointer_ && LOWORD(lp) == HTCLIENT) {
        SetCursor(pointer_);
        return TRUE;
    }
    return defaultHandling(WM_SETCURSOR, wp, lp);
}

LRESULT Control::onSetText(WPARAM wp, LPARAM lp) {
    const LRESULT result = defaultHandling(WM_SETTEXT, wp, lp);
    const auto* text = reinterpret_cast<const wchar_t*>(lp);
    text_ = text ? text : L"";
    InvalidateRect(hwnd(), nullptr, FALSE);
    return result;
}

LRESULT Control::onLeftButtonDown() {
    // The handler may open a modal window and run its event loop; nothing here is touched after it.
    if (settings_.onLeftPress) settings_.onLeftPress();
    return 0;
}

void Control::paint(HDC dc) {
    const platform::SavedDC saved(dc);
    SelectObject(dc, font_);
    switch (settings_.kind) {
        case ControlKind::TransLabel:
            paintTransLabel(dc);
            break;
        case ControlKind::Label:
            paintLabel(dc);
            break;
        case ControlKind::GroupBox:
            paintGroupBox(dc);
            break;
    }
}

void Control::paintTransLabel(HDC dc) {
    paintBeneath(dc);
    RECT client;
    GetClientRect(hwnd(), &client);
    drawText(dc, client);
}

// A label without a background of its own: its parent's painting and that of every sibling beneath
// it, bottom first, at their places relative to the label. Painting the whole picture each time
// leaves no trace of earlier text, whatever part of the label is repainted.
void Control::paintBeneath(HDC dc) {
    HWND parent = GetParent(hwnd());
    const POINT origin = originInParent(hwnd());

    {
        const platform::SavedDC saved(dc);
        SetViewportOrgEx(dc, -origin.x, -origin.y, nullptr);
        SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    }

    RECT mine;
    GetWindowRect(hwnd(), &mine);
    std::vector<HWND> beneath;
    for (HWND sibling = GetWindow(hwnd(), GW_HWNDNEXT); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        RECT theirs, overlap;
        GetWindowRect(sibling, &theirs);
        if (IsWindowVisible(sibling) && IntersectRect(&overlap, &mine, &theirs)) beneath.push_back(sibling);
    }
    for (auto it = beneath.rbegin(); it != beneath.rend(); ++it) {
        const POINT theirs = originInParent(*it);
        RECT size;
        GetWindowRect(*it, &size);
        const platform::SavedDC saved(dc);
        SetViewportOrgEx(dc, theirs.x - origin.x, theirs.y - origin.y, nullptr);
        IntersectClipRect(dc, 0, 0, size.right - size.left, size.bottom - size.top);
        SendMessageW(*it, WM_PRINT, reinterpret_cast<WPARAM>(dc),
                     PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
    }
}

// The client area lies inside the raised frame, and the three colours run through it. The DC brush
// takes each row's colour, so painting creates no brush.
void Control::paintLabel(HDC dc) {
    RECT client;
    GetClientRect(hwnd(), &client);
    const int height = client.bottom;
    auto* rowBrush = static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
    for (int y = 0; y < height; ++y) {
        SetDCBrushColor(dc, gradientRowColour(y, height));
        const RECT row{0, y, client.right, y + 1};
        FillRect(dc, &row, rowBrush);
    }
    drawText(dc, client);
}

void Control::paintGroupBox(HDC dc) {
    RECT client;
    GetClientRect(hwnd(), &client);
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &client, face);

    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    RECT frame = client;
    frame.top += metrics.tmHeight / 2 - scaled(1);  // the frame's top line runs through the caption's middle
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);

    if (text_.empty()) return;
    SIZE extent;
    GetTextExtentPoint32W(dc, text_.c_str(), static_cast<int>(text_.size()), &extent);
    const int left =
        settings_.alignment == Alignment::Centre ? (client.right - extent.cx) / 2 : scaled(kCaptionIndent);
    const RECT caption{left, 0, left + extent.cx, metrics.tmHeight};
    FillRect(dc, &caption, face);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings_.colour);
    RECT textArea = caption;
    DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &textArea,
              DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
}

void Control::drawText(HDC dc, RECT area) {
    if (text_.empty()) return;
    UINT format = DT_NOPREFIX | (settings_.alignment == Alignment::Centre ? DT_CENTER : DT_LEFT);
    format |= settings_.wordWrap ? DT_WORDBREAK | DT_TOP : DT_SINGLELINE | DT_VCENTER;
    SetBkMode(dc, TRANSPARENT);
    auto drawAt = [&](COLORREF colour, int dx, int dy) {
        RECT r = area;
        OffsetRect(&r, dx, dy);
        SetTextColor(dc, colour);
        DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &r, format);
    };
    switch (settings_.effect) {
        case TextEffect::None:
            drawAt(settings_.colour, 0, 0);
            break;
        case TextEffect::WhiteOffset:
            drawAt(kWhiteText, scaled(1), scaled(1));
            drawAt(settings_.colour, 0, 0);
            break;
        case TextEffect::TextOffset:
            drawAt(kWhiteText, 0, 0);
            drawAt(settings_.colour, scaled(1), scaled(1));
            break;
    }
}

}  // namespace

HWND createControl(const ControlSettings& settings, Place place, HWND parent, int id) {
    return Control::create(settings, place, parent, id);
}

}  // namespace info
