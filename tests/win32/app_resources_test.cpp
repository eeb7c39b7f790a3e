// The papers ticker.exe carries, read under Wine the way the system reads them: the manifest through
// the loader's own parser (an activation context), the version through the version API, the icon
// groups from the resource directory. Then the icons that the help, usage and about windows show.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "info/icon_resources.h"
#include "info/info_windows_win32.h"
#include "platform/handles_win32.h"
#include "platform/program_win32.h"
#include "tests/win32/support/icon_group.h"
#include "tests/win32/support/info_windows_probe.h"

namespace {

// The ticker's path, given by the test's CMake rule in a form that Wine opens (on its Z: drive).
std::wstring tickerExePath() {
    // getenv gives null when the variable is unset; the empty result lets the fixture's first
    // assertion report that case before any load is tried.
    const char* path = std::getenv("TICKER_EXE_PATH");
    if (!path) return L"";
    // With a length of -1 the first call counts the terminating null as well, so a 10-character
    // path yields 11; the string is filled to that size and the trailing null is dropped
    // afterwards.
    std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path, -1, wide.data(), static_cast<int>(wide.size()));
    wide.resize(wide.size() - 1);
    return wide;
}

// Same two-call pattern as the path conversion, the other way: the counted size includes the null,
// which is then removed so the text can be streamed into failure messages.
std::string utf8(const std::wstring& text) {
    std::string out(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), static_cast<int>(out.size()), nullptr,
                        nullptr);
    out.resize(out.size() - 1);
    return out;
}

