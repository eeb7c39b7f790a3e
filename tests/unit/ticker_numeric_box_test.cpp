#include <gtest/gtest.h>

#include "ticker/numeric_box.h"

namespace {

TEST(NumericBox, TakesDigitsSignPointAndControlCharactersOnly) {
    for (unsigned c : std::initializer_list<unsigned>{'0', '5', '9', '-', '.', '\b', 0x16u /* Ctrl+V */, 0x1Bu}) {
        EXPECT_TRUE(ticker::numericBoxAccepts(c)) << "char " << c;
    }
    for (unsigned c : std::initializer_list<unsigned>{'a', 'e', 'E', '+', ',', ' ', '/', ':', 0x7Fu, 0xFF10u /* full-width 0 */, 0x4E0Bu /* 下 */}) {
        EXPECT_FALSE(ticker::numericBoxAccepts(c)) << "char " << c;
    }
}

TEST(NumericBox, TidiesTheTextWhenTheFocusLeaves) {
    struct Case {
        const char* typed;
        const char* expected;  // nullptr: the text stays as it is
    } cases[] = {
        {"12.50", "12.5"}, {".5", "0.5"},     {"0", ""},           {"0.000", ""},
        {"-", ""},         {"", nullptr},     {"12.5", nullptr},   {"007", "7"},
        {"1-2", "1"},      {"-3.", "-3"},     {"1.2.3", "1.2"},    {"12345678901234", "1.234567890123e+013"},
        {"-0", nullptr},   {"1e999", nullptr}, {"\xCF\xC2 \xCF\xDE" /* 下 限 */, ""},
        {"\xA3\xB1\xA3\xB2" /* pasted full-width １２: read as atof reads it, not narrowed */, ""},
        // The printed form has an exponent of at least three digits, and a second focus loss keeps it.
        {"1e-9", "1e-009"},  {"1e-009", nullptr}, {"0.00001", "1e-005"}, {"-2.5e-12", "-2.5e-012"},
        {"1e99", "1e+099"},  {"1e+099", nullptr}, {"1E+100", "1e+100"}, {"1e+100", nullptr},
    };
    for (const auto& c : cases) {
        const auto tidy = ticker::numericBoxTextOnFocusLoss(c.typed);
        if (c.expected == nullptr) {
            EXPECT_FALSE(tidy.has_value()) << "typed \"" << c.typed << "\" became \"" << tidy.value_or("") << "\"";
        } else {
            EXPECT_EQ(tidy.value_or("<unchanged>"), c.expected) << "typed \"" << c.typed << "\"";
        }
    }
}

}  // namespace
