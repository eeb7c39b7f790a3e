// The help, usage and about windows under Wine, opened in this process as the program opens them.
// A plain top-level window registered with the program stands for the ticker window.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "info/gradient.h"
#include "info/icon_resources.h"
#include "info/info_windows_win32.h"
#include "platform/program_win32.h"
#include "tests/win32/support/icon_group.h"
#include "tests/win32/support/info_windows_probe.h"

namespace {

namespace program = platform::program;

// Each text is compared with a control's text character for character, spaces and \r\n included.
constexpr wchar_t kGreeting[] = L"    感谢您使用小巧玲珑的《看价小窗V1.0》！";
constexpr wchar_t kIntroduction[] =
    L"   "
    L"《看价小窗》是一款专为上班族量身打造的实时盯盘软件，实时股价始终处于桌面最前端，透明、小巧、随意拖动。"
    L"您预设的股价上下限预警，更可以让您上班投资两不误！";
constexpr wchar_t kUsage[] =
    L"1、输入完整的股票代码（sh + ** 或 sz + **），如：sh000001。\r\n"
    L"\r\n"
    L"2、输入股票上、下限预警价格，点击“开始”按钮即可实时盯盘。\r\n"
    L"\r\n"
    L"3、软件默认开设预警，复选右上角的“√”，即可开闭预警声音。\r\n"
    L"\r\n"
    L"4、更换股票：将鼠标指针指向透明窗体的数字显示区域，待指针变\r\n"
    L"   为四向箭头形时双击，输入相关信息即可。\r\n"
    L"\r\n"
    L"5、拖动窗口：当鼠标指针指向透明窗体的数字显示区域，待指针变\r\n"
    L"   为四向箭头形时，按住鼠标左键，可以将窗口随意拖动。\r\n"
    L"\r\n"
    L"6、打开帮助：四向箭头形时，右键单击透明窗体的数字显示区域。\r\n"
    L"\r\n"
    L"7、退出软件：因WinXP和Win7对软件的兼容性差异，请按“Esc”\r\n"
    L"   键，或者鼠标右键单击右上角的复选框，即可无声退出。";
constexpr wchar_t kFacts[] =
    L"软 件 名 称 ： 看 价 小 窗\r\n"
    L"应 用 版 本 ： Version  1.0\r\n"
    L"发 布 日 期 ： 2012 年 2 月\r\n"
    L"适 用 系 统 ： Windows XP 、 Windows 7\r\n";
constexpr wchar_t kContact[] =
    L"软件作者 ：看价小窗开发组\r\n\r\nEmail    ：\r\n\r\nQ Q 号码 ：\r\n\r\n个人主页 ：";

// The explicit length means no terminating null is converted, so nothing needs trimming; an empty
// view gives an empty string.
std::string utf8(std::wstring_view text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

using info::ControlRole;
using platform::windowText;

// The role's name, for the messages of a failed check.
const char* nameOf(ControlRole role) {
    // Every enumerator has a case; "?" is reached only for a value outside the enum.
    switch (role) {
        case ControlRole::Greeting:
            return "greeting";
        case ControlRole::UsageLink:
            return "usage link";
        case ControlRole::AboutLink:
            return "about link";
        case ControlRole::IntroductionGroup:
            return "introduction group";
        case ControlRole::Introduction:
            return "introduction";
        case ControlRole::InstructionsGroup:
            return "instructions group";
        case ControlRole::Instructions:
            return "instructions";
        case ControlRole::FactsGroup:
            return "facts group";
        case ControlRole::Facts:
            return "facts";
        case ControlRole::ContactGroup:
            return "contact group";
        case ControlRole::Contact:
            return "contact";
    }
    return "?";
}

std::wstring classOf(HWND window) {
    wchar_t name[64] = L"";
    // Names longer than 63 characters are cut, which would make the class comparisons fail.
    GetClassNameW(window, name, 64);
    return name;
}

// Left, top, width and height of a window in its parent's client area, or on the screen.
RECT placeOf(HWND window) {
    // The result holds width and height in right and bottom, not edge positions; describe prints
    // it as "5,27 360x62".
    RECT r;
    GetWindowRect(window, &r);
    // A RECT is two POINTs, so both corners are mapped into the parent's client area; top-level
    // windows stay in screen coordinates.
    if (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)
        MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

std::string describe(const RECT& place) {
    return std::to_string(place.left) + "," + std::to_string(place.top) + " " + std::to_string(place.right) +
           "x" + std::to_string(place.bottom);
}

// Every field of the record, so that a difference in any of them shows.
std::string describe(const LOGFONTW& f) {
    return "height " + std::to_string(f.lfHeight) + " width " + std::to_string(f.lfWidth) + " escapement " +
           std::to_string(f.lfEscapement) + " orientation " + std::to_string(f.lfOrientation) + " weight " +
           std::to_string(f.lfWeight) + " italic " + std::to_string(f.lfItalic) + " underline " +
           std::to_string(f.lfUnderline) + " strike " + std::to_string(f.lfStrikeOut) + " charset " +
           std::to_string(f.lfCharSet) + " out " + std::to_string(f.lfOutPrecision) + " clip " +
           std::to_string(f.lfClipPrecision) + " quality " + std::to_string(f.lfQuality) + " pitch " +
           std::to_string(f.lfPitchAndFamily) + " face '" + utf8(f.lfFaceName) + "'";
}

// A logical-font record with every field stated; the ones not given are 0.
LOGFONTW fontRecord(LONG height, LONG weight, BYTE charset, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, const wchar_t* face) {
    // Zero-initialised, so width, escapement, orientation, italic, underline and strike-out are 0
    // as in the record describe prints.
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = charset;
    font.lfOutPrecision = outPrecision;
    font.lfClipPrecision = clipPrecision;
    font.lfQuality = quality;
    font.lfPitchAndFamily = pitchAndFamily;
    // lstrcpynW stops at LF_FACESIZE characters including the null; an empty face leaves an empty
    // name.
    lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
    return font;
}

LOGFONTW fontOf(HWND control) {
    LOGFONTW font{};
    // If no font object is read the record stays zero-filled, and its description will differ from
    // any expected font.
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

// The shell's rule for a taskbar button: visible, and either marked as an application window or
// neither owned nor a tool window.
bool hasTaskbarButton(HWND window) {
    const LONG_PTR ex = GetWindowLongPtrW(window, GWL_EXSTYLE);
    if (!IsWindowVisible(window)) return false;
    if (ex & WS_EX_APPWINDOW) return true;
    // An owned window gets no button unless marked WS_EX_APPWINDOW, which is how the modal
    // windows, owned by the program's owner window, are expected to have none.
    return !(ex & WS_EX_TOOLWINDOW) && !GetWindow(window, GW_OWNER);
}

HCURSOR pointerOver(HWND control) {
    // Clearing the cursor first means the result is only what the control's handling of
    // WM_SETCURSOR sets, as for a mouse move over its client area.
    SetCursor(nullptr);
    SendMessageW(control, WM_SETCURSOR, reinterpret_cast<WPARAM>(control),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
}

bool isEnabled(HWND window) {
    return IsWindowEnabled(window) != FALSE;
}

// Removes whatever is left in the queue, the request to end the loop included.
void drainQueue() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// The order Help, Usage, About is also the index into the suggested places of the scale test.
enum class Which { Help, Usage, About };

const char* nameOf(Which which) {
    switch (which) {
        case Which::Help:
            return "help";
        case Which::Usage:
            return "usage";
        case Which::About:
            return "about";
    }
    return "?";
}

// Opens a modal window and runs `whileOpen` on it from inside the window's own event loop; then
// closes the window unless whileOpen has, and returns once the modal call has returned.
void whileModalOpen(Which which, const std::function<void(HWND)>& whileOpen) {
    // The timer callback cannot capture; the pointer stays valid because this function does not
    // return until the modal call has.
    static const std::function<void(HWND)>* action;
    action = &whileOpen;
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR id, DWORD) {
        // Killed first, so the action runs once even if it pumps messages and lets further ticks
        // through.
        KillTimer(nullptr, id);
        HWND modal = info::probe::currentModalWindow();
        (*action)(modal);
        // The action may already have closed the window.
        if (IsWindow(modal)) PostMessageW(modal, WM_CLOSE, 0, 0);
    });
    // Only Usage and About open anything here; the help window goes through withWindow.
    if (which == Which::Usage) info::openUsageWindow();
    if (which == Which::About) info::openAboutWindow();
    // Covers a modal call that returned before the timer fired.
    KillTimer(nullptr, timer);
}

// Runs `whileOpen` on the window while it is open, whichever way it opens.
void withWindow(Which which, const std::function<void(HWND)>& whileOpen) {
    // Help is modeless: it is opened, handed to the action and destroyed, with no loop needed; a
    // failed open passes null to the action.
    if (which != Which::Help) return whileModalOpen(which, whileOpen);
    HWND help = info::openHelpWindow();
    whileOpen(help);
    if (IsWindow(help)) DestroyWindow(help);
}

// A plain top-level window registered with the program, standing for the ticker window. It can tick
// like the ticker's timer.
class StandIn {
public:
    StandIn() {
        // The class is registered once per process through the function-local static; a second
        // registration of the same class would fail.
        static const bool registered = [] {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = &StandIn::windowProc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"InfoTestStandIn";
            return RegisterClassExW(&wc) != 0;
        }();
        (void)registered;
        hwnd_ = CreateWindowExW(0, L"InfoTestStandIn", L"stand-in", WS_OVERLAPPED | WS_CAPTION, 0, 0, 120, 80,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        // Set after creation, so messages sent during CreateWindowExW find no object and only get
        // default handling.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // Registering the window with the program makes it count in openWindows and lets modal
        // windows disable it.
        program::windowOpened(hwnd_);
        // Shown without activation, so the foreground window stays as it was.
        ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    }
    ~StandIn() {
        // Skips the destroy when the window has already gone.
        if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    }
    // Not copyable, because the window's user data points at this object.
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    HWND hwnd() const { return hwnd_; }

    void startTicking(std::function<void(int)> onTick) {
        onTick_ = std::move(onTick);
        // Timer id 1 with no callback posts WM_TIMER to windowProc every 20 ms; onTick receives
        // the tick count, starting at 1.
        SetTimer(hwnd_, 1, 20, nullptr);
    }

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<StandIn*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        // self is null before the pointer is stored and after WM_DESTROY clears it.
        if (self && msg == WM_TIMER && self->onTick_) self->onTick_(++self->ticks_);
        if (msg == WM_DESTROY) {
            // Clearing the pointer keeps later messages away from the object; the program is then
            // told the window has gone.
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            program::windowDestroyed(hwnd);
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }

    HWND hwnd_ = nullptr;
    // Counts WM_TIMER messages for the lifetime of the window.
    int ticks_ = 0;
    std::function<void(int)> onTick_;
};

class InfoWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Made once for the suite and reused by every test.
        if (!program::ownerWindow()) program::createOwnerWindow();
    }
    void TearDown() override {
        // Destroys whatever a test left open, so the next one starts with no windows.
        for (HWND window : program::openWindows()) DestroyWindow(window);
        BYTE keys[256] = {};
        // Clears key states set by a test, such as a held Ctrl.
        SetKeyboardState(keys);
        // Closing the last window leaves a quit request, removed here.
        drainQueue();
    }
};

TEST_F(InfoWindows, OpenCentredOnTheScreenWithTheirSizeTitleAndFrame) {
    // The expected places assume an 800 by 600 screen: (800 - 380) / 2 = 210 and (600 - 250) / 2 =
    // 175, and for the taller usage window (600 - 330) / 2 = 135.
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    StandIn ticker;
    // The system's default application icon, which each window's icon must not be.
    HICON defaultIcon = LoadIconW(nullptr, IDI_APPLICATION);
    struct Case {
        Which which;
        const wchar_t* title;
        RECT place;
        bool modal;
    } cases[] = {
        {Which::Help, L"帮助", {210, 175, 380, 250}, false},
        {Which::Usage, L"使用说明", {210, 135, 380, 330}, true},
        {Which::About, L"关于软件", {210, 175, 380, 250}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.which));
        bool seen = false;
        withWindow(c.which, [&](HWND window) {
            seen = window != nullptr;
            if (!window) return;
            EXPECT_EQ(describe(placeOf(window)), describe(c.place));
            EXPECT_EQ(windowText(window), c.title);
            const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
            const LONG_PTR ex = GetWindowLongPtrW(window, GWL_EXSTYLE);
            EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
            EXPECT_TRUE(style & WS_SYSMENU);
            EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CHILD | WS_POPUP));
            EXPECT_FALSE(ex & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_LAYERED));
            // The help window is expected to have a button; the modal ones, being owned, have
            // none.
            EXPECT_EQ(hasTaskbarButton(window), !c.modal);
            // Modal windows are owned by the program's owner window, the help window by none.
            EXPECT_EQ(GetWindow(window, GW_OWNER), c.modal ? program::ownerWindow() : nullptr);
            EXPECT_EQ(GetForegroundWindow(), window) << "shown and activated";
            EXPECT_TRUE(IsWindowVisible(window));
            EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(window, GCLP_HCURSOR)),
                      LoadCursorW(nullptr, IDC_ARROW));
            const auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
            ASSERT_NE(icon, nullptr);
            EXPECT_NE(icon, defaultIcon) << "the program's icon, or the help window's own";
        });
        EXPECT_TRUE(seen);
    }
}

