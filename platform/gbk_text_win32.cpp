/*
 * Converts text between code page 936 bytes and UTF-16 with a two-call pattern: the first call
 * measures the output length, and the second fills a buffer of exactly that size.
 */
#include "platform/gbk_text_win32.h"

#include <windows.h>

namespace platform {
namespace {
constexpr UINT kGbkCodePage = 936;
}

std::wstring gbkToWide(std::string_view gbk) {
    // Empty input returns at once, because the conversion calls fail on a zero length.
    if (gbk.empty()) return {};
    const int length =
        MultiByteToWideChar(kGbkCodePage, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(kGbkCodePage, 0, gbk.data(), static_cast<int>(gbk.size()), wide.data(), length);
    return wide;
}

std::string wideToGbk(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int length = WideCharToMultiByte(kGbkCodePage, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string gbk(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(kGbkCodePage, 0, wide.data(), static_cast<int>(wide.size()), gbk.data(), length,
                        nullptr, nullptr);
    return gbk;
}

}  // namespace platform
