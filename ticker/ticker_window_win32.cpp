#include "ticker/ticker_window_win32.h"

#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/dpi_win32.h"
#include "platform/font_record_win32.h"
#include "platform/gbk_text_win32.h"
#include "platform/handles_win32.h"
#include "platform/messages_win32.h"
#include "platform/program_win32.h"
#include "platform/wine_win32.h"
#include "ticker/input_controls_win32.h"
#include "ticker/trans_label_win32.h"

namespace ticker {
namespace {

namespace program = platform::program;

const platform::WindowClass kTickerClass{.name = L"TickerWindow", .style = CS_DBLCLKS, .cursor = IDC_SIZEALL};
// Every pixel of exactly this colour lets the desktop through.
constexpr COLORREF kKeyColour = RGB(255, 23, 100);
constexpr BYTE kDesignAlpha = 200;
constexpr int kTickerWidth = 116;
constexpr int kTickerHeight = 70;
constexpr UINT_PTR kRefreshTimerId = 1;
// Posted by the window to itself once a right-button press has been handled.
constexpr UINT kRightButtonPressed = platform::messages::kTickerFirst + 1;
constexpr int kFirstControlId = 1001;

enum class Kind { TransLabel, EditBox, Button, CheckBox };
// The fonts the window makes, by their place in its font array, or the system's default GUI font.
enum FontUse : int { kDefaultGuiFont = -1, kPriceFont, kSmallLabelFont, kSmallEditFont };

struct ControlRow {
    Control id;
    Kind kind;
    platform::Place place;
    const wchar_t* text;
    bool tabStop;
    FontUse font;
    COLORREF textColour;                 // at start, for a label; else with the background below
    std::optional<COLORREF> background;  // none: the system's colours
};

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kPurple = RGB(128, 0, 128);
const std::optional<COLORREF> kOwnBackground = std::nullopt;

// Top to bottom in the z-order; the tab order runs the other way. The ids follow the rows, from
// kFirstControlId on.
// clang-format off
const ControlRow kControls[] = {
    // 选择框1
    {Control::AlarmCheck, Kind::CheckBox, {104, 2, 12, 10}, L"", true, kDefaultGuiFont, RGB(255, 0, 0), kPurple},
    // 透明标签1, 透明标签2, 透明标签3
    {Control::PriceLabel, Kind::TransLabel, {2, 4, 64, 20}, L"00.00", false, kPriceFont, kBlack, kOwnBackground},
    {Control::ChangeLabel, Kind::TransLabel, {69, -5, 42, 24}, L"00.00", false, kSmallLabelFont, kBlack, kOwnBackground},
    {Control::PercentLabel, Kind::TransLabel, {69, 11, 42, 24}, L"00.00%", false, kSmallLabelFont, kBlack, kOwnBackground},
    // 编辑框1, 编辑框2
    {Control::CodeBox, Kind::EditBox, {1, 29, 55, 20}, L"股票代码", true, kDefaultGuiFont, RGB(192, 192, 192), kWhite},
    {Control::LowerBox, Kind::EditBox, {1, 49, 55, 20}, L"下 限", false, kSmallEditFont, RGB(0, 128, 0), kWhite},
    // 按钮1
    {Control::StartButton, Kind::Button, {60, 30, 55, 19}, L"开始", true, kDefaultGuiFont, kBlack, kOwnBackground},
    // 编辑框3
    {Control::UpperBox, Kind::EditBox, {60, 49, 55, 20}, L"上 限", false, kSmallEditFont, RGB(255, 0, 0), kWhite},
};
// clang-format on

size_t rowOf(Control c) {
    for (size_t i = 0; i < std::size(kControls); ++i)
        if (kControls[i].id == c) return i;
    return 0;
}

bool modifierHeld() {
    return GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_MENU) < 0;
}

// The price digits come out in a bold 16-pixel Song face. Glyphs are drawn without antialiasing:
// a blended edge pixel is neither key colour nor text colour and would ring every digit in pink.
LOGFONTW priceFontRecord() {
    return platform::gb2312Font(-16, FW_BOLD, L"宋体", OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
                                NONANTIALIASED_QUALITY, VARIABLE_PITCH);
}

LOGFONTW smallFontRecord(BYTE quality) {
    return platform::gb2312Font(-14, FW_NORMAL, L"", 0, 0, quality);
}

DWORD styleOf(const ControlRow& row) {
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (row.tabStop ? WS_TABSTOP : 0);
    switch (row.kind) {
        case Kind::TransLabel:
            return WS_CHILD | WS_DISABLED;
        case Kind::EditBox:
            return style | WS_BORDER | ES_CENTER | ES_AUTOHSCROLL;
        case Kind::Button:
            return style | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | BS_MULTILINE;
        case Kind::CheckBox:
            return style | BS_AUTOCHECKBOX | BS_LEFT | BS_VCENTER;
    }
    return style;
}

// One Chinese glyph in the font a control draws with.
SIZE glyphSizeIn(HWND control) {
    const platform::WindowDC dc(control);
    const platform::SelectedObject font(dc.get(),
                                        reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE glyph{};
    GetTextExtentPoint32W(dc.get(), L"中", 1, &glyph);
    return glyph;
}

// A single-line box lower than one line of its font plus its edges is made that tall; the font and
// the edges are those of the box's scale.
int editHeightFor(HWND edit, int height, int dpi) {
    const int needed = glyphSizeIn(edit).cy + 2 * platform::systemMetricForDpi(SM_CYEDGE, dpi);
    return height < needed ? needed : height;
}

const wchar_t* promptText(Prompt prompt) {
    switch (prompt) {
        case Prompt::MissingCode:
            return L"请填写完整的股票代码！";
        case Prompt::MissingLower:
            return L"请设定价格下限预警！";
        case Prompt::MissingUpper:
            return L"请设定价格上限预警！";
    }
    return L"";
}

// Wine 8 ignores MB_TOPMOST: its message box came up without WS_EX_TOPMOST, below the topmost
// ticker in the z-order of the top-level windows, which only the X stacking hid. While one lives,
// the thread's hook puts the unowned dialog it activates, the message box, into the topmost band.
class UnderWineTopmostMessageBox {
public:
    UnderWineTopmostMessageBox() {
        if (platform::runningUnderWine())
            hook_.reset(SetWindowsHookExW(WH_CBT, &liftIntoTopBand, nullptr, GetCurrentThreadId()));
    }

private:
    static LRESULT CALLBACK liftIntoTopBand(int code, WPARAM wp, LPARAM lp) {
        if (code == HCBT_ACTIVATE) {
            const HWND window = reinterpret_cast<HWND>(wp);
            wchar_t kind[8] = {};
            GetClassNameW(window, kind, 8);
            if (std::wstring_view(kind) == L"#32770" && !GetWindow(window, GW_OWNER)) {
                SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            }
        }
        return CallNextHookEx(nullptr, code, wp, lp);
    }

    platform::HookHandle hook_;
};

}  // namespace

TickerWindow::~TickerWindow() {
    if (hwnd()) DestroyWindow(hwnd());
}

HWND TickerWindow::control(Control c) const {
    return controls_[rowOf(c)];
}

bool TickerWindow::open() {
    if (hwnd()) {
        if (IsIconic(hwnd())) ShowWindow(hwnd(), SW_RESTORE);
        SetForegroundWindow(hwnd());
        return true;
    }
    const int width = scaled(kTickerWidth);
    const int height = scaled(kTickerHeight);
    // Centred on the full primary screen, not the work area.
    const platform::Place place{(GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height};
    if (!create(kTickerClass, {.style = WS_POPUP, .place = place, .parent = program::ownerWindow()}))
        return false;
    program::windowOpened(hwnd());
    program::keepOnTop(hwnd());
    SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(hwnd(), SW_SHOW);
    SetForegroundWindow(hwnd());
    return true;
}

LRESULT TickerWindow::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
            return onCreate();
        case WM_LBUTTONDOWN:
            return onLeftButtonDown();
        case WM_LBUTTONDBLCLK:
            return onDoubleClick();
        case WM_RBUTTONDOWN:
            return onRightButtonDown();
        case kRightButtonPressed:
            return onRightButtonPressed();
        case WM_TIMER:
            return onTimer(wp);
        case WM_ACTIVATE:
            return onActivate(wp, lp);
        case WM_SETFOCUS:
            return onSetFocus();
        case WM_DPICHANGED:
            return onDpiChanged(*reinterpret_cast<const RECT*>(lp));
        case platform::messages::kPreTranslateKey:
            return onPreTranslateKey(*reinterpret_cast<const MSG*>(lp));
        case WM_DESTROY:
            return onDestroy();
        case WM_NCDESTROY:
            return onNcDestroy();
    }
    return defaultHandling(msg, wp, lp);
}

