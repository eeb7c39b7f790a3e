#pragma once
// Whether the URL a redirect leads to is the place its Location names, decided on the text alone.

#include <string>

namespace quote {

// True when `combined`, the URL made of the base URL and a redirect's `location`, starts with the
// scheme and host the Location names (compared without case; a Location without a scheme, as in
// "//host/path", keeps the base's) and ends with the path the Location names, leaving aside a
// fragment, a final slash and the dot segments that combining resolves. Anything else would send
// the request somewhere the Location did not name.
bool combinedUrlNamesLocation(const std::string& combined, const std::string& location);

}  // namespace quote
