// Every double, finite or not, printed to a fixed number of places and in the %.13g form.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "quote/number_text.h"
#include "tests/fuzz/exact_g13.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// The fixed text by its rule, step by step in doubles, printed with the exact reference.
std::string fixedTextByTheRule(double x, int decimals) {
    double rounded = x;
    if (x != 0) {
        const double scale = std::pow(10.0, decimals);
        double whole = 0;
        const double fraction = std::modf(std::fabs(x) * scale + 1e-12, &whole);
        rounded = (fraction >= 0.5 ? whole + 1 : whole) / scale;
        if (x < 0) rounded = -rounded;
    }
    std::string text = rounded == 0 ? "0" : exact_g13::format(rounded);
    std::size_t point = text.find('.');
    if (point == std::string::npos) {
        point = text.size();
        text += '.';
    }
    if (text.size() - point - 1 < std::size_t(decimals))
        text.append(decimals - (text.size() - point - 1), '0');
    return text;
}

bool onlyNumberCharacters(const std::string& text) {
    return text.find_first_not_of("0123456789.-+e") == std::string::npos;
}

void checkG13(double x) {
    const std::string printed = quote::formatG13(x);
    if (!std::isfinite(x)) {
        FUZZ_CHECK(printed == "--");
        return;
    }
    FUZZ_CHECK(!printed.empty() && printed.size() <= 21 && onlyNumberCharacters(printed));
    FUZZ_CHECK(printed == exact_g13::format(x));
    const double back = quote::readDecimal(printed);
    FUZZ_CHECK(std::fabs(back - x) <= std::fabs(x) * 1e-12);
}

void checkFixed(double x, int decimals) {
    const std::string printed = quote::realToFixedText(x, decimals);
    // Scaling to whole units before rounding overflows near the top of the range; that prints "--" too.
    if (!std::isfinite(x) || !std::isfinite(std::fabs(x) * std::pow(10.0, decimals))) {
        FUZZ_CHECK(printed == "--");
        return;
    }
    FUZZ_CHECK(!printed.empty() && onlyNumberCharacters(printed));
    FUZZ_CHECK(printed == fixedTextByTheRule(x, decimals));
    const double back = quote::readDecimal(printed);
    FUZZ_CHECK(!std::isnan(back));
    if (back == 0) FUZZ_CHECK(printed[0] != '-');  // zero prints without a sign
    if (std::fabs(x) < 1e9 && decimals <= 4) {
        // Off by at most half a unit of the last place, plus what 13 significant digits lose.
        const double halfUnit = 0.5 * std::pow(10.0, -decimals);
        FUZZ_CHECK(std::fabs(back - x) <= halfUnit * (1 + 1e-9) + std::fabs(x) * 1e-12 + 1e-12);
        if (printed.find('e') == std::string::npos && decimals > 0) {
            const size_t point = printed.find('.');
            FUZZ_CHECK(point != std::string::npos && printed.size() - point - 1 == size_t(decimals));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(double) + 1) return 0;
    double x;
    std::memcpy(&x, data, sizeof x);
    const int decimals = data[sizeof x] % 8;
    checkG13(x);
    checkFixed(x, decimals);
    return 0;
}
