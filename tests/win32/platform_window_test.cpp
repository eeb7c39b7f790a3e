// The window kit under Wine: when a window's object is bound and let go, when an owned object is
// deleted, a control's one behaviour, the messages handed back to a child's behaviour, the one paint
// path, the guards of a device context, and system metrics at another DPI.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dpi_win32.h"
#include "platform/handles_win32.h"
#include "platform/program_win32.h"
#include "platform/window_win32.h"

namespace {

using platform::ControlBehaviour;
using platform::Window;

// What a probe window's object saw, kept outside the object so that it outlives it.
struct Journal {
    std::vector<UINT> messages;
    bool boundAtNcCreate = false;
    int deletions = 0;
    size_t messagesWhenDeleted = 0;
    int paints = 0;
};

enum class FailAt { Nothing, NcCreate, Create };

class Probe final : public Window {
public:
    Probe(Journal& journal, FailAt failAt = FailAt::Nothing, HBRUSH background = nullptr)
        : journal_(journal), failAt_(failAt), background_(background) {}
    ~Probe() override {
        ++journal_.deletions;
        journal_.messagesWhenDeleted = journal_.messages.size();
    }

    HWND open(HWND parent = nullptr) { return create(kClass, creationUnder(parent)); }
    static HWND openOwned(std::unique_ptr<Probe> probe, HWND parent = nullptr) {
        return createOwned(std::move(probe), kClass, creationUnder(parent));
    }

private:
    static inline const platform::WindowClass kClass{.name = L"PlatformTestProbe"};

    static platform::Creation creationUnder(HWND parent) {
        return {.style = parent ? static_cast<DWORD>(WS_CHILD) : static_cast<DWORD>(WS_POPUP),
                .place = {0, 0, 40, 30},
                .parent = parent,
                .id = parent ? 7 : 0};
    }

    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override {
        journal_.messages.push_back(msg);
        if (msg == WM_NCCREATE) {
            journal_.boundAtNcCreate = boundTo(hwnd()) == this;
            if (failAt_ == FailAt::NcCreate) return FALSE;
        }
        if (msg == WM_CREATE && failAt_ == FailAt::Create) return -1;
        return defaultHandling(msg, wp, lp);
    }
    void paint(HDC) override { ++journal_.paints; }
    HBRUSH background() const override { return background_; }

    Journal& journal_;
    FailAt failAt_;
    HBRUSH background_;
};

bool saw(const Journal& journal, UINT msg) {
    for (UINT m : journal.messages)
        if (m == msg) return true;
    return false;
}

TEST(WindowBinding, TheObjectIsBoundAtNcCreateAndLetGoAtNcDestroy) {
    Journal journal;
    Probe probe(journal);
    const HWND hwnd = probe.open();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_TRUE(journal.boundAtNcCreate) << "WM_NCCREATE already reaches a bound object";
    EXPECT_TRUE(saw(journal, WM_CREATE));
    EXPECT_EQ(Window::boundTo(hwnd), &probe);
    EXPECT_EQ(probe.hwnd(), hwnd);

    DestroyWindow(hwnd);
    ASSERT_FALSE(journal.messages.empty());
    EXPECT_EQ(journal.messages.back(), static_cast<UINT>(WM_NCDESTROY)) << "the last message it hears";
    EXPECT_EQ(probe.hwnd(), nullptr);
    EXPECT_EQ(journal.deletions, 0) << "an object the window does not own stays";
}

HWND destroyWatched = nullptr;
LONG_PTR userDataAtDestroy = -1;

// What the watched window's user data holds when its WM_DESTROY is sent.
LRESULT CALLBACK watchDestroy(int code, WPARAM wp, LPARAM lp) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (code == HC_ACTION && call->hwnd == destroyWatched && call->message == WM_DESTROY)
        userDataAtDestroy = GetWindowLongPtrW(call->hwnd, GWLP_USERDATA);
    return CallNextHookEx(nullptr, code, wp, lp);
}

// The derived part is gone by the time the base destroys the window: a message reaching it then
// would call a handler of an object that no longer exists. The derived handler's journal cannot
// show a call that lands in what is left of the object, so the window's user data is looked at too.
TEST(WindowBinding, AnObjectThatGoesFirstTakesItsWindowWithItAndHearsNoneOfItsLastMessages) {
    Journal journal;
    auto probe = std::make_unique<Probe>(journal);
    const HWND hwnd = probe->open();
    ASSERT_NE(hwnd, nullptr);
    destroyWatched = hwnd;
    const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, watchDestroy, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    probe.reset();
    UnhookWindowsHookEx(hook);
    destroyWatched = nullptr;
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(journal.messages.size(), journal.messagesWhenDeleted);
    EXPECT_EQ(userDataAtDestroy, 0) << "the window no longer names the object at its WM_DESTROY";
}

// A window that has been destroyed, whose handle no longer names any.
HWND goneWindow() {
    Journal journal;
    Probe probe(journal);
    const HWND hwnd = probe.open();
    DestroyWindow(hwnd);
    return hwnd;
}