LRESULT TickerWindow::onCreate() {
    fonts_ = makeFonts();
    if (!createControls()) return -1;
    makeBackgroundSeeThrough();
    return 0;
}

TickerWindow::Fonts TickerWindow::makeFonts() const {
    Fonts fonts;
    fonts.own[kPriceFont] = platform::makeFont(scaled(priceFontRecord()));
    fonts.own[kSmallLabelFont] = platform::makeFont(scaled(smallFontRecord(NONANTIALIASED_QUALITY)));
    fonts.own[kSmallEditFont] = platform::makeFont(scaled(smallFontRecord(DEFAULT_QUALITY)));
    fonts.gui.makeFor(dpi());
    return fonts;
}

HFONT TickerWindow::fontOf(size_t row) const {
    const FontUse use = kControls[row].font;
    return use == kDefaultGuiFont ? fonts_.gui.get() : fonts_.own[use].get();
}

bool TickerWindow::createControls() {
    HWND below = HWND_TOP;
    for (size_t i = 0; i < kControlCount; ++i) {
        controls_[i] = createControl(i, below);
        if (!controls_[i]) return false;
        fitControl(i);
        below = controls_[i];
    }
    for (HWND c : controls_) ShowWindow(c, SW_SHOWNA);
    return true;
}

HWND TickerWindow::createControl(size_t i, HWND below) {
    const ControlRow& row = kControls[i];
    const platform::Creation creation{
        .exStyle = row.kind == Kind::TransLabel ? static_cast<DWORD>(WS_EX_TRANSPARENT) : 0,
        .title = row.text,
        .style = styleOf(row),
        .place = scaled(row.place),
        .parent = hwnd(),
        .id = kFirstControlId + static_cast<int>(i),
    };
    if (row.kind == Kind::TransLabel) {
        HWND label = TransLabel::create(creation, fontOf(i), row.textColour);
        if (label) SetWindowPos(label, below, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return label;
    }
    const platform::Place& p = creation.place;
    HWND c = CreateWindowExW(creation.exStyle, row.kind == Kind::EditBox ? L"EDIT" : L"BUTTON", row.text,
                             creation.style, p.x, p.y, p.width, p.height, hwnd(),
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(creation.id)),
                             GetModuleHandleW(nullptr), nullptr);
    if (!c) return nullptr;
    SetWindowPos(c, below, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (row.kind == Kind::CheckBox) SendMessageW(c, BM_SETCHECK, BST_CHECKED, 0);
    giveBehaviour(i, c);
    return c;
}

// The control takes the font and the place of the window's scale; an edit box is then made as tall
// as its font needs.
void TickerWindow::fitControl(size_t i) {
    const HWND c = controls_[i];
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(i)), FALSE);
    const platform::Place p = scaled(kControls[i].place);
    const int height = kControls[i].kind == Kind::EditBox ? editHeightFor(c, p.height, dpi()) : p.height;
    SetWindowPos(c, nullptr, p.x, p.y, p.width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Each standard control runs its behaviour itself and answers for its own colours and clicks; the
// events go to whoever the program has bound to the window at the time.
void TickerWindow::giveBehaviour(size_t i, HWND control) {
    const ControlRow& row = kControls[i];
    auto raise = [this](void (TickerEvents::*event)()) {
        return [this, event] {
            if (events_) (events_->*event)();
        };
    };
    std::optional<ControlColours> colours;
    if (row.background) colours = ControlColours{row.textColour, *row.background};
    std::unique_ptr<platform::ControlBehaviour> behaviour;
    switch (row.id) {
        case Control::CodeBox:
            behaviour = std::make_unique<PressableBox>(colours, raise(&TickerEvents::onCodeBoxPressed));
            break;
        case Control::LowerBox:
            behaviour = std::make_unique<NumericBox>(colours, raise(&TickerEvents::onLowerBoxPressed));
            break;
        case Control::UpperBox:
            behaviour = std::make_unique<NumericBox>(colours, raise(&TickerEvents::onUpperBoxPressed));
            break;
        case Control::AlarmCheck:
            behaviour = std::make_unique<AlarmCheck>(colours);
            break;
        case Control::StartButton:
            behaviour = std::make_unique<StartButton>(raise(&TickerEvents::onStartClicked));
            break;
        default:
            return;
    }
    platform::ControlBehaviour::attach(control, std::move(behaviour));
}

// The background becomes the key colour, and the window system is told to let every pixel of
// exactly that colour through. The results are not looked at: where layering is refused, the ticker
// is an ordinary opaque rectangle and works the same.
void TickerWindow::makeBackgroundSeeThrough() {
    background_ = platform::makeSolidBrush(kKeyColour);
    InvalidateRect(hwnd(), nullptr, TRUE);
    SetWindowLongW(hwnd(), GWL_EXSTYLE, GetWindowLongW(hwnd(), GWL_EXSTYLE) | WS_EX_LAYERED);
    // The design's alpha of 200 goes along, but without LWA_ALPHA the system does not use it: every
    // pixel but the key colour's stays opaque.
    SetLayeredWindowAttributes(hwnd(), kKeyColour, kDesignAlpha, LWA_COLORKEY);
}

// The system's colour until the key colour is set.
HBRUSH TickerWindow::background() const {
    return background_ ? background_.get() : GetSysColorBrush(COLOR_BTNFACE);
}

// A press on the window itself, digits included, starts the window system's own move
// tracking, as a press on a title bar would.
LRESULT TickerWindow::onLeftButtonDown() {
    POINT cursor;
    GetCursorPos(&cursor);
    ReleaseCapture();
    SendMessageW(hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(cursor.x, cursor.y));
    return 0;
}

LRESULT TickerWindow::onDoubleClick() {
    if (events_) events_->onDoubleClick();
    return 0;
}

// The event is raised once the press has been handled: the help window it opens takes the
// activation, and Wine lost track of the ticker's own activation when that happened inside the
// press. Raising it a message later changes nothing a user sees on Windows, so it is done the same
// way there.
LRESULT TickerWindow::onRightButtonDown() {
    PostMessageW(hwnd(), kRightButtonPressed, 0, 0);
    return 0;
}

LRESULT TickerWindow::onRightButtonPressed() {
    if (events_) events_->onRightButtonPressed();
    return 0;
}

LRESULT TickerWindow::onTimer(WPARAM timerId) {
    if (timerId == kRefreshTimerId && events_) events_->onTimerTick();
    return 0;
}

LRESULT TickerWindow::onActivate(WPARAM wp, LPARAM lp) {
    if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd(), focus)) lastFocus_ = focus;
    }
    return defaultHandling(WM_ACTIVATE, wp, lp);
}