TEST_F(InfoWindows, ControlsHaveTheirKindPlaceParentTextAndFont) {
    StandIn ticker;
    // Read from the stock object so the expectation follows whatever the system's default GUI font
    // is.
    const LOGFONTW kDefaultGuiFont = [] {
        LOGFONTW font{};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
        return font;
    }();
    struct Case {
        Which which;
        ControlRole role;
        const wchar_t* className;
        // Controls nested in a group box name that box's role here.
        std::optional<ControlRole> parent;  // none: the window
        RECT place;
        const wchar_t* text;
        LOGFONTW font;
    } cases[] = {
        {Which::Help,
         ControlRole::Greeting,
         L"InfoTransLabel",
         std::nullopt,
         {5, 27, 360, 62},
         kGreeting,
         fontRecord(-14, 700, 134, 0, 0, 0, 0, L"")},
        {Which::Help,
         ControlRole::UsageLink,
         L"InfoLabel",
         std::nullopt,
         {27, 94, 80, 22},
         L"使用操作",
         fontRecord(-12, 700, 134, 0, 0, 0, 0, L"")},
        {Which::Help,
         ControlRole::AboutLink,
         L"InfoLabel",
         std::nullopt,
         {267, 94, 80, 22},
         L"关于软件",
         fontRecord(-12, 400, 134, 0, 0, 0, 0, L"")},
        {Which::Usage,
         ControlRole::IntroductionGroup,
         L"InfoGroupBox",
         std::nullopt,
         {3, 5, 369, 67},
         L" 基本介绍 ",
         fontRecord(-12, 700, 134, 0, 0, 0, 0, L"")},
        {Which::Usage,
         ControlRole::Introduction,
         L"InfoTransLabel",
         ControlRole::IntroductionGroup,
         {5, 20, 360, 40},
         kIntroduction,
         kDefaultGuiFont},
        {Which::Usage,
         ControlRole::InstructionsGroup,
         L"InfoGroupBox",
         std::nullopt,
         {3, 77, 413, 222},
         L" 使用方法 ",
         fontRecord(-12, 700, 134, 0, 0, 0, 0, L"")},
        {Which::Usage,
         ControlRole::Instructions,
         L"InfoTransLabel",
         ControlRole::InstructionsGroup,
         {6, 21, 365, 198},
         kUsage,
         kDefaultGuiFont},
        {Which::About,
         ControlRole::Facts,
         L"InfoTransLabel",
         std::nullopt,
         {51, 32, 272, 60},
         kFacts,
         fontRecord(-12, 400, 134, 3, 2, 1, 2, L"宋体")},
        {Which::About,
         ControlRole::Contact,
         L"InfoTransLabel",
         std::nullopt,
         {30, 120, 314, 90},
         kContact,
         fontRecord(-12, 400, 134, 0, 0, 0, 0, L"")},
        {Which::About,
         ControlRole::FactsGroup,
         L"InfoGroupBox",
         std::nullopt,
         {6, 12, 362, 76},
         L" 软 件 信 息 ",
         fontRecord(-14, 700, 134, 0, 0, 0, 0, L"")},
        {Which::About,
         ControlRole::ContactGroup,
         L"InfoGroupBox",
         std::nullopt,
         {6, 99, 362, 117},
         L" 联 系 作 者 ",
         fontRecord(-14, 700, 134, 0, 0, 0, 0, L"")},
    };
    for (Which which : {Which::Help, Which::Usage, Which::About}) {
        withWindow(which, [&](HWND window) {
            ASSERT_NE(window, nullptr) << nameOf(which);
            // Filled in table order, so the table lists each window's direct controls from the top
            // of the z-order down.
            std::vector<HWND> children;  // the window's own, from the top of the z-order down
            for (const Case& c : cases) {
                if (c.which != which) continue;
                SCOPED_TRACE(std::string(nameOf(which)) + " " + nameOf(c.role));
                HWND control = info::probe::findControl(window, c.role);
                ASSERT_NE(control, nullptr);
                // A nested control's expected parent is found by its group box's role.
                HWND parent = c.parent ? info::probe::findControl(window, *c.parent) : window;
                EXPECT_EQ(GetParent(control), parent);
                EXPECT_EQ(classOf(control), c.className);
                EXPECT_EQ(describe(placeOf(control)), describe(c.place));
                EXPECT_EQ(windowText(control), c.text);
                // Comparing descriptions shows which field differs when a font is wrong.
                EXPECT_EQ(describe(fontOf(control)), describe(c.font));
                EXPECT_TRUE(IsWindowVisible(control));
                EXPECT_TRUE(IsWindowEnabled(control));
                // Only direct children are collected, matching the walk below, which sees only the
                // window's own children.
                if (!c.parent) children.push_back(control);
            }
            std::vector<HWND> zOrder;
            for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                zOrder.push_back(child);
            // The vectors are compared whole, so an extra or missing direct child also fails.
            EXPECT_EQ(zOrder, children) << nameOf(which) << ": the controls stack in the order of the table";
        });
    }
}

