#pragma once
// The control kinds of the information windows. Each is a child window of its own class that
// paints itself completely, so the text colours, effects and captions look the same with or without
// visual themes:
//   InfoTransLabel  text with no background of its own: what lies beneath shows around the glyphs;
//   InfoLabel       text on a top-to-bottom three-colour background inside a raised frame;
//   InfoGroupBox    an etched frame with a coloured caption on the button-face colour.

#include <windows.h>

#include <optional>

#include "platform/font_record_win32.h"
#include "platform/window_win32.h"

namespace info {

enum class ControlKind { TransLabel, Label, GroupBox };

// What each control of the information windows is for: the windows and the tests find a control by
// its role. The designer's names (透明标签1, 分组框1, ...) stand only beside the texts in each
// window's table.
enum class ControlRole {
    Greeting,           // the help window
    UsageLink,          // opens the usage window
    AboutLink,          // opens the about window
    IntroductionGroup,  // the usage window
    Introduction,
    InstructionsGroup,
    Instructions,
    FactsGroup,  // the about window
    Facts,
    ContactGroup,
    Contact,
};

// white-offset: a white copy 1 pixel right and down, the text in its colour on top at its place;
// text-offset: a white copy at the place, the text in its colour 1 pixel right and down.
enum class TextEffect { None, WhiteOffset, TextOffset };

enum class Alignment { Left, Centre };

// Left, top, width and height in pixels of the parent's client area, at 96 DPI.
using platform::Place;

struct ControlSettings {
    ControlRole role;
    ControlKind kind = ControlKind::TransLabel;
    // A control earlier in the same window; none: the window itself.
    std::optional<ControlRole> parent = std::nullopt;
    Place place{};
    const wchar_t* text = L"";
    std::optional<LOGFONTW> font = std::nullopt;  // none: the system's default GUI font
    COLORREF colour = RGB(0, 0, 0);               // of the text, or of a group box's caption
    Alignment alignment = Alignment::Left;
    bool wordWrap = false;  // wrapped text starts at the top; a single line is centred vertically
    TextEffect effect = TextEffect::None;
    LPCWSTR pointer = nullptr;        // a system cursor, or nullptr for the window's own
    void (*onLeftPress)() = nullptr;  // runs when the left button is pressed on the control
};

using platform::gb2312Font;

// Creates the control as a visible child of parent at a place already scaled by the window, at the
// bottom of its siblings' z-order, so that controls created in a window's table order stack from the
// top down. The control makes its font itself, through its own scale. nullptr on failure.
HWND createControl(const ControlSettings& settings, Place place, HWND parent, int id);

inline constexpr COLORREF kWhiteText = RGB(255, 255, 255);

// The kinds as the information windows use them: each takes the settings a window gives it by name
// and adds what every control of its kind has.

// Left-aligned, word-wrapped text in the white-offset effect.
inline ControlSettings transLabel(ControlSettings settings) {
    settings.kind = ControlKind::TransLabel;
    settings.alignment = Alignment::Left;
    settings.wordWrap = true;
    settings.effect = TextEffect::WhiteOffset;
    return settings;
}

// One line centred both ways in the text-offset effect, with the hand over it.
inline ControlSettings linkLabel(ControlSettings settings) {
    settings.kind = ControlKind::Label;
    settings.alignment = Alignment::Centre;
    settings.wordWrap = false;
    settings.effect = TextEffect::TextOffset;
    settings.pointer = IDC_HAND;
    return settings;
}

// A frame with its caption (text) in plain colour; the caption's alignment is the window's to give.
inline ControlSettings groupBox(ControlSettings settings) {
    settings.kind = ControlKind::GroupBox;
    settings.wordWrap = false;
    settings.effect = TextEffect::None;
    return settings;
}

}  // namespace info
