// Number text runs in both builds: the native one and the Windows one under Wine must agree byte for byte.
#include "quote/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace {

using quote::approxGE;
using quote::approxGT;
using quote::approxLE;
using quote::realToFixedText;
using quote::textToReal;

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(TextToReal, ReadsTheAtofSubsetAfterNarrowingFullWidth) {
    struct Case {
        const char* text;  // GBK bytes
        double expected;
    } cases[] = {
        {"12.5", 12.5},
        {" 12.5abc", 12.5},
        {"\t\n\v\f\r-3", -3},
        {"+7.", 7},
        {".5", 0.5},
        {"1d2", 100},
        {"1D-2", 0.01},
        {"2E3", 2000},
        {"1e", 1},
        {"1e+", 1},
        {"-", 0},
        {".", 0},
        {"abc", 0},
        {"", 0},
        {"0x10", 0},
        {"inf", 0},
        {"nan", 0},
        {"1,234", 1},
        {"\xCF\xC2 \xCF\xDE", 0},                  // 下 限
        {"\xA3\xB1\xA3\xB2\xA3\xAE\xA3\xB5", 12.5},  // １２．５
        {"\xA3\xAD\xA3\xB3", -3},                  // －３
        {"\xA1\xA1\xA3\xB4", 4},                    // full-width space, then ４
        {"\xA3\xB1\xA3\xE5\xA3\xB2", 100},          // １ｅ２
        {"\xB0\xA1" "5", 0},                        // a Chinese character first stops the reading
        {"\xA3", 0},                                // a lone lead byte at the end passes through
        {"\x80" "5", 0},                            // 0x80 starts no character, and is no number
        // The edges of the full-width row: 0xA0 below it would narrow to a blank, which the reading
        // would skip; the row's first and last characters narrow to "!" and "~", which end it.
        {"\xA3\xA0" "5", 0},
        {"\xA3\xA1" "5", 0},
        {"\xA3\xFE" "5", 0},
        {"0.1", 0.1},
        {"15.420", 15.42},
        {"000000000000000000000000000001.5", 1.5},
        {"1e308", 1e308},
        {"1e309", kInf},
        {"-1e309", -kInf},
        {"123456789e99999999999999", kInf},
        {"1e-400", 0},
        {"0.000001e-320", 0},
        {"4.9406564584124654e-324", 4.9406564584124654e-324},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textToReal(c.text), c.expected) << "text: \"" << c.text << "\"";
    }
    EXPECT_EQ(textToReal("17976931348623157" + std::string(292, '0')), 1.7976931348623157e308) << "largest double";
    EXPECT_EQ(textToReal(std::string(400, '9')), kInf) << "400 nines";
    EXPECT_EQ(textToReal("0." + std::string(400, '0') + "1"), 0) << "a digit 401 places after the point";
    EXPECT_TRUE(std::signbit(textToReal("-0"))) << "-0 keeps its sign, as atof's does";
    // However many digits the mantissa has, its exponent can balance them.
    EXPECT_EQ(textToReal("0." + std::string(1500, '0') + "1e1501"), 1) << "1500 zeros after the point";
    EXPECT_EQ(textToReal("1" + std::string(1500, '0') + "e-1500"), 1) << "1500 zeros before the point";
    EXPECT_EQ(textToReal("0." + std::string(200000, '0') + "1e200001"), 1) << "200000 zeros after the point";
    EXPECT_EQ(textToReal("1" + std::string(200000, '0') + "e-200000"), 1) << "200000 zeros before the point";
    // A view that ends inside a double-byte character: the lead byte passes through alone, and the
    // byte after the view, though it would make a full-width ５ with it, is never read.
    const std::string fiveAndFullWidthFive = "5\xA3\xB5";
    EXPECT_EQ(textToReal(std::string_view(fiveAndFullWidthFive).substr(0, 2)), 5) << "view ends at a lead byte";
}

TEST(RealToFixedText, RoundsHalfAwayFromZeroAndPrintsAsWindowsDoes) {
    struct Case {
        double value;
        const char* expected;
    } cases[] = {
        {1.5, "1.50"},
        {0, "0.00"},
        {-0.0, "0.00"},
        {-0.125, "-0.13"},
        {12.345, "12.35"},
        {3, "3.00"},
        {-0.004, "0.00"},
        {-0.005, "-0.01"},
        {1.005, "1.01"},
        {2.675, "2.68"},
        {100, "100.00"},
        {0.1 + 0.2, "0.30"},
        {0.42, "0.42"},
        {-0.01, "-0.01"},
        {1.4705882352941, "1.47"},
        {2.8, "2.80"},
        {123456789.125, "123456789.13"},
        {99999999999.994, "99999999999.99"},
        {123456789012.345, "123456789012.40"},
        {1234567890123.45, "1234567890123.00"},
        {1e13, "1e+013.00"},
        {1e99, "1e+099.00"},
        {-1e100, "-1e+100.00"},
        {-2.5e15, "-2.5e+015"},  // the characters after the point already count two or more,
        {1.23456789012345e20, "1.234567890123e+020"},
        {kInf, "--"},
        {-kInf, "--"},
        {std::nan(""), "--"},
        {1.7976931348623157e308, "--"},  // the scaled value overflows before it is rounded
        // An exact tie at the 13th digit, reached only from 1e11 on: away from zero, as "%.13g" does.
        {-485047489798.25, "-485047489798.30"},
        {485047489798.25, "485047489798.30"},
        {12345678901.125, "12345678901.13"},  // below 1e13 units the text comes from the units
    };
    for (const auto& c : cases) {
        EXPECT_EQ(realToFixedText(c.value, 2), c.expected) << "value: " << c.value;
    }
}