TEST_F(InfoWindows, TheLowerUsageGroupBoxIsCutOffByTheWindowsRightEdge) {
    StandIn ticker;
    whileModalOpen(Which::Usage, [](HWND window) {
        RECT client;
        GetClientRect(window, &client);
        const RECT box = placeOf(info::probe::findControl(window, ControlRole::InstructionsGroup));
        // left + right is the box's right edge, since right holds the width: for the instructions
        // box 3 + 413 = 416, beyond the client area yet starting inside it.
        EXPECT_GT(box.left + box.right, client.right);
        EXPECT_LT(box.left, client.right);
    });
}

// Opened directly; TearDown destroys it.
TEST_F(InfoWindows, TheLinkLabelsShowTheHandAndARaisedFrame) {
    HWND help = info::openHelpWindow();
    ASSERT_NE(help, nullptr);
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    struct Case {
        ControlRole role;
        HCURSOR pointer;
        bool raised;
    } cases[] = {{ControlRole::Greeting, arrow, false},
                 {ControlRole::UsageLink, hand, true},
                 {ControlRole::AboutLink, hand, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.role));
        HWND control = info::probe::findControl(help, c.role);
        EXPECT_EQ(pointerOver(control), c.pointer);
        // WS_EX_DLGMODALFRAME gives the raised frame; the greeting has none.
        EXPECT_EQ((GetWindowLongPtrW(control, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME) != 0, c.raised);
    }
    // The window itself keeps the arrow.
    EXPECT_EQ(pointerOver(help), arrow);
}