// The window never keeps the focus itself while one of its controls can take it.
LRESULT TickerWindow::onSetFocus() {
    auto canTakeFocus = [this](HWND c) {
        return c && IsWindow(c) && IsChild(hwnd(), c) && IsWindowVisible(c) && IsWindowEnabled(c);
    };
    if (canTakeFocus(lastFocus_)) {
        SetFocus(lastFocus_);
        return 0;
    }
    for (size_t i = kControlCount; i-- > 0;) {
        if (kControls[i].tabStop && canTakeFocus(controls_[i])) {
            SetFocus(controls_[i]);
            return 0;
        }
    }
    return 0;
}

// Moved onto a monitor of another scale: the window takes the place the system suggests, every
// control its new font and place, and only then do the old fonts go. The colour key and the topmost
// band stay as they are.
LRESULT TickerWindow::onDpiChanged(const RECT& suggested) {
    takeSuggestedPlace(suggested);
    const Fonts old = std::exchange(fonts_, makeFonts());
    for (size_t i = 0; i < kControlCount; ++i) {
        passDpiTo(controls_[i]);
        fitControl(i);
    }
    RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return 0;
}

// Tab goes backwards through the z-order (按钮1, 编辑框1, 选择框1), wrapping at the ends.
void TickerWindow::moveFocus(bool backwards) {
    const HWND focus = GetFocus();
    int current = -1;
    for (size_t i = 0; i < kControlCount; ++i)
        if (controls_[i] == focus) current = static_cast<int>(i);
    const int n = static_cast<int>(kControlCount);
    const int step = backwards ? 1 : -1;
    int i = current < 0 ? (backwards ? -1 : n) : current;
    for (int tries = 0; tries < n; ++tries) {
        i = (i + step + n) % n;
        HWND c = controls_[i];
        if (kControls[i].tabStop && IsWindowVisible(c) && IsWindowEnabled(c)) {
            SetFocus(c);
            return;
        }
    }
}

