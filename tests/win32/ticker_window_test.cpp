// The ticker window on the real window system, under Wine: styles, controls, keyboard and timer.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/handles_win32.h"
#include "platform/program_win32.h"
#include "ticker/ticker_window_win32.h"

namespace {

namespace program = platform::program;
using ticker::Control;
using ticker::TickerWindow;

// The controls' ids, as the end-to-end tests and any outside tool find them.
int idOf(Control c) {
    // Control resolves each control through GetDlgItem with these ids, so each one must equal the
    // id the window gives that control, or every lookup in the fixture returns null.
    switch (c) {
        case Control::AlarmCheck:
            return 1001;
        case Control::PriceLabel:
            return 1002;
        case Control::ChangeLabel:
            return 1003;
        case Control::PercentLabel:
            return 1004;
        case Control::CodeBox:
            return 1005;
        case Control::LowerBox:
            return 1006;
        case Control::StartButton:
            return 1007;
        case Control::UpperBox:
            return 1008;
    }
    // Reached only for a value outside the eight cases; 0 names no control here.
    return 0;
}

// What a control paints of its client area when asked to print it (WM_PRINTCLIENT with `what`), on a
// bitmap of the screen's kind filled first by the raster operation `ground`.
class PrintedClient {
public:
    // The constructor does all the work: it prints the control once, and at() then only reads
    // pixels from that snapshot.
    PrintedClient(HWND control, LPARAM what, DWORD ground) {
        RECT client;
        GetClientRect(control, &client);
        // The screen DC is needed only while the memory DC and bitmap are made compatible with it.
        const platform::WindowDC screen(nullptr);
        dc_.reset(CreateCompatibleDC(screen.get()));
        // The bitmap is made compatible with the screen DC rather than the new memory DC, because
        // a bitmap compatible with a fresh memory DC is monochrome and could not hold the colours
        // the tests compare.
        bitmap_.reset(CreateCompatibleBitmap(screen.get(), client.right, client.bottom));
        selected_.emplace(dc_.get(), bitmap_.get());
        // The ground is painted before printing, so any pixel the control leaves untouched keeps
        // the ground colour; the tests tell painted from unpainted pixels by it.
        PatBlt(dc_.get(), 0, 0, client.right, client.bottom, ground);
        // PRF_ flags in `what` choose what the control prints, e.g. PRF_CLIENT alone skips erasing
        // the background.
        SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_.get()), what);
    }

    // Coordinates are in the control's client area, since the bitmap spans exactly that rectangle
    // from (0, 0).
    COLORREF at(int x, int y) const { return GetPixel(dc_.get(), x, y); }

private:
    // A memory DC from CreateCompatibleDC is freed with DeleteDC, not ReleaseDC.
    struct MemoryDCDeleter {
        void operator()(HDC dc) const { DeleteDC(dc); }
    };

    // Declared in the order they are made, so the bitmap is deselected before it and the DC go.
    std::unique_ptr<std::remove_pointer_t<HDC>, MemoryDCDeleter> dc_;
    std::unique_ptr<std::remove_pointer_t<HBITMAP>, platform::GdiObjectDeleter> bitmap_;
    std::optional<platform::SelectedObject> selected_;
};

class TickerWindowTest : public ::testing::Test {
protected:
    // The hidden owner window is made once for the whole suite; every ticker opened in SetUp is
    // owned by it.
    static void SetUpTestSuite() { ASSERT_TRUE(program::createOwnerWindow()); }

