#pragma once
// The ticker window: a borderless, always-on-top 116 x 70 rectangle whose background is the key
// colour, so only the numbers, the check box and (while a stock is chosen) the inputs show.

#include <windows.h>

#include <string>

#include "platform/gui_font_win32.h"
#include "platform/handles_win32.h"
#include "platform/window_win32.h"
#include "ticker/ticker_events.h"
#include "ticker/ticker_view.h"
#include "ticker/timer_period.h"

namespace ticker {

class TickerWindow final : public platform::Window, public TickerView {
public:
    TickerWindow() = default;
    ~TickerWindow() override;

    // Creates and shows the window; false when the window system refuses (no display).
    // A second call activates the window that is already open.
    bool open();
    void setEvents(TickerEvents* events) { events_ = events; }

    // TickerView
    bool isOpen() const override { return hwnd() != nullptr; }
    std::string text(Control c) const override;
    std::string initialText(Control c) const override;
    void setText(Control c, const std::string& gbk) override;
    void setTextColour(Control c, Colour colour) override;
    void setVisible(Control c, bool visible) override;
    bool isChecked(Control c) const override;
    void setTimerPeriod(int milliseconds) override;
    void showMessage(Prompt prompt) override;
    void processPendingEvents() override;
    void sleep(int milliseconds) override;

private:
    static constexpr size_t kControlCount = 8;
    static constexpr size_t kFontCount = 3;

    // The fonts of one scale, the system's default GUI font among them.
    struct Fonts {
        platform::FontHandle own[kFontCount];
        platform::GuiFont gui;
    };

    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override;
    HBRUSH background() const override;
    LRESULT onCreate();
    LRESULT onLeftButtonDown();
    LRESULT onDoubleClick();
    LRESULT onRightButtonDown();
    LRESULT onRightButtonPressed();
    LRESULT onTimer(WPARAM timerId);
    LRESULT onActivate(WPARAM wp, LPARAM lp);
    LRESULT onSetFocus();
    LRESULT onDpiChanged(const RECT& suggested);
    LRESULT onPreTranslateKey(const MSG& msg);
    LRESULT onDestroy();
    LRESULT onNcDestroy();

    Fonts makeFonts() const;
    bool createControls();
    HWND createControl(size_t row, HWND below);
    void fitControl(size_t row);
    HFONT fontOf(size_t row) const;
    void giveBehaviour(size_t row, HWND control);
    void makeBackgroundSeeThrough();
    void moveFocus(bool backwards);
    HWND control(Control c) const;

    HWND controls_[kControlCount] = {};  // children: the window system destroys them with the window
    HWND lastFocus_ = nullptr;           // one of controls_, or nullptr
    TickerEvents* events_ = nullptr;     // not owned: the program binds itself and outlives the window
    TimerPeriod timer_;
    platform::BrushHandle background_;  // the key colour's, once the background is see-through
    Fonts fonts_;
};

}  // namespace ticker