// Deleter for ModuleHandle; unique_ptr calls it only for a non-null handle, so a failed load is
// never passed to FreeLibrary.
struct ModuleFreer {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using ModuleHandle = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer>;

// The exe's resources, without running any of its code.
ModuleHandle loadTickerResources() {
    // As a data file and image resource, the resource functions work on the handle but none of the
    // exe's code runs. A failed load gives a null handle, and SetUp reports the error code.
    return ModuleHandle(LoadLibraryExW(tickerExePath().c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

class ProgramResources : public ::testing::Test {
protected:
    // The first assertion stops the test before loading, so a missing variable is never reported
    // as a load error.
    void SetUp() override {
        ASSERT_FALSE(tickerExePath().empty()) << "TICKER_EXE_PATH is not set";
        ticker_ = loadTickerResources();
        ASSERT_NE(ticker_, nullptr) << utf8(tickerExePath()) << ": error " << GetLastError();
    }
    // Each test gets a fresh fixture, so the module is loaded and freed once per test.
    ModuleHandle ticker_;
};

// ---- the manifest ----

struct ActCtxReleaser {
    // Only non-null handles reach this deleter, because a failed CreateActCtxW is turned into null
    // before the handle is wrapped.
    void operator()(HANDLE context) const { ReleaseActCtx(context); }
};
using ActCtxHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, ActCtxReleaser>;

// Builds the activation context from the manifest resource with id 1 in the file, which is the
// resource the loader applies when the exe starts.
ActCtxHandle programActivationContext() {
    const std::wstring path = tickerExePath();
    ACTCTXW request{};
    request.cbSize = sizeof request;
    // The flag tells CreateActCtxW to read lpResourceName; without it that field is not consulted.
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);  // CREATEPROCESS_MANIFEST_RESOURCE_ID
    HANDLE context = CreateActCtxW(&request);
    // CreateActCtxW signals failure with INVALID_HANDLE_VALUE rather than null; mapping it to null
    // lets tests compare with nullptr and keeps the releaser away from it.
    return ActCtxHandle(context == INVALID_HANDLE_VALUE ? nullptr : context);
}

// Two calls: the first, with no buffer, only reports the size needed; the second fills the buffer.
// A zero size or a failing second call gives an empty vector, which the callers' size assertions
// catch.
std::vector<BYTE> queryActCtx(HANDLE context, ULONG infoClass) {
    SIZE_T needed = 0;
    // This call is expected to fail for lack of room; only the size it writes to needed is used.
    QueryActCtxW(0, context, nullptr, infoClass, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    if (needed == 0 || !QueryActCtxW(0, context, nullptr, infoClass, buffer.data(), buffer.size(), &needed))
        buffer.clear();
    return buffer;
}

TEST_F(ProgramResources, TheManifestIsTheOnlyOneAndHasTheIdTheLoaderApplies) {
    std::vector<ULONG_PTR> ids;
    // A captureless lambda converts to the callback pointer type, so the vector has to travel
    // through the LONG_PTR argument.
    EnumResourceNamesW(
        ticker_.get(), MAKEINTRESOURCEW(24) /* RT_MANIFEST */,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL {
            // An integer id arrives as a value below 0x10000 in place of the name pointer, so
            // storing it lets the id be compared with 1; a named manifest would store a pointer
            // and fail that check.
            reinterpret_cast<std::vector<ULONG_PTR>*>(found)->push_back(reinterpret_cast<ULONG_PTR>(name));
            // Returning TRUE keeps the enumeration going, so every manifest is counted, not just
            // the first.
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&ids));
    ASSERT_EQ(ids.size(), 1u) << "a second manifest, such as the toolchain's default one, would be ambiguous";
    EXPECT_EQ(ids[0], 1u);

    // Counts the language versions of manifest 1; a second copy in another language would give 2.
    int languages = 0;
    EnumResourceLanguagesW(
        ticker_.get(), MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1),
        [](HMODULE, LPCWSTR, LPCWSTR, WORD, LONG_PTR count) -> BOOL {
            ++*reinterpret_cast<int*>(count);
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&languages));
    EXPECT_EQ(languages, 1);
}

TEST_F(ProgramResources, TheLoaderParsesTheManifestAndFindsEverySetting) {
    ActCtxHandle context = programActivationContext();
    // GetLastError here still holds the error from CreateActCtxW inside programActivationContext.
    ASSERT_NE(context, nullptr) << "the manifest does not parse: error " << GetLastError();

    struct Setting {
        const wchar_t* space;
        const wchar_t* name;
        const wchar_t* expected;
    } settings[] = {
        {L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware", L"true/pm"},
        {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness",
         L"PerMonitorV2, PerMonitor"},
    };
    for (const Setting& s : settings) {
        wchar_t value[128] = L"";
        SIZE_T written = 0;
        // The buffer size is given in characters, matching the 128-element array; the setting is
        // looked up by its namespace and name.
        EXPECT_TRUE(QueryActCtxSettingsW(0, context.get(), s.space, s.name, value, 128, &written))
            << utf8(s.name);
        EXPECT_EQ(std::wstring(value), s.expected) << utf8(s.name);
    }

    const std::vector<BYTE> runLevel = queryActCtx(context.get(), RunlevelInformationInActivationContext);
    // The buffer must hold at least the whole structure before it is read through the cast.
    ASSERT_GE(runLevel.size(), sizeof(ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION));
    const auto* level = reinterpret_cast<const ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION*>(runLevel.data());
    EXPECT_EQ(level->RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_EQ(level->UiAccess, 0u);

    // Windows 10 added a field to each element, so the GUIDs are looked for rather than indexed.
    const std::vector<BYTE> compatibility =
        queryActCtx(context.get(), CompatibilityInformationInActivationContext);
    // Only the leading element count is read through the structure, so a DWORD's worth of data is
    // enough for this check.
    ASSERT_GE(compatibility.size(), sizeof(DWORD));
    // Four elements, one for each operating system checked below.
    EXPECT_EQ(reinterpret_cast<const ACTIVATION_CONTEXT_COMPATIBILITY_INFORMATION*>(compatibility.data())
                  ->ElementCount,
              4u);
    struct System {
        const char* name;
        GUID id;
    } systems[] = {
        {"Windows 7", {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}}},
        {"Windows 8", {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}}},
        {"Windows 8.1", {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}}},
        {"Windows 10 and 11", {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}}},
    };
    for (const System& system : systems) {
        bool found = false;
        // Slides byte by byte over the whole buffer, header included, so the GUID is found
        // whatever size each element has; the bound keeps every comparison inside the buffer and
        // the loop stops at the first match.
        for (size_t at = 0; !found && at + sizeof(GUID) <= compatibility.size(); ++at)
            found = std::memcmp(compatibility.data() + at, &system.id, sizeof(GUID)) == 0;
        EXPECT_TRUE(found) << system.name;
    }

    // A dependency, such as Common Controls 6, would be a second assembly in the context.
    const std::vector<BYTE> detail = queryActCtx(context.get(), ActivationContextDetailedInformation);
    ASSERT_GE(detail.size(), sizeof(ACTIVATION_CONTEXT_DETAILED_INFORMATION));
    // One assembly means the context holds only the exe's own manifest.
    EXPECT_EQ(
        reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(detail.data())->ulAssemblyCount, 1u);
}

// ---- the version information ----

TEST_F(ProgramResources, TheVersionInformationNamesTheProgramAndItsVersion) {
    const std::wstring path = tickerExePath();
    DWORD ignored = 0;
    // The size is 0 when the file has no version resource, which leaves the vector empty for the
    // next assertion.
    std::vector<BYTE> block(GetFileVersionInfoSizeW(path.c_str(), &ignored));
    ASSERT_FALSE(block.empty()) << "no version information";
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));

    // TICKER_VERSION is the project's version as CMake knows it.
    unsigned major = 0, minor = 0, patch = 0;
    // TICKER_VERSION is a wide string literal; all three numbers must parse, so "1.2.3" gives
    // major 1, minor 2 and patch 3.
    ASSERT_EQ(std::swscanf(TICKER_VERSION, L"%u.%u.%u", &major, &minor, &patch), 3);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root path returns the fixed-size block at the start of the version resource.
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // This signature value marks a valid fixed block.
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // MAKELONG takes the low word first: for 1.2.3 the high part is 0x00010002 and the low part
    // 0x00030000, the fourth component being 0.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(minor, major));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, patch));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    // Explorer looks the strings up in the language that the translation table names.
    struct Translation {
        // Matches the layout of each entry in the Translation value: a language word followed by a
        // code-page word.
        WORD language, codePage;
    }* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    // The length is in bytes here; at least one pair must be present.
    ASSERT_GE(length, sizeof(Translation));
    EXPECT_EQ(translation->language, 0x0804);
    // Code page 1200 is UTF-16.
    EXPECT_EQ(translation->codePage, 1200);
    wchar_t table[64];
    // Lowercase hex of both words forms the string-table path; language 0x0804 with code page 1200
    // (0x04b0) gives \StringFileInfo\080404b0\.
    std::swprintf(table, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language, translation->codePage);

    struct Field {
        const wchar_t* name;
        std::wstring expected;  // empty: any text
    } fields[] = {
        {L"ProductName", L"看价小窗"},        {L"FileDescription", L"看价小窗"},
        {L"FileVersion", TICKER_VERSION},     {L"ProductVersion", TICKER_VERSION},
        {L"OriginalFilename", L"ticker.exe"}, {L"LegalCopyright", L""},
    };
    for (const Field& f : fields) {
        wchar_t* value = nullptr;
        // The field name is appended to the table path, giving one full query path per field.
        const bool found = VerQueryValueW(block.data(), (table + std::wstring(f.name)).c_str(),
                                          reinterpret_cast<void**>(&value), &length);
        ASSERT_TRUE(found && value) << utf8(f.name);
        if (f.expected.empty())
            EXPECT_GT(std::wcslen(value), 0u) << utf8(f.name);
        else
            EXPECT_EQ(std::wstring(value), f.expected) << utf8(f.name);
    }
}

