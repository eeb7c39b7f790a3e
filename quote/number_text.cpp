#include "quote/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace quote {
namespace {

constexpr double kTolerance = 1e-7;
constexpr double kRoundingNudge = 1e-12;
constexpr char kNotFinite[] = "--";

bool isLeadByte(unsigned char c) {
    return c >= 0x80;
}

// Working space for one number's text: on the stack for every text a price or a typed limit takes,
// on the heap only for a longer one. Reading and printing numbers runs on every refresh, all day.
class Scratch {
public:
    explicit Scratch(size_t size) : data_(local_) {
        if (size > sizeof local_) {
            heap_.reset(new char[size]);
            data_ = heap_.get();
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    char* data() { return data_; }

private:
    char local_[128];
    std::unique_ptr<char[]> heap_;
    char* data_;
};

// Full-width characters typed with a Chinese input method become their ASCII twins:
// the GBK row 0xA3 maps to (second byte - 0x80), plus the full-width space, tilde and stars.
// Writes at most text.size() bytes to `out` and returns how many.
size_t narrowFullWidth(std::string_view text, char* out) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (!isLeadByte(lead) || i + 1 >= text.size()) {
            out[n++] = text[i];
            continue;
        }
        const unsigned char trail = static_cast<unsigned char>(text[i + 1]);
        if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
            out[n++] = static_cast<char>(trail - 0x80);
        } else if (lead == 0xA1 && trail == 0xA1) {
            out[n++] = ' ';
        } else if (lead == 0xA1 && trail == 0xAB) {
            out[n++] = '~';
        } else if (lead == 0xA1 && (trail == 0xEE || trail == 0xEF)) {
            out[n++] = '*';
        } else {
            out[n++] = text[i];
            out[n++] = text[i + 1];
        }
        ++i;
    }
    return n;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number reduced to a form that std::from_chars reads identically on every
// platform: the digits with their point, and an exponent already checked and clamped.
struct DecimalParts {
    bool negative = false;
    std::string_view mantissa;  // digits and at most one '.', a piece of the scanned text
    long long exponent = 0;
};

bool scanDecimal(std::string_view s, DecimalParts& parts) {
    size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) parts.negative = s[i++] == '-';
    const size_t mantissaStart = i;
    size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    parts.mantissa = s.substr(mantissaStart, i - mantissaStart);
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        bool negativeExponent = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) negativeExponent = s[j++] == '-';
        if (j < s.size() && isDigit(s[j])) {
            // The mantissa's digits move its point by at most their count, so past 100000 more than
            // that the result is 0 or infinite whatever the mantissa; clamping keeps it from overflowing.
            const long long beyondAnyMantissa = 100000 + static_cast<long long>(s.size());
            long long exponent = 0;
            for (; j < s.size() && isDigit(s[j]); ++j)
                exponent = std::min(exponent * 10 + (s[j] - '0'), beyondAnyMantissa);
            parts.exponent = negativeExponent ? -exponent : exponent;
        }
    }
    return true;
}

// The decimal exponent of the first non-zero digit, e.g. 2 for "123.4" and -2 for "0.012".
long long leadDigitExponent(const DecimalParts& parts, size_t firstDigit) {
    const size_t point = parts.mantissa.find('.');
    const auto pointAt =
        static_cast<long long>(point == std::string_view::npos ? parts.mantissa.size() : point);
    const auto digitAt = static_cast<long long>(firstDigit);
    return parts.exponent + (digitAt < pointAt ? pointAt - digitAt - 1 : pointAt - digitAt);
}

double magnitudeOf(const DecimalParts& parts) {
    // The mantissa, "e" and the exponent (a sign and at most 100000 plus the text's length).
    Scratch text(parts.mantissa.size() + 16);
    char* const begin = text.data();
    char* end = std::copy(parts.mantissa.begin(), parts.mantissa.end(), begin);
    *end++ = 'e';
    end = std::to_chars(end, begin + parts.mantissa.size() + 16, parts.exponent).ptr;
    double value = 0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::scientific);
    if (result.ec != std::errc::result_out_of_range) return value;
    // Out of range is either past the largest double or below the smallest.
    const size_t firstDigit = parts.mantissa.find_first_of("123456789");
    if (firstDigit == std::string_view::npos) return 0;
    return leadDigitExponent(parts, firstDigit) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// Room for anything "%.13g" prints: a sign, 13 digits, a point, up to four leading zeros and an