    void SetUp() override {
        window = std::make_unique<TickerWindow>();
        ASSERT_TRUE(window->open());
        // Handles what opening the window queued, so each test starts from a settled window.
        program::processPendingEvents();
    }
    void TearDown() override {
        // Closing the last of the program's windows leaves a WM_QUIT queued (see the Escape test);
        // the loop below removes every queued one so the next test does not start with one.
        window.reset();
        program::processPendingEvents();
        MSG quit;
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    HWND control(Control c) const { return GetDlgItem(window->hwnd(), idOf(c)); }

    RECT placeInParent(Control c) {
        RECT r;
        GetWindowRect(control(c), &r);
        // The two POINTs of the RECT are mapped from screen coordinates to the ticker's client
        // coordinates, giving each control's place as laid out in its parent.
        MapWindowPoints(nullptr, window->hwnd(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    std::wstring textOf(HWND h) {
        wchar_t buffer[256] = {};
        GetWindowTextW(h, buffer, 256);
        return buffer;
    }

    void pumpFor(DWORD milliseconds) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < milliseconds) {
            program::processPendingEvents();
            Sleep(5);
        }
    }

    // SendInput injects real keyboard input, which goes to the foreground window, so tests call
    // SetForegroundWindow on the ticker first. The modifier goes down before the key and up after
    // it, e.g. Shift down, Tab down, Tab up, Shift up; the 100 ms pump lets the window handle the
    // input before the caller checks the focus.
    void press(WORD key, WORD modifier = 0) {
        std::vector<INPUT> inputs;
        auto add = [&](WORD vk, bool up) {
            INPUT in{};
            in.type = INPUT_KEYBOARD;
            in.ki.wVk = vk;
            in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
            inputs.push_back(in);
        };
        if (modifier) add(modifier, false);
        add(key, false);
        add(key, true);
        if (modifier) add(modifier, true);
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        pumpFor(100);
    }

    LOGFONTW fontOf(Control c) {
        LOGFONTW f{};
        // If a control has no font set, WM_GETFONT returns null, GetObjectW fails and the record
        // stays zeroed.
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control(c), WM_GETFONT, 0, 0)), sizeof f, &f);
        return f;
    }

    // What the system sends when the window has been dragged onto a monitor of another scale.
    void moveToDpi(int dpi, RECT suggested) {
        // wParam carries the new DPI in both words (x low, y high), and lParam points at the
        // suggested window rectangle; SendMessageW is synchronous, so the pointer to the local
        // copy stays valid while the window reads it.
        SendMessageW(window->hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        // Handles anything the window posted to itself while rebuilding for the new scale.
        program::processPendingEvents();
    }

    std::unique_ptr<TickerWindow> window;
};

TEST_F(TickerWindowTest, OpensCentredBorderlessOnTopAndOwnedByTheHiddenToolWindow) {
    RECT r;
    GetWindowRect(window->hwnd(), &r);
    // Centring, e.g. on an 800 by 600 screen: (800 - 116) / 2 = 342 and (600 - 70) / 2 = 265,
    // which the block below pins down exactly.
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 116) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 70) / 2);
    EXPECT_EQ(r.right - r.left, 116);
    EXPECT_EQ(r.bottom - r.top, 70);
    if (GetSystemMetrics(SM_CXSCREEN) == 800 && GetSystemMetrics(SM_CYSCREEN) == 600) {
        EXPECT_EQ(r.left, 342);
        EXPECT_EQ(r.top, 265);
    }

    const LONG style = GetWindowLongW(window->hwnd(), GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style &
                 (WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    const LONG exStyle = GetWindowLongW(window->hwnd(), GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_TRUE(exStyle & WS_EX_LAYERED);
    EXPECT_FALSE(exStyle & WS_EX_APPWINDOW);
    EXPECT_EQ(textOf(window->hwnd()), L"");
    EXPECT_TRUE(GetClassLongW(window->hwnd(), GCL_STYLE) & CS_DBLCLKS);
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(window->hwnd(), GCLP_HCURSOR)),
              LoadCursorW(nullptr, IDC_SIZEALL))
        << "the cursor that says the whole window drags";
    // Only the ticker is registered with the program at this point; the owner window is not
    // counted among its windows.
    EXPECT_EQ(program::openWindows(), std::vector<HWND>{window->hwnd()}) << "one of the program's windows";

    HWND owner = GetWindow(window->hwnd(), GW_OWNER);
    EXPECT_EQ(owner, program::ownerWindow());
    EXPECT_TRUE(GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(IsWindowVisible(owner));

    // The window is layered for the colour key only: the flags must be exactly LWA_COLORKEY, so no
    // constant alpha is applied.
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(window->hwnd(), &key, &alpha, &flags));
    EXPECT_EQ(key, 0x6417FFu);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY));
}

