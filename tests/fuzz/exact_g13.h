#pragma once
// A reference for the Windows "%.13g", worked out from the exact decimal value of the double with
// schoolbook arithmetic on decimal digits, so that it shares nothing with the code it checks: every
// finite double is a whole number times a power of two, and its decimal expansion ends (after at
// most 767 significant digits). Rounded to 13 significant digits to nearest, an exact tie away from
// zero.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace exact_g13 {

// A whole number as decimal digits, least significant first.
using Digits = std::vector<int>;

inline void multiplyBy(Digits& n, int factor) {
    int carry = 0;
    for (int& digit : n) {
        const int product = digit * factor + carry;
        digit = product % 10;
        carry = product / 10;
    }
    for (; carry > 0; carry /= 10) n.push_back(carry % 10);
}

// The digits of |x| from the most significant one, and the power of ten of the last of them.
struct Expansion {
    std::string digits;  // no leading zeros; "0" for zero
    int lastPower = 0;
};

inline Expansion expansionOf(double x) {
    int binaryExponent = 0;
    const double fraction = std::frexp(std::fabs(x), &binaryExponent);  // |x| = fraction * 2^exponent
    // 53 bits of fraction as a whole number: |x| = mantissa * 2^(exponent - 53).
    std::uint64_t mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int power = binaryExponent - 53;
    Digits n;
    for (; mantissa > 0; mantissa /= 10) n.push_back(static_cast<int>(mantissa % 10));
    Expansion e;
    if (n.empty()) {
        e.digits = "0";
        return e;
    }
    // m * 2^p with p < 0 is m * 5^-p / 10^-p.
    for (; power > 0; --power) multiplyBy(n, 2);
    for (; power < 0; ++power, --e.lastPower) multiplyBy(n, 5);
    for (auto digit = n.rbegin(); digit != n.rend(); ++digit) e.digits += static_cast<char>('0' + *digit);
    return e;
}

inline std::string withoutTrailingZeros(std::string digits) {
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return digits;
}

inline std::string format(double x) {
    if (!std::isfinite(x)) return "--";
    const Expansion e = expansionOf(x);
    std::string digits = e.digits;
    int exponent = e.lastPower + static_cast<int>(digits.size()) - 1;  // of the first digit
    if (digits.size() > 13) {
        const std::string rest = digits.substr(13);
        digits.resize(13);
        if (rest[0] >= '5') {  // at or above the half: away from zero
            int at = 12;
            while (at >= 0 && digits[at] == '9') digits[at--] = '0';
            if (at >= 0) {
                ++digits[at];
            } else {
                digits.insert(digits.begin(), '1');
                digits.pop_back();
                ++exponent;
            }
        }
    }
    digits.resize(13, '0');
    const std::string sign = std::signbit(x) ? "-" : "";
    if (e.digits == "0") return sign + "0";
    if (exponent < -4 || exponent >= 13) {
        const std::string kept = withoutTrailingZeros(digits);
        std::string exponentText = std::to_string(std::abs(exponent));
        exponentText.insert(0, exponentText.size() < 3 ? 3 - exponentText.size() : 0, '0');
        return sign + kept.substr(0, 1) + (kept.size() > 1 ? "." + kept.substr(1) : "") + "e" +
               (exponent < 0 ? "-" : "+") + exponentText;
    }
    std::string text = exponent < 0 ? "0." + std::string(-exponent - 1, '0') + digits
                                    : digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return sign + text;
}

}  // namespace exact_g13