// exponent.
constexpr size_t kG13Room = 64;
constexpr int kSignificant = 13;

// Room for every digit of a double's exact decimal expansion (at most 767 significant ones) in the
// scientific form, with its sign, point and exponent.
constexpr size_t kExactRoom = 800;
constexpr int kExactDecimals = 780;

// The 13 significant digits "%.13g" shows, and the decimal exponent of the first one.
struct SignificantDigits {
    bool negative = false;
    char digits[kSignificant];
    int exponent = 0;
};

// The sign, the first 13 digits and the exponent of a number printed in the scientific form.
SignificantDigits significantDigitsIn(std::string_view scientific) {
    SignificantDigits d;
    d.negative = scientific[0] == '-';
    const size_t first = d.negative ? 1 : 0;
    d.digits[0] = scientific[first];
    std::copy_n(scientific.data() + first + 2, kSignificant - 1, d.digits + 1);  // past the point
    const size_t e = scientific.find('e');
    const char* exponent = scientific.data() + e + 1;
    if (*exponent == '+') ++exponent;
    std::from_chars(exponent, scientific.data() + scientific.size(), d.exponent);
    return d;
}

// Whether x lies exactly halfway between two 13-digit numbers: every digit of its exact expansion
// after the 13th significant one is a 5 followed by zeros. `fourteen` holds x to 14 significant
// digits, which ends in that 5 whenever x is a tie.
bool isExactTie(double x, std::string_view fourteen) {
    if (fourteen[fourteen.find('e') - 1] != '5') return false;
    char exact[kExactRoom];
    const char* const end =
        std::to_chars(exact, exact + sizeof exact, x, std::chars_format::scientific, kExactDecimals).ptr;
    const std::string_view expansion(exact, end - exact);
    const size_t fourteenth = expansion.find('.') + kSignificant;
    return expansion[fourteenth] == '5' &&
           expansion.find_first_not_of('0', fourteenth + 1) == expansion.find('e');
}

void addOneInTheLastPlace(SignificantDigits& d) {
    int at = kSignificant - 1;
    while (at >= 0 && d.digits[at] == '9') d.digits[at--] = '0';
    if (at >= 0) {
        ++d.digits[at];
    } else {
        d.digits[0] = '1';  // 9.999999999999|5 became 10.00000000000
        ++d.exponent;
    }
}

// x rounded to 13 significant digits as the Windows C library rounds it: from the exact value of the
// double, to nearest, and an exact tie away from zero. The standard library rounds a tie to even.
SignificantDigits significantDigitsOf(double x) {
    char text[kG13Room];
    const char* end =
        std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, kSignificant).ptr;
    if (isExactTie(x, std::string_view(text, end - text))) {
        SignificantDigits d = significantDigitsIn(std::string_view(text, end - text));  // cut after 13
        addOneInTheLastPlace(d);
        return d;
    }
    end = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, kSignificant - 1).ptr;
    return significantDigitsIn(std::string_view(text, end - text));
}

// The count of digits left when the trailing zeros from `from` on are dropped.
int withoutTrailingZeros(const SignificantDigits& d, int from) {
    int count = kSignificant;
    while (count > from && d.digits[count - 1] == '0') --count;
    return count;
}

// formatG13 into `out`, which has kG13Room bytes; returns the length.
size_t formatG13Into(double x, char* out) {
    if (!std::isfinite(x)) return std::copy(kNotFinite, kNotFinite + 2, out) - out;
    const SignificantDigits d = significantDigitsOf(x);
    char* at = out;
    if (d.negative) *at++ = '-';
    if (d.exponent < -4 || d.exponent >= kSignificant) {
        const int count = withoutTrailingZeros(d, 1);
        *at++ = d.digits[0];
        if (count > 1) {
            *at++ = '.';
            at = std::copy_n(d.digits + 1, count - 1, at);
        }
        *at++ = 'e';
        *at++ = d.exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(d.exponent);
        if (magnitude < 100) *at++ = '0';
        if (magnitude < 10) *at++ = '0';
        return std::to_chars(at, out + kG13Room, magnitude).ptr - out;
    }
    if (d.exponent < 0) {
        at = std::copy_n("0.0000", 1 - d.exponent, at);
        at = std::copy_n(d.digits, withoutTrailingZeros(d, 1), at);
        return at - out;
    }
    const int whole = d.exponent + 1;
    at = std::copy_n(d.digits, whole, at);
    const int count = withoutTrailingZeros(d, whole);
    if (count > whole) {
        *at++ = '.';
        at = std::copy_n(d.digits + whole, count - whole, at);
    }
    return at - out;
}