TEST_F(TickerWindowTest, HasItsControlsInPlaceInZOrderWithTheirInitialState) {
    struct Expected {
        Control control;
        const wchar_t* name;
        RECT place;
        const wchar_t* text;
        bool enabled, tabStop;
    } expected[] = {
        {Control::AlarmCheck, L"选择框1", {104, 2, 116, 12}, L"", true, true},
        {Control::PriceLabel, L"透明标签1", {2, 4, 66, 24}, L"00.00", false, false},
        {Control::ChangeLabel, L"透明标签2", {69, -5, 111, 19}, L"00.00", false, false},
        {Control::PercentLabel, L"透明标签3", {69, 11, 111, 35}, L"00.00%", false, false},
        {Control::CodeBox, L"编辑框1", {1, 29, 56, 49}, L"股票代码", true, true},
        {Control::LowerBox, L"编辑框2", {1, 49, 56, 69}, L"下 限", true, false},
        {Control::StartButton, L"按钮1", {60, 30, 115, 49}, L"开始", true, true},
        {Control::UpperBox, L"编辑框3", {60, 49, 115, 69}, L"上 限", true, false},
    };
    // The first child is the top of the children's z-order; the table is walked in lockstep with
    // GW_HWNDNEXT, so its order must match the order the window creates its controls in.
    HWND child = GetWindow(window->hwnd(), GW_CHILD);
    for (const auto& e : expected) {
        SCOPED_TRACE(::testing::Message() << e.name << " (" << idOf(e.control) << ")");
        HWND h = control(e.control);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h, child) << "z-order";
        const RECT r = placeInParent(e.control);
        EXPECT_EQ(r.left, e.place.left);
        EXPECT_EQ(r.top, e.place.top);
        EXPECT_EQ(r.right, e.place.right);
        // Only the two warning price boxes get a tolerance of up to 4 pixels at the bottom; every
        // other edge must match exactly.
        if (e.control == Control::LowerBox || e.control == Control::UpperBox) {
            // A box lower than one line of its font plus its edges grows; the CJK font here is taller than
            // SimSun.
            EXPECT_GE(r.bottom, e.place.bottom);
            EXPECT_LE(r.bottom, e.place.bottom + 4);
        } else {
            EXPECT_EQ(r.bottom, e.place.bottom);
        }
        EXPECT_EQ(textOf(h), e.text);
        EXPECT_TRUE(IsWindowVisible(h));
        EXPECT_EQ(IsWindowEnabled(h) != FALSE, e.enabled);
        EXPECT_EQ((GetWindowLongW(h, GWL_STYLE) & WS_TABSTOP) != 0, e.tabStop);
        child = GetWindow(child, GW_HWNDNEXT);
    }
    // After the eighth control the sibling chain must end.
    EXPECT_EQ(child, nullptr) << "no control beyond the eight windows (the timer has none)";
    EXPECT_TRUE(window->isChecked(Control::AlarmCheck));

    const LONG editStyle = GetWindowLongW(control(Control::CodeBox), GWL_STYLE);
    EXPECT_TRUE(editStyle & ES_CENTER);
    EXPECT_TRUE(editStyle & ES_AUTOHSCROLL);
    EXPECT_FALSE(GetWindowLongW(control(Control::CodeBox), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    const LONG buttonStyle = GetWindowLongW(control(Control::StartButton), GWL_STYLE);
    // The button type is compared under BS_TYPEMASK, so BS_DEFPUSHBUTTON, which would make Enter
    // press Start, fails the check.
    EXPECT_EQ(buttonStyle & BS_TYPEMASK, BS_PUSHBUTTON) << "not a default button: Enter must not press it";

    // The edit control keeps WS_BORDER to itself (Wine's takes it off the style) and draws the frame in
    // its client area, in the window frame's colour.
    for (Control box : {Control::CodeBox, Control::LowerBox, Control::UpperBox}) {
        const HWND h = control(box);
        RECT client;
        GetClientRect(h, &client);
        // On a black ground, pixel (0, 0) shows the frame colour only if the control drew the
        // frame itself, and the white pixel one row in shows that it filled its inside.
        const PrintedClient printed(h, PRF_CLIENT | PRF_ERASEBKGND, BLACKNESS);
        EXPECT_EQ(printed.at(0, 0), GetSysColor(COLOR_WINDOWFRAME)) << "framed: box " << idOf(box);
        EXPECT_EQ(printed.at(client.right / 2, 1), RGB(255, 255, 255))
            << "inside the frame: box " << idOf(box);
    }

    // BM_CLICK toggles the check box as a mouse click does, so two clicks return it to its first
    // state.
    SendMessageW(control(Control::AlarmCheck), BM_CLICK, 0, 0);
    EXPECT_FALSE(window->isChecked(Control::AlarmCheck)) << "a click clears the check";
    SendMessageW(control(Control::AlarmCheck), BM_CLICK, 0, 0);
    EXPECT_TRUE(window->isChecked(Control::AlarmCheck)) << "and the next sets it again";
}

// The labels draw without antialiasing (quality 3): on the key colour, any blended edge pixel would
// ring the digits in pink. The boxes keep the default quality.
TEST_F(TickerWindowTest, UsesTheGivenFontRecords) {
    struct Expected {
        Control control;
        LONG height, weight;
        BYTE charset, outPrecision, clipPrecision, quality, pitchAndFamily;
        const wchar_t* face;
    } expected[] = {
        {Control::PriceLabel, -16, 700, 134, 3, 2, 3, 2, L"宋体"},
        {Control::ChangeLabel, -14, 400, 134, 0, 0, 3, 0, L""},
        {Control::PercentLabel, -14, 400, 134, 0, 0, 3, 0, L""},
        {Control::LowerBox, -14, 400, 134, 0, 0, 0, 0, L""},
        {Control::UpperBox, -14, 400, 134, 0, 0, 0, 0, L""},
    };
    // Every field of the font record is compared, so a control that gets a font of the right
    // height but different quality or charset fails here.
    for (const auto& e : expected) {
        SCOPED_TRACE(::testing::Message() << "control " << idOf(e.control));
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(control(e.control), WM_GETFONT, 0, 0));
        LOGFONTW f{};
        ASSERT_EQ(GetObjectW(font, sizeof f, &f), static_cast<int>(sizeof f));
        EXPECT_EQ(f.lfHeight, e.height);
        EXPECT_EQ(f.lfWidth, 0);
        EXPECT_EQ(f.lfEscapement, 0);
        EXPECT_EQ(f.lfOrientation, 0);
        EXPECT_EQ(f.lfWeight, e.weight);
        EXPECT_EQ(f.lfItalic | f.lfUnderline | f.lfStrikeOut, 0);
        EXPECT_EQ(f.lfCharSet, e.charset);
        EXPECT_EQ(f.lfOutPrecision, e.outPrecision);
        EXPECT_EQ(f.lfClipPrecision, e.clipPrecision);
        EXPECT_EQ(f.lfQuality, e.quality);
        EXPECT_EQ(f.lfPitchAndFamily, e.pitchAndFamily);
        EXPECT_STREQ(f.lfFaceName, e.face);
    }
    // These three controls keep the stock GUI font itself, compared by handle rather than by
    // record.
    for (Control c : {Control::CodeBox, Control::StartButton, Control::AlarmCheck}) {
        EXPECT_EQ(SendMessageW(control(c), WM_GETFONT, 0, 0),
                  reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT)));
    }
}

