#pragma once
// A label that draws its glyphs only: no background of its own, so whatever lies beneath it
// (on the ticker, the key colour and so the desktop) shows between the strokes. It never erases.

#include <windows.h>

#include <string>

#include "platform/window_win32.h"

namespace ticker {

class TransLabel final : public platform::Window {
public:
    // Creates the label as a child window, disabled so that the mouse goes to what lies beneath;
    // it belongs to its window. The font is not owned: the parent keeps it while the label lives,
    // and hands it another with WM_SETFONT.
    static HWND create(const platform::Creation& creation, HFONT font, COLORREF colour);
    // The label object of a window, or nullptr when the window is not one.
    static TransLabel* of(HWND hwnd);

    // Each change repaints what lies under the label first, so no trace of the old text remains.
    void setColour(COLORREF colour);

private:
    TransLabel(HFONT font, COLORREF colour) : colour_(colour), font_(font) {}

    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override;
    LRESULT onCreate(const CREATESTRUCTW& create);
    LRESULT onSetText(const wchar_t* text);
    LRESULT onGetText(WPARAM capacity, wchar_t* buffer) const;
    LRESULT onSetFont(HFONT font, bool redraw);

    void paint(HDC dc) override;
    void excludeOpaqueSiblingsAbove(HDC dc);
    void repaintWithWhatLiesUnder();
    bool overlapsAnotherLabel() const;

    std::wstring text_;
    COLORREF colour_;
    HFONT font_;  // borrowed: the parent owns it, and hands over another with WM_SETFONT
};

}  // namespace ticker
