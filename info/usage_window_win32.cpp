/*
 * Describes the usage window and opens it modally; the help window's usage link calls this. It has
 * two group boxes, each holding a transparent label with its text. Each label names its box as its
 * parent, so its place is measured from the box's client area, not the window's. The box must come
 * earlier in the table, because createControls looks up a parent among the controls it has already
 * made and fails when none is found.
 */
#include "info/icon_resources.h"
#include "info/info_window_win32.h"
#include "info/info_windows_win32.h"

namespace info {
namespace {

constexpr wchar_t kIntroduction[] =
    L"   "
    L"《看价小窗》是一款专为上班族量身打造的实时盯盘软件，实时股价始终处于桌面最前端，透明、小巧、随意拖动。"
    L"您预设的股价上下限预警，更可以让您上班投资两不误！";

// Each numbered item is followed by a blank line. The second lines of items 4, 5 and 7 start with
// spaces so that they line up after the number.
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

WindowSettings usageWindowSettings() {
    // One record serves both captions; each box makes its own font from it at its own scale.
    const LOGFONTW captionFont = gb2312Font(-12, FW_BOLD);
    return {
        .role = InfoRole::Usage,
        .title = L"使用说明",
        .width = 380,
        .height = 330,
        .modal = true,
        .iconId = IDI_PROGRAM,
        .controls =
            {
                // 分组框1
                groupBox({.role = ControlRole::IntroductionGroup,
                          .place = {3, 5, 369, 67},
                          .text = L" 基本介绍 ",
                          .font = captionFont,
                          .colour = RGB(0, 128, 0),
                          .alignment = Alignment::Left}),
                // 透明标签1, in the system's default GUI font
                transLabel({.role = ControlRole::Introduction,
                            .parent = ControlRole::IntroductionGroup,
                            .place = {5, 20, 360, 40},
                            .text = kIntroduction,
                            .colour = RGB(0, 0, 0)}),
                // 分组框2, wider than the window: its right part is cut off by the window's edge
                groupBox({.role = ControlRole::InstructionsGroup,
                          .place = {3, 77, 413, 222},
                          .text = L" 使用方法 ",
                          .font = captionFont,
                          .colour = RGB(255, 0, 0),
                          .alignment = Alignment::Left}),
                // 透明标签2, in the system's default GUI font
                transLabel({.role = ControlRole::Instructions,
                            .parent = ControlRole::InstructionsGroup,
                            .place = {6, 21, 365, 198},
                            .text = kUsage,
                            .colour = RGB(0, 0, 0)}),
            },
    };
}

}  // namespace

// A fresh table is built on each call. The caller waits here until the window is closed or the
// program is asked to end.
void openUsageWindow() {
    InfoWindow::openModal(usageWindowSettings());
}

}  // namespace info
