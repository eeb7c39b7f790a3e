#include "ticker/trans_label_win32.h"

#include <algorithm>
#include <memory>

#include "platform/handles_win32.h"

namespace ticker {
namespace {

const platform::WindowClass kLabelClass{.name = L"TickerTransLabel"};

bool isTransLabel(HWND window) {
    return TransLabel::of(window) != nullptr;
}

}  // namespace

HWND TransLabel::create(const platform::Creation& creation, HFONT font, COLORREF colour) {
    return createOwned(std::unique_ptr<Window>(new TransLabel(font, colour)), kLabelClass, creation);
}

TransLabel* TransLabel::of(HWND hwnd) {
    return dynamic_cast<TransLabel*>(boundTo(hwnd));
}

LRESULT TransLabel::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
            return onCreate(*reinterpret_cast<const CREATESTRUCTW*>(lp));
        case WM_NCHITTEST:
            return HTTRANSPARENT;  // the window beneath takes the mouse: the ticker drags by its digits
        case WM_SETTEXT:
            return onSetText(reinterpret_cast<const wchar_t*>(lp));
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(text_.size());
        case WM_GETTEXT:
            return onGetText(wp, reinterpret_cast<wchar_t*>(lp));
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(font_);
        case WM_SETFONT:
            return onSetFont(reinterpret_cast<HFONT>(wp), LOWORD(lp) != 0);
    }
    return defaultHandling(msg, wp, lp);
}

LRESULT TransLabel::onCreate(const CREATESTRUCTW& create) {
    if (create.lpszName) text_ = create.lpszName;
    return 0;
}

// Every refresh writes all three labels; one that already shows the text is left alone, since each
// repaint of the layered window costs more than the whole quote request.
LRESULT TransLabel::onSetText(const wchar_t* text) {
    if (!text) text = L"";
    if (text_ == text) return TRUE;
    text_ = text;
    repaintWithWhatLiesUnder();
    return TRUE;
}

LRESULT TransLabel::onGetText(WPARAM capacity, wchar_t* buffer) const {
    if (capacity == 0 || !buffer) return 0;
    const size_t n = std::min(text_.size(), static_cast<size_t>(capacity) - 1);
    text_.copy(buffer, n);
    buffer[n] = L'\0';
    return static_cast<LRESULT>(n);
}

LRESULT TransLabel::onSetFont(HFONT font, bool redraw) {
    font_ = font;
    if (redraw) repaintWithWhatLiesUnder();
    return 0;
}

void TransLabel::paint(HDC dc) {
    if (text_.empty()) return;
    excludeOpaqueSiblingsAbove(dc);
    const platform::SelectedObject font(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour_);
    RECT client;
    GetClientRect(hwnd(), &client);
    DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &client,
              DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX);
}

// Opaque controls above the label in the z-order hide its glyphs (the alarm check box over the
// change label); labels above it do not, since they only draw glyphs themselves.
void TransLabel::excludeOpaqueSiblingsAbove(HDC dc) {
    RECT own;
    GetWindowRect(hwnd(), &own);
    for (HWND above = GetWindow(hwnd(), GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        if (!IsWindowVisible(above) || isTransLabel(above)) continue;
        RECT r;
        GetWindowRect(above, &r);
        OffsetRect(&r, -own.left, -own.top);
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
}

// What lies under the label repaints first (the parent's background and every control there),
// then the label, which is among the children the parent's repaint reaches. The repaint waits for
// the window thread's next look at its messages, so that a refresh's writes to several labels cost
// one repaint of the layered window rather than one each.
void TransLabel::repaintWithWhatLiesUnder() {
    HWND parent = GetParent(hwnd());
    RECT r;
    GetWindowRect(hwnd(), &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    RedrawWindow(parent, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Whether another label's rectangle meets this one's: then their glyphs may cross, and only a
// repaint from beneath puts them back in the right order.
bool TransLabel::overlapsAnotherLabel() const {
    RECT own;
    GetWindowRect(hwnd(), &own);
    for (HWND other = GetWindow(GetParent(hwnd()), GW_CHILD); other; other = GetWindow(other, GW_HWNDNEXT)) {
        RECT r, common;
        if (other == hwnd() || !isTransLabel(other) || !IsWindowVisible(other)) continue;
        GetWindowRect(other, &r);
        if (IntersectRect(&common, &own, &r)) return true;
    }
    return false;
}

void TransLabel::setColour(COLORREF colour) {
    if (colour_ == colour) return;
    colour_ = colour;
    // The labels' fonts draw without antialiasing, so the same text in a new colour covers exactly
    // the pixels of the old glyphs: the label alone repaints, which halves the cost of a flash.
    if (!text_.empty() && !overlapsAnotherLabel()) {
        InvalidateRect(hwnd(), nullptr, FALSE);
        return;
    }
    repaintWithWhatLiesUnder();
}

}  // namespace ticker
