// The text rule that decides whether a redirect's combined URL is the place its Location names.
// The combined URLs below include those the system's URL combining has been seen to give wrongly:
// the base's root for a long Location, and whatever its buffer held before.
#include "quote/redirect_location.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using quote::combinedUrlNamesLocation;

// This path is 3006 characters long. The cases below pair it with combined URLs that keep it
// whole, fall back to the root, or keep only its first 2000 characters.
const std::string kLongPath = "/list=" + std::string(3000, 'a');

// The cases show the rule. The scheme and host are compared without regard to case, the path and
// query with regard to it. A "//host" Location accepts any scheme, but the host must end exactly
// where the Location's host ends, and any port must equal the one the Location names. A Location
// that names no host accepts any host. A relative path, after "." and ".." are resolved, must
// match the end of the combined path at a segment boundary. The query is never resolved, a final
// slash may differ, and the combined URL may drop or keep the Location's fragment.
TEST(CombinedUrlNamesLocation, AcceptsOnlyTheHostPathAndQueryTheLocationNames) {
    struct Case {
        const char* name;
        // This is the URL the system's combining gave, judged only as text.
        std::string combined;
        // This is the Location header's text as it came, relative or absolute.
        std::string location;
        // Set when the combined URL is the place the Location names.
        bool names;
    } cases[] = {
        {"relative path", "http://hq.sinajs.cn:80/list=sh600001", "/list=sh600001", true},
        {"relative path without a slash", "http://hq.sinajs.cn:80/a/list=sh600001", "list=sh600001", true},
        {"a query alone", "http://hq.sinajs.cn:80/list?x=1", "?x=1", true},
        {"combined is no URL", "list=sh600001", "list=sh600001", false},
        {"combined kept the old path", "http://hq.sinajs.cn:80/list=sh600000", "/list=sh600001", false},
        {"combined lost the path", "http://hq.sinajs.cn:80/", "/list=sh600001", false},
        {"long path", "http://hq.sinajs.cn:80" + kLongPath, kLongPath, true},
        {"long path, combined lost it", "http://hq.sinajs.cn:80/", kLongPath, false},
        {"long path, combined cut it", "http://hq.sinajs.cn:80" + kLongPath.substr(0, 2000), kLongPath, false},
        {"no scheme", "http://other.example/list=sh600001", "//other.example/list=sh600001", true},
        {"no scheme, base's https kept", "https://other.example:8443/q", "//other.example:8443/q", true},
        {"no scheme, read as a path", "http://hq.sinajs.cn:80//other.example/q", "//other.example/q", false},
        {"no scheme, host alone", "http://other.example/", "//other.example", true},
        {"other host", "http://hq.sinajs.cn:80/list=sh600001", "http://other.example/list=sh600001", false},
        {"a longer host that begins with it", "http://other.example.net/q", "http://other.example/q", false},
        {"no scheme, a longer host", "http://other.example.net/q", "//other.example/q", false},
        {"a host followed by -", "http://other.example-cdn.net/q", "http://other.example/q", false},
        {"no scheme, a host followed by -", "http://other.example-cdn.net/q", "//other.example/q", false},
        {"a port the Location does not name", "http://other.example:81/q", "http://other.example/q", false},
        {"other port", "http://other.example:81/q", "http://other.example:8080/q", false},
        {"other scheme", "http://other.example/q", "https://other.example/q", false},
        {"absolute, same place", "http://127.0.0.1:8080/list=sh600001", "http://127.0.0.1:8080/list=sh600001", true},
        {"host alone gets a slash", "http://other.example/", "http://other.example", true},
        {"host alone, combined kept a path", "http://other.example/list=x", "http://other.example", false},
        {"host alone, combined kept a query", "http://other.example/?x=1", "http://other.example", false},
        {"scheme and host in capitals", "http://other.example/list=x", "HTTP://Other.Example/list=x", true},
        {"path case differs", "http://other.example/list=x", "http://other.example/List=X", false},
        {"fragment dropped", "http://other.example/list=x", "http://other.example/list=x#top", true},
        {"fragment kept", "http://hq.sinajs.cn:80/list=x#top", "/list=x#top", true},
        {"only the fragment matches", "http://hq.sinajs.cn:80/#top", "/list=x#top", false},
        {"final slash dropped", "http://other.example/quotes", "http://other.example/quotes/", true},
        {"final slash added", "http://hq.sinajs.cn:80/quotes/", "/quotes", true},
        {"a query holding ://", "http://hq.sinajs.cn:80/r?to=http://other.example/q", "/r?to=http://other.example/q", true},
        {"a query holding ://, combined went there", "http://other.example/q", "/r?to=http://other.example/q", false},
        {"a relative path, its query holding ://", "http://hq.sinajs.cn:80/a/r?to=http://x/", "r?to=http://x/", true},
        {"a query the Location does not name", "http://hq.sinajs.cn:80/list?x=1", "/list", false},
        {"a query alone keeps the path", "http://hq.sinajs.cn:80/list?x=2", "?x=1", false},
        // Combining resolves "." and ".." segments of the path, not of the query.
        {".. at the start", "http://hq.sinajs.cn:80/b/c", "../b/c", true},
        {".. at the start, the combined segment longer", "http://hq.sinajs.cn:80/xb/c", "../b/c", false},
        {".. at the start, wrong tail", "http://hq.sinajs.cn:80/b/d", "../b/c", false},
        {".. at the start of a rooted path", "http://hq.sinajs.cn:80/b/c", "/../b/c", true},
        {".. at the start of a rooted path, under a folder", "http://hq.sinajs.cn:80/a/b/c", "/../b/c", false},
        {".. at the end", "http://hq.sinajs.cn:80/a/", "/a/b/..", true},
        {".. at the end, another folder", "http://hq.sinajs.cn:80/z/", "/a/b/..", false},
        {"relative, .. at the end", "http://hq.sinajs.cn:80/x/a/", "a/b/..", true},
        {"relative, .. at the end, another folder", "http://hq.sinajs.cn:80/x/z/", "a/b/..", false},
        {"relative, .. alone", "http://hq.sinajs.cn:80/", "..", true},
        {"relative, an empty segment kept after .", "http://hq.sinajs.cn:80/dir/", ".//", false},
        {"relative, a segment kept before ..", "http://hq.sinajs.cn:80/x/a/c", "a/b/../c", true},
        {"relative, the segment kept before .. lost", "http://hq.sinajs.cn:80/x/c", "a/b/../c", false},
        {"more .. than the rooted path has", "http://hq.sinajs.cn:80/b", "/a/../../b", true},
        {". in the middle", "http://hq.sinajs.cn:80/x/a/b", "/x/./a/b", true},
        {". in the middle, the segment before it lost", "http://hq.sinajs.cn:80/a/b", "/x/./a/b", false},
        {".. in the query", "http://hq.sinajs.cn:80/r?to=/../y", "/r?to=/../y", true},
        {".. in the query, resolved as if a path", "http://hq.sinajs.cn:80/y", "/r?to=/../y", false},
        {".. in a query that holds a second ?", "http://hq.sinajs.cn:80/r?to=/../y?z", "/r?to=/../y?z", true},
        {"host and a query, no path", "http://other.example/?x=1", "http://other.example?x=1", true},
    };
    // Each failure message names the case, since many cases share the same combined URL.
    for (const auto& c : cases)
        EXPECT_EQ(combinedUrlNamesLocation(c.combined, c.location), c.names) << c.name;
}

}  // namespace