LRESULT TickerWindow::onPreTranslateKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN) return FALSE;
    if (msg.wParam == VK_ESCAPE && !modifierHeld()) {
        SendMessageW(hwnd(), WM_CLOSE, 0, 0);
        return TRUE;
    }
    if (msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0) {
        moveFocus(GetKeyState(VK_SHIFT) < 0);
        return TRUE;
    }
    return FALSE;
}

LRESULT TickerWindow::onDestroy() {
    KillTimer(hwnd(), kRefreshTimerId);
    return 0;
}

// The controls have gone by now; so do the fonts and brushes they drew with.
LRESULT TickerWindow::onNcDestroy() {
    for (HWND& c : controls_) c = nullptr;
    lastFocus_ = nullptr;
    program::windowDestroyed(hwnd());
    background_.reset();
    fonts_ = Fonts{};
    return defaultHandling(WM_NCDESTROY, 0, 0);
}

std::string TickerWindow::text(Control c) const {
    HWND h = control(c);
    return h ? platform::wideToGbk(platform::windowText(h)) : std::string();
}

void TickerWindow::setText(Control c, const std::string& gbk) {
    if (HWND h = control(c)) SetWindowTextW(h, platform::gbkToWide(gbk).c_str());
}

void TickerWindow::setTextColour(Control c, Colour colour) {
    if (TransLabel* label = TransLabel::of(control(c))) label->setColour(colour);
}

