#pragma once
// The behaviour of the ticker's standard controls, each subclassing its control once and running
// before the control itself processes the input:
//   PressableBox  an edit box that tells the program of a left-button press (编辑框1);
//   NumericBox    a warning-price box: pressable, numbers only, tidied when it loses the focus;
//   AlarmCheck    the alarm check box, whose right-button release ends the program at once.

#include <windows.h>

#include <functional>

#include "platform/window_win32.h"

namespace ticker {

class PressableBox : public platform::ControlBehaviour {
public:
    explicit PressableBox(std::function<void()> onPress) : onPress_(std::move(onPress)) {}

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

class AlarmCheck final : public platform::ControlBehaviour {
private:
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override;
};

}  // namespace ticker
