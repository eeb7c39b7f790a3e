#pragma once
// Whether the URL a redirect leads to is the place its Location names, decided on the text alone.

#include <string>

namespace quote {

// True when `combined`, the URL made of the base URL and a redirect's `location`, is the place the
// Location names, as far as its text tells: the scheme and host it names (compared without case; a
// Location without a scheme, as in "//host/path", keeps the base's), its path once the "." and ".."
// segments are resolved (the whole path when it starts at the root; when it starts from the base's
// folder, the segments it keeps, which must end the combined path), and its query. A fragment and
// a final slash of the path are left aside. Anything else would send the request somewhere the
// Location did not name.
bool combinedUrlNamesLocation(const std::string& combined, const std::string& location);

}  // namespace quote