TEST(WindowBinding, AnOwnedObjectIsDeletedOnceAfterItsWindowsLastMessage) {
    const HWND notAWindow = goneWindow();
    ASSERT_FALSE(IsWindow(notAWindow));
    struct Case {
        const char* name;
        FailAt failAt;
        HWND parent;
        bool created;
    } cases[] = {
        {"created, then destroyed", FailAt::Nothing, nullptr, true},
        {"refused at WM_NCCREATE", FailAt::NcCreate, nullptr, false},
        {"refused at WM_CREATE", FailAt::Create, nullptr, false},
        {"refused by the system before any message", FailAt::Nothing, notAWindow, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal;
        const HWND hwnd = Probe::openOwned(std::make_unique<Probe>(journal, c.failAt), c.parent);
        EXPECT_EQ(hwnd != nullptr, c.created);
        if (hwnd) {
            EXPECT_EQ(journal.deletions, 0) << "alive while its window is";
            DestroyWindow(hwnd);
        }
        EXPECT_EQ(journal.deletions, 1);
        EXPECT_EQ(journal.messages.size(), journal.messagesWhenDeleted) << "no message after the deletion";
        if (!journal.messages.empty()) {
            EXPECT_EQ(journal.messages.back(), static_cast<UINT>(WM_NCDESTROY));
        }
    }
}

// Counts what reaches it and when it goes; answers the reflected messages it is given.
class CountingBehaviour final : public ControlBehaviour {
public:
    struct Counts {
        int chars = 0;
        int deletions = 0;
        std::vector<UINT> reflected;
    };
    CountingBehaviour(Counts& counts, std::optional<UINT> answers = std::nullopt)
        : counts_(counts), answers_(answers) {}
    ~CountingBehaviour() override { ++counts_.deletions; }

    std::optional<LRESULT> reflected(UINT msg, WPARAM, LPARAM) override {
        counts_.reflected.push_back(msg);
        if (answers_ && *answers_ == msg) return 42;
        return std::nullopt;
    }

private:
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_CHAR) ++counts_.chars;
        return original(msg, wp, lp);
    }

    Counts& counts_;
    std::optional<UINT> answers_;
};

HWND openEdit(HWND parent = nullptr) {
    return CreateWindowExW(0, L"EDIT", L"", parent ? WS_CHILD : WS_POPUP, 0, 0, 80, 20, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(parent ? 9 : 0)), GetModuleHandleW(nullptr),
                           nullptr);
}

// Only a window made through the base has an object: the user data of any other window is not
// one, whatever it holds.
TEST(WindowBinding, OnlyAWindowMadeThroughTheBaseHasAnObject) {
    Journal journal;
    Probe probe(journal);
    const HWND edit = openEdit();
    ASSERT_NE(edit, nullptr);
    SetWindowLongPtrW(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&probe));
    const struct Case {
        const char* name;
        HWND window;
    } cases[] = {
        {"a standard control whose user data holds a pointer", edit},
        {"a destroyed window", goneWindow()},
        {"no window", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Window::boundTo(c.window), nullptr);
    }
    DestroyWindow(edit);
}

TEST(ControlBehaviours, AControlTakesOneBehaviourWhichSeesEachMessageOnceAndGoesWithIt) {
    const HWND edit = openEdit();
    ASSERT_NE(edit, nullptr);
    CountingBehaviour::Counts first, second;
    EXPECT_TRUE(ControlBehaviour::attach(edit, std::make_unique<CountingBehaviour>(first)));
    EXPECT_FALSE(ControlBehaviour::attach(edit, std::make_unique<CountingBehaviour>(second)));
    EXPECT_EQ(second.deletions, 1) << "the refused behaviour is gone at once";

    SendMessageW(edit, WM_CHAR, L'a', 1);
    EXPECT_EQ(first.chars, 1);
    EXPECT_EQ(second.chars, 0);
    EXPECT_EQ(platform::windowText(edit), L"a") << "the control itself handled the key once";

    DestroyWindow(edit);
    EXPECT_EQ(first.deletions, 1);
}

