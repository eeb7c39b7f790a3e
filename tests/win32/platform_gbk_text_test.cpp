// The one conversion between the core's GBK bytes and the UI's UTF-16, under Wine: code page 936
// both ways, whatever the system's own code page.
#include <gtest/gtest.h>

#include <string>

#include "platform/gbk_text_win32.h"

namespace {

using platform::gbkToWide;
using platform::wideToGbk;

TEST(GbkText, ConvertsBothWays) {
    struct Case {
        const char* name;
        std::string gbk;
        std::wstring wide;
    } cases[] = {
        {"empty", "", L""},
        {"a stock code", "sh600000", L"sh600000"},
        {"Chinese", "\xB9\xC9\xC6\xB1\xB4\xFA\xC2\xEB", L"股票代码"},
        {"full-width digits and point", "\xA3\xB1\xA3\xB0\xA3\xAE\xA3\xB5", L"１０．５"},
        {"mixed, with a line break", "1\xA1\xA2\xCA\xE4\xC8\xEB\r\n", L"1、输入\r\n"},
        {"a NUL inside: the length counts, not the first NUL", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gbkToWide(c.gbk), c.wide);
        EXPECT_EQ(wideToGbk(c.wide), c.gbk);
    }
}

TEST(GbkText, ALongTextKeepsEveryCharacter) {
    std::wstring wide;
    for (int i = 0; i < 2000; ++i) wide += L"看价小窗 V1.0\r\n";
    EXPECT_EQ(gbkToWide(wideToGbk(wide)), wide);
}

// Text that does not fit the other side gives a defined text, never a crash or an overrun.
TEST(GbkText, TextWithNoCounterpartBecomesTheSystemsStandIn) {
    const std::string notInGbk = wideToGbk(L"ab\U0001F600");
    ASSERT_GE(notInGbk.size(), 3u);
    EXPECT_EQ(notInGbk.substr(0, 2), "ab");
    EXPECT_EQ(notInGbk.find_first_not_of('?', 2), std::string::npos) << notInGbk;

    const std::wstring cutShort = gbkToWide("ab\xB9");  // a lead byte with nothing after it
    ASSERT_GE(cutShort.size(), 2u);
    EXPECT_EQ(cutShort.substr(0, 2), L"ab");
    EXPECT_LE(cutShort.size(), 3u);
}

}  // namespace