// ---- the icons ----

using probe::GroupIcon;
using probe::GroupIconEntry;

// The first icon group in the order the resource directory keeps, names before ids: Explorer's choice.
ULONG_PTR firstIconGroup(HMODULE module) {
    // Stays 0 when the module has no icon group.
    ULONG_PTR first = 0;
    EnumResourceNamesW(
        module, MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL {
            *reinterpret_cast<ULONG_PTR*>(found) = reinterpret_cast<ULONG_PTR>(name);
            // Returning FALSE stops after the first name, which is already stored; the
            // enumeration's own return value is ignored.
            return FALSE;
        },
        reinterpret_cast<LONG_PTR>(&first));
    return first;
}

TEST_F(ProgramResources, TheProgramIconComesFirstAtFourSizes) {
    // The exe shows it in Explorer; the test's own exe carries the same icons for the windows below.
    struct Module {
        const char* name;
        HMODULE handle;
    } modules[] = {{"ticker.exe", ticker_.get()}, {"this test", GetModuleHandleW(nullptr)}};
    for (const Module& m : modules) {
        SCOPED_TRACE(m.name);
        // A named first group would arrive as a pointer and so also fail this comparison.
        EXPECT_EQ(firstIconGroup(m.handle), static_cast<ULONG_PTR>(IDI_PROGRAM))
            << "a named group or a lower id would be the exe's icon instead";
        // Type 14 is RT_GROUP_ICON.
        HRSRC resource = FindResourceW(m.handle, MAKEINTRESOURCEW(IDI_PROGRAM), MAKEINTRESOURCEW(14));
        ASSERT_NE(resource, nullptr);
        // LoadResource and LockResource give a pointer into the module's resource data, read
        // through the probe's GroupIcon view.
        const auto* group = static_cast<const GroupIcon*>(LockResource(LoadResource(m.handle, resource)));
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->count, 4);
        // The directory keeps width and height in a byte, so 256 is written as 0.
        const int sizes[] = {16, 32, 48, 0};  // the directory stores 256 as 0
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(group->entries[i].width, sizes[i]) << "entry " << i;
            EXPECT_EQ(group->entries[i].height, sizes[i]) << "entry " << i;
            EXPECT_EQ(group->entries[i].bitCount, 32) << "entry " << i;
            // Type 3 is RT_ICON: each group entry's id must name an actual image resource.
            EXPECT_NE(FindResourceW(m.handle, MAKEINTRESOURCEW(group->entries[i].id), MAKEINTRESOURCEW(3)),
                      nullptr)
                << "entry " << i << " has no image";
        }
    }
}

