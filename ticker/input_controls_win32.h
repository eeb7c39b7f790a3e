#pragma once
// The behaviour of the ticker's standard controls, each subclassing its control once and running
// before the control itself processes the input. Each answers for its own colours and clicks, which
// the ticker window hands back to it:
//   PressableBox  an edit box that tells the program of a left-button press (编辑框1);
//   NumericBox    a warning-price box: pressable, numbers only, tidied when it loses the focus;
//   AlarmCheck    the alarm check box, whose right-button release ends the program at once;
//   StartButton   the Start button (按钮1), which tells the program of a click.

#include <windows.h>

#include <functional>
#include <optional>

#include "platform/handles_win32.h"
#include "platform/window_win32.h"

namespace ticker {

struct ControlColours {
    COLORREF text;
    COLORREF background;
};

// A control in colours of its own, or in the system's when it has none.
class ColouredControl : public platform::ControlBehaviour {
public:
    explicit ColouredControl(std::optional<ControlColours> colours);

    std::optional<LRESULT> reflected(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    std::optional<ControlColours> colours_;
    platform::BrushHandle background_;  // made once, with the behaviour, and gone with the control
};

class PressableBox : public ColouredControl {
public:
    PressableBox(std::optional<ControlColours> colours, std::function<void()> onPress)
        : ColouredControl(colours), onPress_(std::move(onPress)) {}

protected:
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    LRESULT onLeftButtonDown(WPARAM wp, LPARAM lp);

    std::function<void()> onPress_;
};

class NumericBox final : public PressableBox {
public:
    using PressableBox::PressableBox;

private:
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override;
    LRESULT onChar(WPARAM wp, LPARAM lp);
    LRESULT onKillFocus(WPARAM wp, LPARAM lp);
};

class AlarmCheck final : public ColouredControl {
public:
    using ColouredControl::ColouredControl;

private:
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override;
};

class StartButton final : public platform::ControlBehaviour {
public:
    explicit StartButton(std::function<void()> onClick) : onClick_(std::move(onClick)) {}

    std::optional<LRESULT> reflected(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    std::function<void()> onClick_;
};

}  // namespace ticker