double powerOfTen(int decimals) {
    double p = 1;
    for (int k = 0; k < decimals; ++k) p *= 10;
    return p;
}

// |x| in whole units of the last place, rounded half away from zero.
double wholeUnitsOf(double x, double scale) {
    const double nudged = std::fabs(x) * scale + kRoundingNudge;
    double whole = 0;
    const double fraction = std::modf(nudged, &whole);
    return fraction >= 0.5 ? whole + 1 : whole;
}

double roundHalfAwayFromZero(double x, int decimals) {
    if (x == 0 || std::isnan(x)) return x;
    const double magnitude = wholeUnitsOf(x, powerOfTen(decimals)) / powerOfTen(decimals);
    return x < 0 ? -magnitude : magnitude;
}

// Below 10^13 units, "%.13g" of the rounded value gives every digit of the units back, and with up
// to four places it never switches to the exponent form: the text can be written straight from the
// units, which is several times quicker than printing the value twice.
constexpr double kUnitsPrintedWhole = 1e13;
constexpr int kMostPlacesPrintedWhole = 4;

std::string unitsAsFixedText(bool negative, std::uint64_t units, int decimals) {
    char digits[24];
    char* const end = std::to_chars(digits, digits + sizeof digits, units).ptr;
    std::size_t count = static_cast<std::size_t>(end - digits);
    const std::size_t places = static_cast<std::size_t>(decimals);
    const std::size_t wholeDigits = count > places ? count - places : 0;
    std::string text;
    text.reserve(1 + std::max<std::size_t>(wholeDigits, 1) + 1 + places);
    if (negative && units != 0) text += '-';
    if (wholeDigits == 0) {
        text += '0';
    } else {
        text.append(digits, wholeDigits);
    }
    text += '.';
    text.append(places - (count - wholeDigits), '0');
    text.append(digits + wholeDigits, count - wholeDigits);
    return text;
}

}  // namespace

bool textEquals(std::string_view a, std::string_view b) {
    return a == b;
}

double readDecimal(std::string_view text) {
    DecimalParts parts;
    if (!scanDecimal(text, parts)) return 0;
    const double magnitude = magnitudeOf(parts);
    return parts.negative ? -magnitude : magnitude;
}

double textToReal(std::string_view text) {
    Scratch narrowed(text.size());
    return readDecimal(std::string_view(narrowed.data(), narrowFullWidth(text, narrowed.data())));
}

std::string formatG13(double x) {
    char buffer[kG13Room];
    return std::string(buffer, formatG13Into(x, buffer));
}

std::string realToFixedText(double x, int decimals) {
    if (std::isfinite(x) && decimals >= 0 && decimals <= kMostPlacesPrintedWhole) {
        const double units = wholeUnitsOf(x, powerOfTen(decimals));
        if (units < kUnitsPrintedWhole)
            return unitsAsFixedText(x < 0, static_cast<std::uint64_t>(units), decimals);
    }
    const double rounded = roundHalfAwayFromZero(x, decimals);
    if (!std::isfinite(rounded)) return kNotFinite;
    char buffer[kG13Room];
    const size_t length =
        rounded == 0 ? std::copy_n("0", 1, buffer) - buffer : formatG13Into(rounded, buffer);
    const std::string_view printed(buffer, length);
    const size_t point = printed.find('.');
    const size_t wanted = static_cast<size_t>(std::max(decimals, 0));
    const size_t after = point == std::string_view::npos ? 0 : printed.size() - point - 1;
    const size_t fill = after < wanted ? wanted - after : 0;
    // Built at its final size, so that the result is the only allocation, and none when it is short.
    std::string text;
    text.reserve(printed.size() + (point == std::string_view::npos ? 1 : 0) + fill);
    text.append(printed);
    if (point == std::string_view::npos) text += '.';
    text.append(fill, '0');
    return text;
}

bool approxGE(double a, double b) {
    return a - b >= -kTolerance;
}
bool approxGT(double a, double b) {
    return a - b > kTolerance;
}
bool approxLE(double a, double b) {
    return !(a - b > kTolerance);
}

}  // namespace quote