// The icon drawn over white at the given size, one 0x00RRGGBB value a pixel, top row first.
std::vector<uint32_t> pixelsOf(HICON icon, int size) {
    BITMAPINFO info{};
    // The negative height makes a top-down DIB, so row 0 is the top row; at 32 bits with BI_RGB
    // each pixel reads as one 0x00RRGGBB value.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    std::unique_ptr<std::remove_pointer_t<HBITMAP>, platform::GdiObjectDeleter> bitmap(
        CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    HDC dc = CreateCompatibleDC(nullptr);
    // On failure an empty vector is returned, which the callers' size checks catch; the bitmap is
    // released by its deleter.
    if (!bitmap || !dc) {
        if (dc) DeleteDC(dc);
        return {};
    }
    HGDIOBJ old = SelectObject(dc, bitmap.get());
    // Painting white first makes transparent parts of the icon read as white.
    PatBlt(dc, 0, 0, size, size, WHITENESS);
    DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    // Drawing must reach the DIB's memory before its bits are copied.
    GdiFlush();
    // The pixels are copied while the bitmap is still alive; its deleter frees it when the
    // function returns.
    std::vector<uint32_t> pixels(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + size * size);
    SelectObject(dc, old);
    DeleteDC(dc);
    // Clears the top byte, which drawing may fill, so comparisons see colour only.
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

// With no flags the icon is not shared, so IconHandle may destroy it; LoadImageW picks the group's
// image for the size asked.
platform::IconHandle loadIcon(HMODULE module, int id, int size) {
    return platform::IconHandle(
        static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0)));
}

TEST_F(ProgramResources, EverySizeOfTheProgramIconDraws) {
    for (int size : {16, 32, 48, 256}) {
        SCOPED_TRACE(size);
        platform::IconHandle icon = loadIcon(ticker_.get(), IDI_PROGRAM, size);
        ASSERT_NE(icon, nullptr) << "the image does not decode";
        const std::vector<uint32_t> pixels = pixelsOf(icon.get(), size);
        // pixelsOf returns an empty vector if its bitmap or DC could not be made.
        ASSERT_EQ(pixels.size(), static_cast<size_t>(size * size));
        // Outside the rounded corner the white shows through, or nearly, where the edge grazes the pixel:
        // an image whose transparency is lost draws black there.
        for (int shift : {0, 8, 16}) EXPECT_GT((pixels[0] >> shift) & 0xFF, 0xE0u) << std::hex << pixels[0];
        // Below the price line, halfway across: the red tile.
        const uint32_t tile = pixels[(size * 85 / 100) * size + size / 2];
        // The tile pixel lies at row size*85/100 and column size/2: at 32 that is row 27, column
        // 16, index 27*32+16 = 880. Its red byte must exceed 150 while green and blue stay under
        // 100.
        EXPECT_GT((tile >> 16) & 0xFF, 150u) << std::hex << tile;
        EXPECT_LT((tile >> 8) & 0xFF, 100u) << std::hex << tile;
        EXPECT_LT(tile & 0xFF, 100u) << std::hex << tile;
    }
}

// ---- the icons of the help, usage and about windows ----

struct WindowIcons {
    std::vector<uint32_t> big, small;
};

