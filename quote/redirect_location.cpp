#include "quote/redirect_location.h"

#include <algorithm>
#include <cctype>

namespace quote {
namespace {

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool startsWithIgnoringCase(const std::string& text, const std::string& head) {
    return text.size() >= head.size() &&
           std::equal(head.begin(), head.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

std::string withoutFragmentAndFinalSlash(const std::string& url) {
    std::string cut = url.substr(0, url.find('#'));
    if (!cut.empty() && cut.back() == '/') cut.pop_back();
    return cut;
}

// A character that a host name may hold, so that a host followed by it is a longer host.
bool continuesHost(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
}

// The scheme and host a Location names, when it names them ("http://host", "//host").
std::string originNamedBy(const std::string& location) {
    const size_t scheme = location.find("://");
    const bool hasScheme = scheme != std::string::npos && location.find_first_of("/?#") > scheme;
    if (!hasScheme && location.rfind("//", 0) != 0) return {};
    const size_t hostStart = hasScheme ? scheme + 3 : 2;
    return location.substr(0, location.find_first_of("/?#", hostStart));
}

// The part of a Location's path that combining leaves as it is: all of it, or what follows its
// last dot segment, which combining resolves away.
std::string pathKeptByCombining(const std::string& location) {
    const std::string path = withoutFragmentAndFinalSlash(location).substr(originNamedBy(location).size());
    size_t kept = 0;
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, end - start);
        if (segment == "." || segment == "..") kept = std::min(end + 1, path.size());
        start = end + 1;
    }
    return path.substr(kept);
}

}  // namespace

bool combinedUrlNamesLocation(const std::string& combined, const std::string& location) {
    const std::string origin = originNamedBy(location);
    // A Location without a scheme ("//host/path") keeps the base's.
    const size_t originAt = origin.rfind("//", 0) == 0 ? combined.find("//") : 0;
    if (originAt == std::string::npos || !startsWithIgnoringCase(combined.substr(originAt), origin))
        return false;
    // The host must end where the Location's does: "http://hq.example" does not name
    // "http://hq.example.net".
    const size_t afterOrigin = originAt + origin.size();
    const bool hostEndsThere =
        origin.empty() || afterOrigin == combined.size() || !continuesHost(combined[afterOrigin]);
    return hostEndsThere && endsWith(withoutFragmentAndFinalSlash(combined), pathKeptByCombining(location));
}

}  // namespace quote