// The client area of a window as it has been painted, children included.
class Snapshot {
public:
    explicit Snapshot(HWND window) : window_(window) {
        // RDW_UPDATENOW finishes painting, children included, before the pixels are copied.
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        RECT client;
        GetClientRect(window, &client);
        width_ = client.right;
        height_ = client.bottom;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width_;
        // The negative height gives a top-down bitmap, so pixel rows match window rows.
        info.bmiHeader.biHeight = -height_;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        HDC source = GetDC(window);
        HDC memory = CreateCompatibleDC(source);
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        // Copies the client area, at the window's client origin, into the bitmap.
        BitBlt(memory, 0, 0, width_, height_, source, 0, 0, SRCCOPY);
        GdiFlush();
        const auto* pixels = static_cast<const BYTE*>(bits);
        for (int i = 0; i < width_ * height_; ++i) {
            // The DIB stores each pixel as blue, green, red, unused; RGB reorders it into a
            // COLORREF so it compares with RGB values and GetSysColor.
            pixels_.push_back(RGB(pixels[4 * i + 2], pixels[4 * i + 1], pixels[4 * i]));
        }
        // The old object is selected back before the bitmap is deleted.
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(window, source);
    }

    // A pixel by its place in a control's client area.
    COLORREF at(HWND control, int x, int y) const {
        POINT p{x, y};
        // Maps the control's client coordinates into the window's client area, where the pixels
        // are stored.
        MapWindowPoints(control, window_, &p, 1);
        return at(p.x, p.y);
    }
    COLORREF at(int x, int y) const {
        // CLR_INVALID never equals an RGB colour, so lookups outside the snapshot never match.
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
        return pixels_[y * width_ + x];
    }
    // The client rectangle of a control in the window's client area.
    RECT areaOf(HWND control) const {
        RECT r;
        GetClientRect(control, &r);
        // Both corners are mapped, as a RECT is two POINTs.
        MapWindowPoints(control, window_, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

private:
    HWND window_;
    int width_ = 0;
    int height_ = 0;
    std::vector<COLORREF> pixels_;
};

std::string hex(COLORREF colour) {
    char text[16];
    // A COLORREF prints with blue highest: RGB(255, 0, 0) gives 0x0000FF.
    snprintf(text, sizeof text, "0x%06lX", static_cast<unsigned long>(colour));
    return text;
}

// How often a pixel of the text's colour has a white pixel up and to the left of it, and how often
// down and to the right: the white copy lies on the side that wins.
struct WhiteSides {
    int upLeft = 0;
    int downRight = 0;
};

WhiteSides whiteAround(const Snapshot& shot, const RECT& area, COLORREF colour) {
    const COLORREF white = RGB(255, 255, 255);
    WhiteSides sides;
    // The outermost rows and columns are skipped so each neighbour looked at stays inside the
    // area.
    for (int y = area.top + 1; y < area.bottom - 1; ++y) {
        for (int x = area.left + 1; x < area.right - 1; ++x) {
            if (shot.at(x, y) != colour) continue;
            sides.upLeft += shot.at(x - 1, y - 1) == white;
            sides.downRight += shot.at(x + 1, y + 1) == white;
        }
    }
    return sides;
}

int countInRow(const Snapshot& shot, int y, int left, int right, COLORREF colour) {
    int count = 0;
    // Counts over the half-open range from left up to right.
    for (int x = left; x < right; ++x) count += shot.at(x, y) == colour;
    return count;
}

TEST_F(InfoWindows, TheLinkLabelsPaintTheGradientAndTheTextOffset) {
    HWND help = info::openHelpWindow();
    ASSERT_NE(help, nullptr);
    // One snapshot serves both labels.
    const Snapshot shot(help);
    for (const auto& [role, colour] :
         {std::pair{ControlRole::UsageLink, RGB(255, 0, 0)}, std::pair{ControlRole::AboutLink, RGB(0, 0, 0)}}) {
        SCOPED_TRACE(nameOf(role));
        HWND label = info::probe::findControl(help, role);
        RECT client;
        GetClientRect(label, &client);
        // At least three rows, so the interior scan in whiteAround has rows to look at.
        ASSERT_GT(client.bottom, 2);
        // The text is centred: the outer columns show the background alone.
        for (int y = 0; y < client.bottom; ++y) {
            // The gradient's colour for this row at this label height.
            const COLORREF expected = info::gradientRowColour(y, client.bottom);
            EXPECT_EQ(hex(shot.at(label, 0, y)), hex(expected)) << "left column, row " << y;
            EXPECT_EQ(hex(shot.at(label, client.right - 1, y)), hex(expected)) << "right column, row " << y;
        }
        const WhiteSides sides = whiteAround(shot, shot.areaOf(label), colour);
        // The link labels' white copy lies up and to the left, the opposite of the greeting's.
        EXPECT_GT(sides.upLeft, sides.downRight) << "the white copy lies up and to the left of the text";
    }
}

// Dragged onto a monitor at 150 %, each window takes the suggested place, and every control its
// place and font at that scale, rounded as MulDiv rounds; the link labels' gradient runs over their
// new height.
TEST_F(InfoWindows, AChangeOfScaleMovesAndRebuildsEveryControl) {
    StandIn ticker;
    LOGFONTW stockGui{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof stockGui, &stockGui);
    // 144 is 150 % of 96; the stock height is scaled the way the controls' fonts are expected to
    // be.
    const LONG guiHeight = MulDiv(stockGui.lfHeight, 144, 96);
    // Place form, width and height last: 380 by 250 becomes 570 by 375 at 150 %, and 380 by 330
    // becomes 570 by 495.
    const RECT suggested[] = {{115, 112, 570, 375}, {115, 52, 570, 495}, {115, 112, 570, 375}};
    struct Case {
        Which which;
        ControlRole role;
        RECT place;
        LONG fontHeight;
    } cases[] = {
        {Which::Help, ControlRole::Greeting, {8, 41, 540, 93}, -21},
        {Which::Help, ControlRole::UsageLink, {41, 141, 120, 33}, -18},
        {Which::Help, ControlRole::AboutLink, {401, 141, 120, 33}, -18},
        {Which::Usage, ControlRole::IntroductionGroup, {5, 8, 554, 101}, -18},
        {Which::Usage, ControlRole::Introduction, {8, 30, 540, 60}, guiHeight},
        {Which::Usage, ControlRole::InstructionsGroup, {5, 116, 620, 333}, -18},
        {Which::Usage, ControlRole::Instructions, {9, 32, 548, 297}, guiHeight},
        {Which::About, ControlRole::Facts, {77, 48, 408, 90}, -18},
        {Which::About, ControlRole::Contact, {45, 180, 471, 135}, -18},
        {Which::About, ControlRole::FactsGroup, {9, 18, 543, 114}, -21},
        {Which::About, ControlRole::ContactGroup, {9, 149, 543, 176}, -21},
    };
    for (Which which : {Which::Help, Which::Usage, Which::About}) {
        withWindow(which, [&](HWND window) {
            ASSERT_NE(window, nullptr) << nameOf(which);
            // Indexed by the enum's value, which is why its order matters.
            const RECT& place = suggested[static_cast<int>(which)];
            // WM_DPICHANGED carries edges, not sizes: for help, 115 + 570 = 685 and 112 + 375 =
            // 487.
            RECT r{place.left, place.top, place.left + place.right, place.top + place.bottom};
            // Sent directly; the word parameter carries the new DPI for both axes.
            SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&r));
            EXPECT_EQ(describe(placeOf(window)), describe(place)) << nameOf(which);
            for (const Case& c : cases) {
                if (c.which != which) continue;
                SCOPED_TRACE(std::string(nameOf(which)) + " " + nameOf(c.role));
                HWND control = info::probe::findControl(window, c.role);
                ASSERT_NE(control, nullptr);
                EXPECT_EQ(describe(placeOf(control)), describe(c.place));
                EXPECT_EQ(fontOf(control).lfHeight, c.fontHeight);
            }
            // Only the help window has link labels.
            if (which != Which::Help) return;
            const Snapshot shot(window);
            HWND label = info::probe::findControl(window, ControlRole::UsageLink);
            RECT client;
            GetClientRect(label, &client);
            for (int y = 0; y < client.bottom; ++y) {
                // The expected colours follow the label's new height.
                EXPECT_EQ(hex(shot.at(label, 0, y)), hex(info::gradientRowColour(y, client.bottom)))
                    << "row " << y;
            }
        });
    }
}