// Draws whatever icons the window has at the system's large and small icon sizes, so the result
// compares directly with iconsOfResource; an absent icon leaves its vector empty.
WindowIcons iconsOf(HWND window) {
    const auto big = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
    const auto small = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
    // Only the widths are read; icons are drawn square.
    const int bigSize = GetSystemMetrics(SM_CXICON), smallSize = GetSystemMetrics(SM_CXSMICON);
    return {big ? pixelsOf(big, bigSize) : std::vector<uint32_t>{},
            small ? pixelsOf(small, smallSize) : std::vector<uint32_t>{}};
}

// The IconHandle temporaries live until the end of the full expression, so each icon is drawn
// before it is destroyed.
WindowIcons iconsOfResource(int id) {
    const int bigSize = GetSystemMetrics(SM_CXICON), smallSize = GetSystemMetrics(SM_CXSMICON);
    return {pixelsOf(loadIcon(GetModuleHandleW(nullptr), id, bigSize).get(), bigSize),
            pixelsOf(loadIcon(GetModuleHandleW(nullptr), id, smallSize).get(), smallSize)};
}

void drainQueue() {
    MSG msg;
    // Every queued message is removed unseen, the quit request included.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// Opens a modal window and reads its icons from inside the window's own event loop, then closes it.
// The window is found from outside, by its class and title.
WindowIcons iconsOfModalWindow(void (*open)(), const wchar_t* title) {
    // A captureless lambda cannot reach locals, so the timer callback shares state through
    // statics, reset on each call.
    static const wchar_t* wanted;
    static WindowIcons seen;
    static int ticks;
    wanted = title;
    seen = {};
    ticks = 0;
    // A thread timer with no window: its callback runs only while a loop dispatches messages, here
    // the modal window's own loop inside open().
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR id, DWORD) {
        HWND window = FindWindowW(L"InfoWindow", wanted);
        if (window) seen = iconsOf(window);
        // A window of another title is closed all the same after a while, so the test cannot hang.
        if (!window && ++ticks < 100) return;
        KillTimer(nullptr, id);
        // When no window matched, whatever modal window is current is closed so that open()
        // returns.
        PostMessageW(window ? window : info::probe::currentModalWindow(), WM_CLOSE, 0, 0);
    });
    // Returns only once the modal window's loop has ended.
    open();
    // Covers the case where open() returned before the callback killed the timer.
    KillTimer(nullptr, timer);
    // The modal window was the program's last, so a request to end the event loop was left queued.
    drainQueue();
    return seen;
}

// The help window is not modal: openHelpWindow returns at once, so its icons are read directly.
WindowIcons iconsOfHelpWindow() {
    HWND window = info::openHelpWindow();
    if (!window) return {};
    WindowIcons seen;
    // Only the window with the help class and title counts; otherwise seen stays empty and the
    // test's first assertion fails.
    if (FindWindowW(L"InfoWindow", L"帮助") == window) seen = iconsOf(window);
    DestroyWindow(window);
    // Destroying the last window leaves a quit request, removed here so it cannot end a later
    // loop.
    drainQueue();
    return seen;
}

TEST(InfoWindowIcons, UsageAndAboutShowTheProgramIconAndHelpItsOwn) {
    // The owner window is made once per process and shared with later tests.
    if (!platform::program::ownerWindow()) platform::program::createOwnerWindow();
    const WindowIcons program = iconsOfResource(IDI_PROGRAM);
    const WindowIcons help = iconsOfResource(IDI_INFO_HELP);
    ASSERT_FALSE(program.big.empty());
    // Equal images would let a wrong icon pass, so the two must differ first.
    ASSERT_NE(program.big, help.big) << "the two icons must differ for this test to tell them apart";
    ASSERT_NE(program.small, help.small);

    struct Case {
        const char* window;
        WindowIcons shown;
        // Refers to the locals program and help, which outlive the array.
        const WindowIcons& expected;
    } cases[] = {
        {"help", iconsOfHelpWindow(), help},
        {"usage", iconsOfModalWindow(&info::openUsageWindow, L"使用说明"), program},
        {"about", iconsOfModalWindow(&info::openAboutWindow, L"关于软件"), program},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.shown.big.empty()) << c.window << " was not found or shows no icon";
        // Comparing inside EXPECT_TRUE prints only the message on failure, not both pixel vectors.
        EXPECT_TRUE(c.shown.big == c.expected.big) << c.window << ": the large icon (Alt+Tab)";
        EXPECT_TRUE(c.shown.small == c.expected.small) << c.window << ": the small icon (title bar)";
    }
}

}  // namespace