TEST_F(TickerWindowTest, WarningPriceBoxesTakeNumbersAndTidyThemWhenLeft) {
    struct Case {
        const wchar_t* typed;
        const wchar_t* shown;
    } cases[] = {
        {L"12.50", L"12.5"}, {L".5", L"0.5"},     {L"0", L""},
        {L"1a2", L"12"},     {L"-3x.5", L"-3.5"}, {L"abc", L""},
    };
    // Each case starts from an empty box with the focus in it; the characters go in as WM_CHAR
    // messages, so the box's own filtering applies, e.g. "1a2" keeps only "12" and "-3x.5" becomes
    // "-3.5".
    for (Control box : {Control::LowerBox, Control::UpperBox}) {
        for (const auto& c : cases) {
            HWND h = control(box);
            SetWindowTextW(h, L"");
            SetFocus(h);
            for (const wchar_t* p = c.typed; *p; ++p) SendMessageW(h, WM_CHAR, *p, 0);
            // The shown text is read only after the focus moves to the Start button, so each
            // expectation is what the box holds once it has been left.
            SetFocus(control(Control::StartButton));
            EXPECT_EQ(textOf(h), c.shown) << "typed " << ::testing::PrintToString(std::wstring(c.typed));
        }
    }
}

// A tidied box keeps its caret where it was, as far as the tidied text reaches.
TEST_F(TickerWindowTest, ATidiedBoxKeepsItsCaret) {
    const HWND h = control(Control::LowerBox);
    SetWindowTextW(h, L"");
    SetFocus(h);
    // Typing "12.50" leaves the caret at 5; the tidied text "12.5" has 4 characters, so the caret
    // ends at 4, the end of what the tidied text reaches.
    for (const wchar_t* p = L"12.50"; *p; ++p) SendMessageW(h, WM_CHAR, *p, 0);
    SetFocus(control(Control::StartButton));
    ASSERT_EQ(textOf(h), L"12.5");
    DWORD start = 0, end = 0;
    SendMessageW(h, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 4u);
    EXPECT_EQ(end, 4u);
}