TEST_F(InfoWindows, TransparentLabelsShowWhatLiesBeneathAndAWhiteShadow) {
    StandIn ticker;
    // The button-face colour, the window's expected background.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    HWND help = info::openHelpWindow();
    ASSERT_NE(help, nullptr);
    {
        const Snapshot shot(help);
        HWND greeting = info::probe::findControl(help, ControlRole::Greeting);
        // The greeting's top-left pixel shows the window beneath, not a fill of its own.
        EXPECT_EQ(hex(shot.at(greeting, 0, 0)), hex(face)) << "no background of its own";
        // This point lies below every control of the help window.
        EXPECT_EQ(hex(shot.at(300, 200)), hex(face)) << "the window's button-face background";
        const WhiteSides sides = whiteAround(shot, shot.areaOf(greeting), RGB(255, 0, 0));
        // The greeting's white copy lies down and to the right, the opposite of the link labels'.
        EXPECT_GT(sides.downRight, sides.upLeft) << "the white copy lies down and to the right of the text";
    }
    // Closed before the about window opens.
    DestroyWindow(help);

    whileModalOpen(Which::About, [&](HWND about) {
        const Snapshot shot(about);
        // The lower line of the upper group box's frame runs under the facts label: it shows through
        // wherever the label draws no text.
        const RECT label = shot.areaOf(info::probe::findControl(about, ControlRole::Facts));
        const RECT box = shot.areaOf(info::probe::findControl(about, ControlRole::FactsGroup));
        // The box's bottom edge must fall within the label's rows for the check to mean anything:
        // for the facts group 12 + 76 = 88, inside the label's 32 to 92.
        ASSERT_TRUE(box.bottom > label.top && box.bottom < label.bottom);
        const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
        int shadowPixels = 0;
        // The last three rows of the box's client area, where its lower frame line lies.
        for (int y = box.bottom - 3; y < box.bottom; ++y)
            shadowPixels += countInRow(shot, y, label.left, label.right, shadow);
        // More than half the label's width must show the frame.
        EXPECT_GT(shadowPixels, (label.right - label.left) / 2);
        const RECT contact = shot.areaOf(info::probe::findControl(about, ControlRole::Contact));
        // No frame line runs through this corner pixel of the contact label.
        EXPECT_EQ(hex(shot.at(contact.right - 1, contact.bottom - 1)), hex(face))
            << "inside the lower group box";
    });
}

