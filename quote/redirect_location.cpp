#include "quote/redirect_location.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

namespace quote {
namespace {

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view head) {
    return text.size() >= head.size() &&
           std::equal(head.begin(), head.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

std::string_view withoutFragment(std::string_view url) {
    return url.substr(0, url.find('#'));
}

std::string_view withoutFinalSlash(std::string_view path) {
    return !path.empty() && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
}

// The scheme and host a Location names, when it names them ("http://host", "//host"). A "://"
// after the first "/", "?" or "#" belongs to the path or the query, as in "/r?to=http://x".
std::string_view originNamedBy(std::string_view location) {
    const size_t scheme = location.find("://");
    const bool hasScheme = scheme != std::string_view::npos && location.find_first_of("/?#") > scheme;
    if (!hasScheme && location.substr(0, 2) != "//") return {};
    const size_t hostStart = hasScheme ? scheme + 3 : 2;
    return location.substr(0, location.find_first_of("/?#", hostStart));
}

// What follows the scheme and host: a path and, after the first "?", a query.
struct PathAndQuery {
    std::string_view path;
    std::optional<std::string_view> query;
};

PathAndQuery splitAtQuery(std::string_view rest) {
    const size_t mark = rest.find('?');
    if (mark == std::string_view::npos) return {rest, std::nullopt};
    return {rest.substr(0, mark), rest.substr(mark + 1)};
}

// The segments a path keeps once its "." and ".." segments are resolved. A ".." with nothing of
// the path's own left to remove removes a segment of the base, which only the combined URL shows.
std::vector<std::string_view> segmentsAfterDotSegments(std::string_view path) {
    std::vector<std::string_view> kept;
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment == "..") {
            if (!kept.empty()) kept.pop_back();
        } else if (segment != ".") {
            kept.push_back(segment);
        }
        start = end + 1;
    }
    return kept;
}

std::string joined(const std::vector<std::string_view>& segments) {
    std::string path;
    for (const std::string_view segment : segments) path.append("/").append(segment);
    return path;
}

// Whether the combined URL's path can come from the Location's: equal to it once its dot segments
// are resolved when it starts at the root, and ending in what it keeps, whole segments only, when it
// starts from the base's folder. A final slash is left aside.
bool pathNamed(std::string_view combinedPath, std::string_view locationPath, bool locationNamesOrigin) {
    const std::string_view combined = withoutFinalSlash(combinedPath);
    if (locationNamesOrigin || locationPath.substr(0, 1) == "/") {
        const std::string_view rooted =
            locationPath.substr(0, 1) == "/" ? locationPath.substr(1) : locationPath;
        return combined == withoutFinalSlash(joined(segmentsAfterDotSegments(rooted)));
    }
    const std::string kept = joined(segmentsAfterDotSegments(locationPath));
    return endsWith(combined, withoutFinalSlash(kept));
}

// A Location with a query names it; one with a path and no query names none; an empty one keeps
// the base's.
bool queryNamed(const std::optional<std::string_view>& combinedQuery, const PathAndQuery& location,
                bool locationNamesOrigin) {
    if (location.query) return combinedQuery == location.query;
    if (location.path.empty() && !locationNamesOrigin) return true;
    return !combinedQuery;
}

}  // namespace

bool combinedUrlNamesLocation(const std::string& combinedUrl, const std::string& locationText) {
    const std::string_view combined = withoutFragment(combinedUrl);
    const std::string_view location = withoutFragment(locationText);
    const std::string_view origin = originNamedBy(location);
    size_t pathAt = 0;
    if (origin.empty()) {
        // A relative Location keeps the base's scheme and host, which the Location cannot confirm.
        const size_t scheme = combined.find("://");
        if (scheme == std::string_view::npos) return false;
        pathAt = std::min(combined.find_first_of("/?", scheme + 3), combined.size());
    } else {
        // A Location without a scheme ("//host/path") keeps the base's.
        const size_t originAt = origin.substr(0, 2) == "//" ? combined.find("//") : 0;
        if (originAt == std::string_view::npos || !startsWithIgnoringCase(combined.substr(originAt), origin))
            return false;
        // The path is read right where the Location's host ends, so a longer host
        // ("http://hq.example.net" or "http://hq.example-cdn.net" for "http://hq.example") or a
        // port it does not name leaves no path that can match.
        pathAt = originAt + origin.size();
    }
    const PathAndQuery combinedParts = splitAtQuery(combined.substr(pathAt));
    const PathAndQuery locationParts = splitAtQuery(location.substr(origin.size()));
    return pathNamed(combinedParts.path, locationParts.path, !origin.empty()) &&
           queryNamed(combinedParts.query, locationParts, !origin.empty());
}

}  // namespace quote
