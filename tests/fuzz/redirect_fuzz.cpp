// Any Location header a server sends, and any URL the system's combining makes of it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "quote/redirect_location.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// A path without "." or ".." segments, which combining leaves as it is.
bool hasDotSegment(std::string_view url) {
    const std::string_view beforeQuery = url.substr(0, url.find_first_of("?#"));
    for (size_t start = 0; start <= beforeQuery.size();) {
        const size_t end = std::min(beforeQuery.find('/', start), beforeQuery.size());
        const std::string_view segment = beforeQuery.substr(start, end - start);
        if (segment == "." || segment == "..") return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

// The input is the combined URL, a line feed and the Location; without a line feed, the Location.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t feed = input.find('\n');
    const std::string location = feed == std::string::npos ? input : input.substr(feed + 1);
    if (feed != std::string::npos) quote::combinedUrlNamesLocation(input.substr(0, feed), location);
    if (hasDotSegment(location)) return 0;
    // An absolute Location names itself.
    const std::string absolute = "http://" + location;
    FUZZ_CHECK(quote::combinedUrlNamesLocation(absolute, absolute));
    // A relative one, without a scheme or a host of its own, names itself set into a base's folder.
    const std::string_view beforeQuery = std::string_view(location).substr(0, location.find_first_of("?#"));
    const bool relative = location.rfind('/', 0) != 0 && beforeQuery.find("://") == std::string_view::npos;
    if (relative) FUZZ_CHECK(quote::combinedUrlNamesLocation("http://base.example/dir/" + location, location));
    return 0;
}