TEST_F(InfoWindows, GroupBoxCaptionsHaveTheirColourAndAlignment) {
    StandIn ticker;
    struct Case {
        Which which;
        ControlRole role;
        COLORREF colour;
        bool centred;
    } cases[] = {
        {Which::Usage, ControlRole::IntroductionGroup, RGB(0, 128, 0), false},
        {Which::Usage, ControlRole::InstructionsGroup, RGB(255, 0, 0), false},
        {Which::About, ControlRole::FactsGroup, RGB(255, 0, 255), true},
        {Which::About, ControlRole::ContactGroup, RGB(255, 0, 255), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.which)) + " " + nameOf(c.role));
        whileModalOpen(c.which, [&](HWND window) {
            const Snapshot shot(window);
            HWND box = info::probe::findControl(window, c.role);
            const RECT area = shot.areaOf(box);
            // The caption's pixels, in the top rows of the box where its text stands.
            int count = 0;
            long sumX = 0;
            int minX = area.right;
            // Only the top 20 rows of the box are scanned, where the caption stands.
            for (int y = area.top; y < area.top + 20; ++y) {
                for (int x = area.left; x < area.right; ++x) {
                    if (shot.at(x, y) != c.colour) continue;
                    ++count;
                    sumX += x;
                    minX = std::min(minX, x);
                }
            }
            // Fewer matching pixels would mean the caption's colour was not found.
            ASSERT_GT(count, 20);
            // placeOf puts the width in right.
            const int boxWidth = static_cast<int>(placeOf(box).right);
            if (c.centred) {
                // The mean x of the caption's pixels must be within 10 pixels of the box's centre.
                EXPECT_NEAR(sumX / count, area.left + boxWidth / 2, 10);
            } else {
                // A left-aligned caption starts within 20 pixels of the box's left edge.
                EXPECT_LT(minX - area.left, 20);
            }
        });
    }
}

