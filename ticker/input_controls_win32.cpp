#include "ticker/input_controls_win32.h"

#include <string>

#include "platform/gbk_text_win32.h"
#include "platform/program_win32.h"
#include "ticker/numeric_box.h"

namespace ticker {
namespace {

bool isColourMessage(UINT msg) {
    return msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN;
}

}  // namespace

ColouredControl::ColouredControl(std::optional<ControlColours> colours)
    : colours_(colours), background_(colours ? platform::makeSolidBrush(colours->background) : nullptr) {}

// A check box asks with WM_CTLCOLORSTATIC, an edit box with WM_CTLCOLOREDIT.
std::optional<LRESULT> ColouredControl::reflected(UINT msg, WPARAM wp, LPARAM) {
    if (!colours_ || !isColourMessage(msg)) return std::nullopt;
    const HDC dc = reinterpret_cast<HDC>(wp);
    SetTextColor(dc, colours_->text);
    SetBkColor(dc, colours_->background);
    return reinterpret_cast<LRESULT>(background_.get());
}

LRESULT PressableBox::handle(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_LBUTTONDOWN) return onLeftButtonDown(wp, lp);
    return original(msg, wp, lp);
}

// The program may close the window from the press (it ends while watching), and this object goes
// with its control: nothing of it is touched once the control has gone.
LRESULT PressableBox::onLeftButtonDown(WPARAM wp, LPARAM lp) {
    const HWND box = hwnd();
    const std::function<void()> onPress = onPress_;
    if (onPress) onPress();
    if (!IsWindow(box)) return 0;
    return original(WM_LBUTTONDOWN, wp, lp);
}

LRESULT NumericBox::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CHAR:
            return onChar(wp, lp);
        case WM_KILLFOCUS:
            return onKillFocus(wp, lp);
    }
    return PressableBox::handle(msg, wp, lp);
}

LRESULT NumericBox::onChar(WPARAM wp, LPARAM lp) {
    if (!numericBoxAccepts(static_cast<unsigned>(wp))) return 0;
    return original(WM_CHAR, wp, lp);
}

LRESULT NumericBox::onKillFocus(WPARAM wp, LPARAM lp) {
    const LRESULT result = original(WM_KILLFOCUS, wp, lp);
    const auto tidy = numericBoxTextOnFocusLoss(platform::wideToGbk(platform::windowText(hwnd())));
    if (!tidy) return result;
    DWORD selectionStart = 0;
    SendMessageW(hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart), 0);
    SetWindowTextW(hwnd(), platform::gbkToWide(*tidy).c_str());
    SendMessageW(hwnd(), EM_SETSEL, selectionStart, selectionStart);
    return result;
}

LRESULT AlarmCheck::handle(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_RBUTTONUP) platform::program::endNow(0);
    return original(msg, wp, lp);
}

// The click may run an event loop (the message box of a refused Start), in which the window, and this
// object with its control, may go: nothing of it is touched after the click.
std::optional<LRESULT> StartButton::reflected(UINT msg, WPARAM wp, LPARAM) {
    if (msg != WM_COMMAND || HIWORD(wp) != BN_CLICKED) return std::nullopt;
    const std::function<void()> onClick = onClick_;
    if (onClick) onClick();
    return 0;
}

}  // namespace ticker