// Other numbers of places, at the edges where the text is written from whole units of the last
// place and where it is printed from the value instead.
TEST(RealToFixedText, OtherPlacesAndTheEdgeOfThirteenDigits) {
    struct Case {
        double value;
        int decimals;
        const char* expected;
    } cases[] = {
        {2.5, 0, "3."},  // no places still ends in a point, as the padded "%.13g" does
        {-0.4, 0, "0."},
        {9999999999999.4, 0, "9999999999999."},
        {9999999999999.5, 0, "1e+013."},
        {0.00005, 4, "0.0001"},
        {-0.00004, 4, "0.0000"},
        {123.4, 4, "123.4000"},
        {999999999.99994, 4, "999999999.9999"},
        {999999999.99996, 4, "1000000000.0000"},
        {0.000004, 5, "0.00000"},
        {-0.000004, 5, "0.00000"},     // a negative value that rounds to zero loses its sign
        {0.00001, 5, "1e-005.00000"},  // beyond four places "%.13g" turns to the exponent form
        {-0.000000123, 7, "-1e-007.0000000"},
        {0.05, 1, "0.1"},
        {-0.05, 1, "-0.1"},
        {-0.04, 1, "0.0"},
        {1.0005, 3, "1.001"},  // 1000.4999999999999 in doubles, carried over the half by the nudge
        {0.005, 3, "0.005"},
        {-2.5, 3, "-2.500"},
        {2.5, -1, "3."},  // negative places count as none
    };
    for (const auto& c : cases) {
        EXPECT_EQ(realToFixedText(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
    }
}

TEST(FormatG13, MatchesTheWindowsCLibrary) {
    struct Case {
        double value;
        const char* expected;
    } cases[] = {
        {12.5, "12.5"},       {0.5, "0.5"},       {-0.0, "-0"},          {0, "0"},
        {1e-4, "0.0001"},     {1e-5, "1e-005"},   {1e100, "1e+100"},     {1e300, "1e+300"},
        {0.1 + 0.2, "0.3"},   {1.0 / 3, "0.3333333333333"},             {9999999999999.5, "1e+013"},
        {123.456, "123.456"}, {-1.5e-7, "-1.5e-007"},                    {kInf, "--"},
        // The exponent has at least three digits, whether it has one, two or three of its own.
        {1e-9, "1e-009"},     {1e-10, "1e-010"},  {1.5e-99, "1.5e-099"}, {1e99, "1e+099"},
        {-1e-100, "-1e-100"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quote::formatG13(c.value), c.expected) << "value: " << c.value;
    }
}

// A double that lies exactly halfway at the 13th significant digit rounds away from zero there, where
// the standard library would round it to even; one a hair off the half rounds to nearest.
TEST(FormatG13, RoundsAnExactTieAwayFromZero) {
    struct Case {
        double value;
        const char* expected;
    } cases[] = {
        {5508399349290.5, "5508399349291"},
        {-5508399349290.5, "-5508399349291"},
        {20449821044905, "2.044982104491e+013"},
        {9.5367431640625e-07, "9.536743164063e-007"},  // 2^-20, a tie far below one
        {9999999999999.5, "1e+013"},                   // the carry reaches the exponent
        {5508399349291.5, "5508399349292"},            // odd before the tie: both rules agree
        {1.0000000000015, "1.000000000001"},           // ...14999: below the half
        {1.0000000000005, "1.000000000001"},           // ...50004: above the half
        {0.12345678901235, "0.1234567890123"},         // ...34999: below the half
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quote::formatG13(c.value), c.expected) << "value: " << c.value;
    }
}

TEST(ApproxCompare, HasAnAbsoluteToleranceOfOneTenMillionth) {
    const double nan = std::nan("");
    struct Case {
        double a, b;
        bool ge, gt, le;
    } cases[] = {
        {10.00, 10.00000005, true, false, true},
        {10.00000005, 10.00, true, false, true},
        {10.0000001, 10.0, true, false, true},
        {10.01, 10.0, true, true, false},
        {10.0, 10.01, false, false, true},
        {10.0, 10.0, true, false, true},
        {0.0, 0.0, true, false, true},
        {2e-7, 0.0, true, true, false},
        {-2e-7, 0.0, false, false, true},
        {nan, 1.0, false, false, true},
        {kInf, kInf, false, false, true},
        {kInf, 1.0, true, true, false},
        // exactly the tolerance apart: still equal
        {1e-7, 0.0, true, false, true},
        {0.0, 1e-7, true, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(approxGE(c.a, c.b), c.ge) << "approxGE(" << c.a << ", " << c.b << ")";
        EXPECT_EQ(approxGT(c.a, c.b), c.gt) << "approxGT(" << c.a << ", " << c.b << ")";
        EXPECT_EQ(approxLE(c.a, c.b), c.le) << "approxLE(" << c.a << ", " << c.b << ")";
    }
}

TEST(TextEquals, ComparesBytesAndTreatsAbsentAsEmpty) {
    EXPECT_TRUE(quote::textEquals("", std::string_view()));
    EXPECT_TRUE(quote::textEquals("10.35", "10.35"));
    EXPECT_FALSE(quote::textEquals("10.35", "10.350"));
    EXPECT_FALSE(quote::textEquals("00.00", "0.00"));
}

}  // namespace