void TickerWindow::setVisible(Control c, bool visible) {
    if (HWND h = control(c)) ShowWindow(h, visible ? SW_SHOWNA : SW_HIDE);
}

bool TickerWindow::isChecked(Control c) const {
    HWND h = control(c);
    return h && SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TickerWindow::setTimerPeriod(int milliseconds) {
    const TimerPeriod::Change change = timer_.set(milliseconds);
    if (!hwnd()) return;
    if (change.stop) KillTimer(hwnd(), kRefreshTimerId);
    if (change.startWith > 0) SetTimer(hwnd(), kRefreshTimerId, static_cast<UINT>(change.startWith), nullptr);
}

std::string TickerWindow::initialText(Control c) const {
    return platform::wideToGbk(kControls[rowOf(c)].text);
}

// The box is centred like the ticker, which is topmost: an ordinary box would open under the
// ticker's inputs. A topmost box is put above the topmost windows already there.
void TickerWindow::showMessage(Prompt prompt) {
    const UnderWineTopmostMessageBox wineLift;
    MessageBoxW(nullptr, promptText(prompt), L"提示", MB_OK | MB_ICONINFORMATION | MB_TASKMODAL | MB_TOPMOST);
}

void TickerWindow::processPendingEvents() {
    program::processPendingEvents();
}

void TickerWindow::sleep(int milliseconds) {
    Sleep(static_cast<DWORD>(milliseconds));
}

}  // namespace ticker
