/*
 * Serves the default GUI font at a window's DPI: the stock font at the system DPI, and otherwise a
 * copy built from the stock font's record with its dimensions rescaled.
 */
#include "platform/gui_font_win32.h"

#include "platform/dpi_win32.h"

namespace platform {
namespace {

HFONT stockGuiFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace

void GuiFont::makeFor(int dpi) {
    if (dpi == systemDpi()) {
        scaled_.reset();
        return;
    }
    LOGFONTW record{};
    if (!GetObjectW(stockGuiFont(), sizeof record, &record)) {
        scaled_.reset();
        return;
    }
    // With a 96 DPI system, a height of -12 becomes -18 at 144 DPI.
    record.lfHeight = MulDiv(record.lfHeight, dpi, systemDpi());
    record.lfWidth = MulDiv(record.lfWidth, dpi, systemDpi());
    scaled_ = makeFont(record);
}

HFONT GuiFont::get() const {
    return scaled_ ? scaled_.get() : stockGuiFont();
}

}  // namespace platform