TEST_F(InfoWindows, TheHelpWindowOpensOnceAndComesForward) {
    StandIn ticker;
    const size_t before = program::openWindows().size();
    HWND first = info::openHelpWindow();
    ASSERT_NE(first, nullptr);
    // A second call returns the same handle and creates no window.
    EXPECT_EQ(info::openHelpWindow(), first);
    EXPECT_EQ(program::openWindows().size(), before + 1);

    SetForegroundWindow(ticker.hwnd());
    ASSERT_EQ(GetForegroundWindow(), ticker.hwnd());
    EXPECT_EQ(info::openHelpWindow(), first);
    EXPECT_EQ(GetForegroundWindow(), first) << "activated again";

    // Minimised so the next call has to restore it.
    ShowWindow(first, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(first));
    EXPECT_EQ(info::openHelpWindow(), first);
    EXPECT_FALSE(IsIconic(first)) << "restored";
    EXPECT_EQ(program::openWindows().size(), before + 1);
}

// Presses a label of the help window, with the ticker's stand-in and a window that was disabled
// already open, and checks the modal window it opens and what that does to the others.
void pressLabelOpeningAModalWindow(ControlRole label, const wchar_t* opens) {
    StandIn ticker;
    StandIn alreadyDisabled;
    // Disabled before the modal window opens, so its restored state must stay disabled.
    EnableWindow(alreadyDisabled.hwnd(), FALSE);
    HWND help = info::openHelpWindow();
    ASSERT_NE(help, nullptr);

    struct Seen {
        bool modalOpen = false;
        std::wstring title;
        // Each default is the opposite of what is expected, so a tick that never records anything
        // fails every check.
        bool tickerEnabled = true, disabledEnabled = true, helpEnabled = true, modalEnabled = false;
        HWND owner = nullptr;
    } seen;
    // The ticker's timer closes the modal window after a few ticks, so the close itself shows that
    // it went on ticking.
    ticker.startTicking([&](int) {
        // The ticks keep coming while the modal window's loop runs.
        HWND modal = info::probe::currentModalWindow();
        // Records only on the first tick that sees the modal window.
        if (!modal || seen.modalOpen) return;
        seen = {true,
                windowText(modal),
                isEnabled(ticker.hwnd()),
                isEnabled(alreadyDisabled.hwnd()),
                isEnabled(help),
                isEnabled(modal),
                GetWindow(modal, GW_OWNER)};
        PostMessageW(modal, WM_CLOSE, 0, 0);
    });
    // Blocks until the modal window has closed, since the press opens it and runs its loop before
    // returning.
    SendMessageW(info::probe::findControl(help, label), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));

    ASSERT_TRUE(seen.modalOpen);
    EXPECT_EQ(seen.title, opens);
    EXPECT_FALSE(seen.tickerEnabled);
    EXPECT_FALSE(seen.disabledEnabled);
    EXPECT_FALSE(seen.helpEnabled);
    EXPECT_TRUE(seen.modalEnabled);
    EXPECT_EQ(seen.owner, program::ownerWindow());

    EXPECT_EQ(info::probe::currentModalWindow(), nullptr);
    EXPECT_TRUE(isEnabled(ticker.hwnd()));
    EXPECT_FALSE(isEnabled(alreadyDisabled.hwnd())) << "its former state, not simply enabled";
    EXPECT_TRUE(isEnabled(help));
    EXPECT_EQ(program::openWindows().size(), 3u) << "the modal window has gone";
    DestroyWindow(help);
}

TEST_F(InfoWindows, AModalWindowDisablesTheOthersWhileTheTickerGoesOnTicking) {
    struct Case {
        ControlRole label;
        const wchar_t* opens;
    } cases[] = {{ControlRole::UsageLink, L"使用说明"}, {ControlRole::AboutLink, L"关于软件"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.label));
        pressLabelOpeningAModalWindow(c.label, c.opens);
        // The stand-ins were the last windows: their end left a request to end the loop.
        drainQueue();
    }
}