// Each coloured control's colour message, sent to the window as the control sends it, comes back
// with the control's own colours; the labels' text fits whatever buffer it is asked into.
TEST_F(TickerWindowTest, ControlsAnswerForTheirOwnColoursAndLabelsForTheirText) {
    // A memory DC stands in for the control's own DC; the handler sets colours on whatever DC
    // comes in wParam.
    const HDC dc = CreateCompatibleDC(nullptr);
    const struct Case {
        Control control;
        UINT msg;
        COLORREF text, background;
    } cases[] = {
        {Control::AlarmCheck, WM_CTLCOLORSTATIC, RGB(255, 0, 0), RGB(128, 0, 128)},
        {Control::CodeBox, WM_CTLCOLOREDIT, RGB(192, 192, 192), RGB(255, 255, 255)},
        {Control::LowerBox, WM_CTLCOLOREDIT, RGB(0, 128, 0), RGB(255, 255, 255)},
        {Control::UpperBox, WM_CTLCOLOREDIT, RGB(255, 0, 0), RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "control " << idOf(c.control));
        // Sentinel colours, so a pass shows the handler set both colours rather than leaving
        // earlier ones.
        SetTextColor(dc, RGB(1, 2, 3));
        SetBkColor(dc, RGB(4, 5, 6));
        const auto brush =
            reinterpret_cast<HBRUSH>(SendMessageW(window->hwnd(), c.msg, reinterpret_cast<WPARAM>(dc),
                                                  reinterpret_cast<LPARAM>(control(c.control))));
        LOGBRUSH record{};
        // The returned brush must be a valid brush whose colour equals the background colour set
        // on the DC.
        ASSERT_EQ(GetObjectW(brush, sizeof record, &record), static_cast<int>(sizeof record));
        EXPECT_EQ(record.lbColor, c.background);
        EXPECT_EQ(GetTextColor(dc), c.text);
        EXPECT_EQ(GetBkColor(dc), c.background);
    }
    DeleteDC(dc);

    wchar_t text[4] = {L'x', L'x', L'x', L'x'};
    // With room for 3 characters, GetWindowTextW copies at most 2 and a terminator: of "00.00"
    // that is "00", and it returns 2, while the fourth slot keeps its 'x'.
    EXPECT_EQ(GetWindowTextW(control(Control::PriceLabel), text, 3), 2);
    EXPECT_EQ(std::wstring(text, 3), std::wstring(L"00\0", 3));
    EXPECT_EQ(text[3], L'x') << "nothing written past the buffer";
}

// The change label overlaps the top of the percent label; a label draws only glyphs, so the one
// beneath keeps every pixel of its own there.
TEST_F(TickerWindowTest, ALabelDrawsItsTextWhereAnotherLabelOverlapsIt) {
    const HWND percent = control(Control::PercentLabel);
    RECT own, above, overlap;
    GetWindowRect(percent, &own);
    GetWindowRect(control(Control::ChangeLabel), &above);
    ASSERT_TRUE(IntersectRect(&overlap, &own, &above));
    // The overlap is shifted into the percent label's client coordinates so it indexes the printed
    // bitmap.
    OffsetRect(&overlap, -own.left, -own.top);

    // PRF_CLIENT without PRF_ERASEBKGND on a white ground: any non-white pixel inside the overlap
    // was drawn by the label's text.
    const PrintedClient printed(percent, PRF_CLIENT, WHITENESS);
    int drawn = 0;
    for (int y = overlap.top; y < overlap.bottom; ++y)
        for (int x = overlap.left; x < overlap.right; ++x) drawn += printed.at(x, y) != RGB(255, 255, 255);
    EXPECT_GT(drawn, 0) << "glyph pixels of 00.00% under the change label";
}