TEST(ControlBehaviours, AChildsCommandAndColourMessagesGoBackToItsOwnBehaviour) {
    Journal journal;
    Probe parent(journal);
    ASSERT_NE(parent.open(), nullptr);
    const HWND edit = openEdit(parent.hwnd());
    ASSERT_NE(edit, nullptr);
    CountingBehaviour::Counts counts;
    ControlBehaviour::attach(edit, std::make_unique<CountingBehaviour>(counts, WM_COMMAND));
    const HDC dc = GetDC(edit);
    struct Case {
        const char* name;
        UINT msg;
        WPARAM wp;
        LPARAM lp;
        bool reachesTheChild;
        bool reachesTheParent;
    } cases[] = {
        {"a control's command, answered by the child", WM_COMMAND, MAKEWPARAM(9, EN_CHANGE),
         reinterpret_cast<LPARAM>(edit), true, false},
        {"a colour message the child leaves alone", WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
         reinterpret_cast<LPARAM>(edit), true, true},
        {"a check box's or a static's colour message", WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
         reinterpret_cast<LPARAM>(edit), true, true},
        {"a button's colour message", WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
         reinterpret_cast<LPARAM>(edit), true, true},
        {"a list box's colour message", WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
         reinterpret_cast<LPARAM>(edit), true, true},
        {"a scroll bar's colour message", WM_CTLCOLORSCROLLBAR, reinterpret_cast<WPARAM>(dc),
         reinterpret_cast<LPARAM>(edit), true, true},
        {"a menu's command, which has no control", WM_COMMAND, MAKEWPARAM(9, 0), 0, false, true},
        {"a command naming a window with no behaviour", WM_COMMAND, MAKEWPARAM(9, EN_CHANGE),
         reinterpret_cast<LPARAM>(parent.hwnd()), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        counts.reflected.clear();
        journal.messages.clear();
        const LRESULT result = SendMessageW(parent.hwnd(), c.msg, c.wp, c.lp);
        EXPECT_EQ(!counts.reflected.empty(), c.reachesTheChild);
        EXPECT_EQ(saw(journal, c.msg), c.reachesTheParent);
        if (c.reachesTheChild && !c.reachesTheParent) {
            EXPECT_EQ(result, 42) << "the child's answer";
        }
    }
    ReleaseDC(edit, dc);
}

// A 4 x 4 bitmap in a memory DC, every pixel of a known colour, for WM_PRINTCLIENT to paint on.
class Canvas {
public:
    Canvas() : dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof info.bmiHeader, 4, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        clear();
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    void clear() { PatBlt(dc_, 0, 0, 4, 4, BLACKNESS); }
    COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }

private:
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    void* bits_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

TEST(PaintPath, BothPaintMessagesReachTheOnePaintAndABackgroundIsErasedWhenAsked) {
    const platform::BrushHandle red = platform::makeSolidBrush(RGB(255, 0, 0));
    Journal journal;
    Probe probe(journal, FailAt::Nothing, red.get());
    ASSERT_NE(probe.open(), nullptr);
    Canvas canvas;
    struct Case {
        const char* name;
        LPARAM what;
        COLORREF expected;
    } cases[] = {
        {"client only", PRF_CLIENT, RGB(0, 0, 0)},
        {"client with its background", PRF_CLIENT | PRF_ERASEBKGND, RGB(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas.clear();
        journal.paints = 0;
        SendMessageW(probe.hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), c.what);
        EXPECT_EQ(journal.paints, 1);
        EXPECT_EQ(canvas.at(1, 1), c.expected);
    }

    canvas.clear();
    EXPECT_EQ(SendMessageW(probe.hwnd(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc()), 0), 1);
    EXPECT_EQ(canvas.at(1, 1), RGB(255, 0, 0));

    journal.paints = 0;
    ShowWindow(probe.hwnd(), SW_SHOWNA);
    InvalidateRect(probe.hwnd(), nullptr, TRUE);
    UpdateWindow(probe.hwnd());
    EXPECT_EQ(journal.paints, 1) << "WM_PAINT";
    EXPECT_FALSE(GetUpdateRect(probe.hwnd(), nullptr, FALSE)) << "the paint validated the window";
}

// A loop nested in the program's own (a modal window's, the wait of a flash) stops at the request to
// end the program and leaves it queued, with its exit code, for the loop that owns it.
TEST(ProgramLoop, ANestedLoopLeavesTheRequestToEndQueued) {
    PostQuitMessage(3);
    EXPECT_FALSE(platform::program::dispatchOneMessage());
    platform::program::processPendingEvents();
    MSG quit;
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 3u);
}

TEST(DcGuards, WhatTheyChangeInADcIsBackWhenTheyGo) {
    Canvas canvas;
    LOGFONTW record{};
    record.lfHeight = -12;
    const platform::FontHandle font = platform::makeFont(record);
    const HGDIOBJ before = GetCurrentObject(canvas.dc(), OBJ_FONT);
    {
        const platform::SelectedObject selected(canvas.dc(), font.get());
        EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), font.get());
    }
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), before);

    SetBkMode(canvas.dc(), OPAQUE);
    {
        const platform::SavedDC saved(canvas.dc());
        SetBkMode(canvas.dc(), TRANSPARENT);
        SelectObject(canvas.dc(), font.get());
    }
    EXPECT_EQ(GetBkMode(canvas.dc()), OPAQUE);
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), before);
}

// A window dragged onto a monitor of twice the scale gets icons of twice the size; at the system
// DPI a metric is the system's own. Icon sizes scale exactly, so a metric left at the system DPI
// shows.
TEST(DpiMetrics, AMetricAtAnotherDpiIsScaledToItAndAtTheSystemDpiIsTheSystems) {
    const int system = platform::systemDpi();
    for (const int index : {SM_CXICON, SM_CYICON, SM_CXSMICON, SM_CYSMICON}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(platform::systemMetricForDpi(index, system), GetSystemMetrics(index));
        EXPECT_EQ(platform::systemMetricForDpi(index, 2 * system), 2 * GetSystemMetrics(index));
    }
}

}  // namespace