TEST_F(InfoWindows, ActivatingADisabledWindowActivatesTheModalOneInstead) {
    StandIn ticker;
    HWND help = info::openHelpWindow();
    ASSERT_NE(help, nullptr);
    bool checked = false;
    whileModalOpen(Which::Usage, [&](HWND modal) {
        ASSERT_EQ(GetForegroundWindow(), modal);
        SetForegroundWindow(help);  // as the help window's taskbar button would
        // Lets the activation attempt be handled before the foreground is read.
        program::processPendingEvents();
        EXPECT_EQ(GetForegroundWindow(), modal);
        checked = true;
    });
    EXPECT_TRUE(checked);
}

TEST_F(InfoWindows, EscClosesEachWindowAndOtherKeysDoNothing) {
    StandIn ticker;
    struct Case {
        UINT key;
        bool ctrlHeld;
        bool closes;
    } cases[] = {
        {VK_ESCAPE, false, true},
        {VK_ESCAPE, true, false},  // Ctrl+Esc belongs to the system
        {VK_RETURN, false, false},
        {VK_F1, false, false},
    };
    for (Which which : {Which::Help, Which::Usage, Which::About}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(nameOf(which)) + " key " + std::to_string(c.key) +
                         (c.ctrlHeld ? " with Ctrl" : ""));
            bool stillOpen = true;
            size_t windowsOpen = 0;
            withWindow(which, [&](HWND window) {
                ASSERT_NE(window, nullptr);
                const size_t before = program::openWindows().size();
                BYTE keys[256] = {};
                // The high bit marks the key as down for the keyboard state.
                if (c.ctrlHeld) keys[VK_CONTROL] = 0x80;
                SetKeyboardState(keys);
                // The lParam values give a repeat count of 1, and for the key-up the
                // previous-state and transition bits.
                PostMessageW(window, WM_KEYDOWN, c.key, 1);
                PostMessageW(window, WM_KEYUP, c.key, 0xC0000001);
                program::processPendingEvents();
                BYTE none[256] = {};
                // Cleared again so the held Ctrl does not reach other windows.
                SetKeyboardState(none);
                stillOpen = IsWindow(window);
                // The difference counts windows the key opened; it is checked only when the window
                // stays open.
                windowsOpen = program::openWindows().size() - before;
            });
            EXPECT_EQ(stillOpen, !c.closes);
            if (!c.closes) {
                EXPECT_EQ(windowsOpen, 0u) << "the key opened nothing";
            }
        }
    }
}

TEST_F(InfoWindows, FontsAndIconsGoWithTheirWindow) {
    HWND help = info::openHelpWindow();
    ASSERT_NE(help, nullptr);
    std::vector<HGDIOBJ> fonts;
    for (ControlRole role : {ControlRole::Greeting, ControlRole::UsageLink, ControlRole::AboutLink}) {
        fonts.push_back(
            reinterpret_cast<HGDIOBJ>(SendMessageW(info::probe::findControl(help, role), WM_GETFONT, 0, 0)));
        // Each label's font must be a live font object while the window exists.
        EXPECT_EQ(GetObjectType(fonts.back()), static_cast<DWORD>(OBJ_FONT)) << nameOf(role);
    }
    const auto icon = reinterpret_cast<HICON>(SendMessageW(help, WM_GETICON, ICON_BIG, 0));
    ICONINFO iconInfo{};
    ASSERT_TRUE(GetIconInfo(icon, &iconInfo));
    // GetIconInfo hands back bitmaps the caller must delete.
    DeleteObject(iconInfo.hbmColor);
    DeleteObject(iconInfo.hbmMask);

    DestroyWindow(help);
    // GetObjectType gives 0 once the handle no longer names an object.
    for (HGDIOBJ font : fonts) EXPECT_EQ(GetObjectType(font), 0u) << "deleted with the window";
    EXPECT_FALSE(GetIconInfo(icon, &iconInfo)) << "destroyed with the window";
}

TEST_F(InfoWindows, TheLastWindowClosedEndsTheEventLoopWithZero) {
    // Needs no windows open, so the help window is the last one.
    ASSERT_TRUE(program::openWindows().empty());
    HWND help = info::openHelpWindow();
    ASSERT_NE(help, nullptr);
    // Posted before the loop runs; the loop handles it, the window closes and the loop ends.
    PostMessageW(help, WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(program::runEventLoop(), 0);
    EXPECT_FALSE(IsWindow(help));
    EXPECT_TRUE(program::openWindows().empty());

    // A modal window that is the last one leaves the request to end for the loop that runs it.
    whileModalOpen(Which::About, [](HWND) {});
    MSG msg;
    // The quit request is left in the queue, with 0 as its code.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
}

TEST(InfoIcon, TheHelpIconIs32By32With16Colours) {
    using probe::GroupIcon;
    HRSRC resource =
        FindResourceW(nullptr, MAKEINTRESOURCEW(IDI_INFO_HELP), MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
    ASSERT_NE(resource, nullptr);
    // A null module means the test's own exe.
    const auto* group = static_cast<const GroupIcon*>(LockResource(LoadResource(nullptr, resource)));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->count, 1);
    EXPECT_EQ(group->entries[0].width, 32);
    EXPECT_EQ(group->entries[0].height, 32);
    EXPECT_EQ(group->entries[0].colourCount, 16);
    // Four bits a pixel give the 16 colours.
    EXPECT_EQ(group->entries[0].bitCount, 4);
}

}  // namespace