TEST_F(TickerWindowTest, TimerTicksOnlyWithAPeriodAboveZero) {
    struct CountingEvents : ticker::TickerEvents {
        int ticks = 0;
        void onCodeBoxPressed() override {}
        void onLowerBoxPressed() override {}
        void onUpperBoxPressed() override {}
        void onStartClicked() override {}
        void onTimerTick() override { ++ticks; }
        void onDoubleClick() override {}
        void onRightButtonPressed() override {}
    } events;
    window->setEvents(&events);

    // A 30 ms period over a 300 ms pump should give several ticks.
    window->setTimerPeriod(30);
    pumpFor(300);
    EXPECT_GT(events.ticks, 0) << "30 ms period";

    for (int stop : {0, -5}) {
        // The timer is started first each time, so the check proves that 0 or a negative period
        // stops a running timer, not merely that it never started.
        window->setTimerPeriod(30);
        window->setTimerPeriod(stop);
        // Ticks are reset after stopping, so a tick already queued before the stop is not counted.
        events.ticks = 0;
        pumpFor(200);
        EXPECT_EQ(events.ticks, 0) << "period " << stop;
    }
    // The window is unbound before `events`, a local, goes out of scope while the window lives on
    // until TearDown.
    window->setEvents(nullptr);
}

// Each input raises its own event, whoever is bound to the window at the time.
TEST_F(TickerWindowTest, EachInputRaisesItsOwnEvent) {
    struct RecordingEvents : ticker::TickerEvents {
        std::vector<std::string> raised;
        void onCodeBoxPressed() override { raised.push_back("code box pressed"); }
        void onLowerBoxPressed() override { raised.push_back("lower box pressed"); }
        void onUpperBoxPressed() override { raised.push_back("upper box pressed"); }
        void onStartClicked() override { raised.push_back("start clicked"); }
        void onTimerTick() override { raised.push_back("timer tick"); }
        void onDoubleClick() override { raised.push_back("double click"); }
        void onRightButtonPressed() override { raised.push_back("right button pressed"); }
    } events;
    window->setEvents(&events);
    const struct Case {
        HWND target;
        UINT press, release;
        const char* raised;
    } cases[] = {
        {control(Control::CodeBox), WM_LBUTTONDOWN, WM_LBUTTONUP, "code box pressed"},
        {control(Control::LowerBox), WM_LBUTTONDOWN, WM_LBUTTONUP, "lower box pressed"},
        {control(Control::UpperBox), WM_LBUTTONDOWN, WM_LBUTTONUP, "upper box pressed"},
        {control(Control::StartButton), BM_CLICK, 0, "start clicked"},
        {window->hwnd(), WM_LBUTTONDBLCLK, WM_LBUTTONUP, "double click"},
        {window->hwnd(), WM_RBUTTONDOWN, WM_RBUTTONUP, "right button pressed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raised);
        events.raised.clear();
        // Messages are sent straight to the target with client point (5, 5), so no real mouse or
        // foreground window is needed; the double click is sent as WM_LBUTTONDBLCLK directly.
        SendMessageW(c.target, c.press, 0, MAKELPARAM(5, 5));
        // BM_CLICK is press and release in one, so the Start case has no second message.
        if (c.release) SendMessageW(c.target, c.release, 0, MAKELPARAM(5, 5));
        // Lets any event the window raises through a posted message arrive before the check, which
        // requires exactly one event per input.
        program::processPendingEvents();
        EXPECT_EQ(events.raised, std::vector<std::string>{c.raised});
    }
    window->setEvents(nullptr);
}

TEST_F(TickerWindowTest, FocusStartsOnTheButtonAndTabCyclesButtonCodeBoxCheckBox) {
    SetForegroundWindow(window->hwnd());
    pumpFor(100);
    ASSERT_EQ(GetForegroundWindow(), window->hwnd());
    // The Start button holds the focus when the window first becomes active.
    EXPECT_EQ(GetFocus(), control(Control::StartButton));

    // The Tab cycle skips the two warning price boxes, which have no WS_TABSTOP, and the labels,
    // which are disabled: Start, code box, check box, then Start again.
    const Control forward[] = {Control::CodeBox, Control::AlarmCheck, Control::StartButton};
    for (Control next : forward) {
        press(VK_TAB);
        EXPECT_EQ(GetFocus(), control(next)) << "Tab to control " << idOf(next);
    }
    const Control backward[] = {Control::AlarmCheck, Control::CodeBox, Control::StartButton};
    for (Control next : backward) {
        press(VK_TAB, VK_SHIFT);
        EXPECT_EQ(GetFocus(), control(next)) << "Shift+Tab to control " << idOf(next);
    }

    // With the four inputs hidden, the check box is the only visible, enabled tab stop left.
    for (Control input : {Control::StartButton, Control::CodeBox, Control::LowerBox, Control::UpperBox})
        window->setVisible(input, false);
    EXPECT_EQ(GetFocus(), control(Control::AlarmCheck)) << "hiding the inputs passes the focus on";
    press(VK_TAB);
    EXPECT_EQ(GetFocus(), control(Control::AlarmCheck)) << "nothing else to go to";
}

// Back from another window, the user types on where they left off.
TEST_F(TickerWindowTest, TheFocusReturnsToTheControlThatHadItWhenTheWindowIsActiveAgain) {
    SetForegroundWindow(window->hwnd());
    pumpFor(100);
    // The focus is moved off the Start button, so returning to it would fail the final check.
    SetFocus(control(Control::CodeBox));
    const HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200,
                                       150, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(other);
    pumpFor(100);
    ASSERT_EQ(GetForegroundWindow(), other);
    SetForegroundWindow(window->hwnd());
    pumpFor(100);
    ASSERT_EQ(GetForegroundWindow(), window->hwnd());
    // The code box, not the Start button that first had the focus, gets it back on reactivation.
    EXPECT_EQ(GetFocus(), control(Control::CodeBox));
    DestroyWindow(other);
}

// The event loop ends, with code 0, once the last of the program's windows has gone; a help window
// still open keeps it going.
TEST_F(TickerWindowTest, EscapeClosesOnlyWithoutModifiersAndTheLastWindowEndsTheLoop) {
    // A second window registered with the program stands for a help window, keeping the program's
    // list of open windows non-empty when the ticker closes.
    const HWND help = CreateWindowExW(0, L"STATIC", L"help", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
    program::windowOpened(help);
    SetForegroundWindow(window->hwnd());
    pumpFor(100);
    for (WORD modifier : {VK_SHIFT, VK_CONTROL}) {
        // Escape with Shift or Control must leave the window open.
        press(VK_ESCAPE, modifier);
        EXPECT_TRUE(window->isOpen()) << "Esc with the modifier " << modifier << " goes to the control";
    }
    press(VK_ESCAPE);
    EXPECT_FALSE(window->isOpen());
    EXPECT_EQ(program::openWindows(), std::vector<HWND>{help});
    MSG quit;
    // PM_NOREMOVE only looks, so no WM_QUIT may be waiting while the help window is still
    // registered.
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "the help window is open";

    DestroyWindow(help);
    // The program learns of the help window's end only through this call, and it is after this
    // that the quit is posted.
    program::windowDestroyed(help);
    program::processPendingEvents();
    // The quit is left in the queue with exit code 0 rather than ending anything itself.
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "left queued for the loop";
    EXPECT_EQ(quit.wParam, 0u);
    EXPECT_TRUE(program::openWindows().empty());
}

// A change of the display's scale reaches every window, also while another program is active: the
// ticker takes its new place without taking the activation.
TEST_F(TickerWindowTest, AChangeOfScaleLeavesTheActiveWindowAlone) {
    const HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200,
                                       150, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(other);
    pumpFor(100);
    ASSERT_EQ(GetForegroundWindow(), other);
    RECT before;
    GetWindowRect(window->hwnd(), &before);
    // 174 by 105 is the 116 by 70 window scaled by 144 / 96; the check is only that the other
    // window stays in the foreground.
    moveToDpi(144, {before.left, before.top, before.left + 174, before.top + 105});
    EXPECT_EQ(GetForegroundWindow(), other);
    // Moving back to 96 DPI and the old rectangle restores the window for TearDown.
    moveToDpi(96, before);
    DestroyWindow(other);
}

// Dragged onto a monitor at 150 %, the window takes the suggested place and every control its
// place and font at that scale, rounded as MulDiv rounds; back at 100 % all is as it was, the stock
// GUI font included. The colour key and the topmost band survive both moves.
TEST_F(TickerWindowTest, AChangeOfScaleRebuildsFontsAndPlacesAndKeepsTheColourKey) {
    RECT before;
    GetWindowRect(window->hwnd(), &before);
    // The old price font handle is kept only to check, after the move, that it no longer names a
    // GDI object.
    HFONT oldPriceFont =
        reinterpret_cast<HFONT>(SendMessageW(control(Control::PriceLabel), WM_GETFONT, 0, 0));
    LOGFONTW stockGui{};
    // The stock GUI font's record gives the expected height of controls that use the default font
    // at the new scale.
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof stockGui, &stockGui);

    // Each expected place below is the 100 % place times 144 / 96, rounded as MulDiv rounds
    // halves, away from zero: e.g. the change label's top -5 gives -7.5 and becomes -8, its left
    // 69 gives 103.5 and becomes 104; font heights -16 and -14 become -24 and -21.
    moveToDpi(144, {313, 247, 313 + 174, 247 + 105});

    RECT r;
    GetWindowRect(window->hwnd(), &r);
    EXPECT_EQ(r.left, 313);
    EXPECT_EQ(r.top, 247);
    EXPECT_EQ(r.right - r.left, 174);
    EXPECT_EQ(r.bottom - r.top, 105);
    EXPECT_TRUE(GetWindowLongW(window->hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    COLORREF key = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(window->hwnd(), &key, nullptr, &flags));
    EXPECT_EQ(key, RGB(255, 23, 100));
    EXPECT_TRUE(flags & LWA_COLORKEY);

    struct Expected {
        Control control;
        RECT place;
        LONG fontHeight;  // 0: the default GUI font at this scale
    } expected[] = {
        {Control::AlarmCheck, {156, 3, 174, 18}, 0},     {Control::PriceLabel, {3, 6, 99, 36}, -24},
        {Control::ChangeLabel, {104, -8, 167, 28}, -21}, {Control::PercentLabel, {104, 17, 167, 53}, -21},
        {Control::CodeBox, {2, 44, 85, 74}, 0},          {Control::LowerBox, {2, 74, 85, 104}, -21},
        {Control::StartButton, {90, 45, 173, 74}, 0},    {Control::UpperBox, {90, 74, 173, 104}, -21},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(::testing::Message() << "control " << idOf(e.control));
        const RECT place = placeInParent(e.control);
        EXPECT_EQ(place.left, e.place.left);
        EXPECT_EQ(place.top, e.place.top);
        EXPECT_EQ(place.right, e.place.right);
        if (e.control == Control::LowerBox || e.control == Control::UpperBox) {
            EXPECT_GE(place.bottom, e.place.bottom);
            // The price boxes' bottoms may grow by up to 6 pixels at this scale, against 4 at 100
            // %.
            EXPECT_LE(place.bottom, e.place.bottom + 6);
        } else {
            EXPECT_EQ(place.bottom, e.place.bottom);
        }
        const LOGFONTW font = fontOf(e.control);
        // A table height of 0 means the default GUI font scaled: MulDiv(stockGui.lfHeight, 144,
        // 96).
        EXPECT_EQ(font.lfHeight, e.fontHeight ? e.fontHeight : MulDiv(stockGui.lfHeight, 144, 96));
        if (!e.fontHeight) EXPECT_STREQ(font.lfFaceName, stockGui.lfFaceName);
    }
    EXPECT_STREQ(fontOf(Control::PriceLabel).lfFaceName, L"宋体");
    EXPECT_EQ(fontOf(Control::PriceLabel).lfWeight, FW_BOLD);
    EXPECT_EQ(fontOf(Control::PriceLabel).lfQuality, NONANTIALIASED_QUALITY);
    // GetObjectType returns 0 for a handle that no longer names an object, so the 100 % price font
    // must have been deleted when the new one replaced it.
    EXPECT_EQ(GetObjectType(oldPriceFont), 0u) << "the font of the old scale is freed";

    moveToDpi(96, before);
    GetWindowRect(window->hwnd(), &r);
    // Back at 96 DPI the window must take exactly its old rectangle again.
    EXPECT_TRUE(EqualRect(&r, &before));
    EXPECT_EQ(fontOf(Control::PriceLabel).lfHeight, -16);
    const RECT check = placeInParent(Control::AlarmCheck);
    // The check box returns to its 100 % place, left 104 and bottom 12.
    EXPECT_EQ(check.left, 104);
    EXPECT_EQ(check.bottom, 12);
    // At 100 % the code box again uses the stock GUI font handle itself, not a scaled copy.
    EXPECT_EQ(SendMessageW(control(Control::CodeBox), WM_GETFONT, 0, 0),
              reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT)));
    ASSERT_TRUE(GetLayeredWindowAttributes(window->hwnd(), &key, nullptr, &flags));
    EXPECT_EQ(key, RGB(255, 23, 100));
}

}  // namespace
