#include "quote/fetch_win32.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <string>

#include "platform/program_win32.h"
#include "platform/wine_win32.h"
#include "quote/async_request_win32.h"
#include "quote/quote_record.h"
#include "quote/redirect_location.h"

namespace quote {
namespace {

constexpr char kHost[] = "hq.sinajs.cn";
// The service has answered 403 to requests without a referrer from its own site since 2022.
constexpr char kReferrer[] = "https://finance.sina.com.cn/";
constexpr DWORD kRequestFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT;

// The caller is the window thread, so this bounds how long the ticker can freeze, with a little
// to spare for the calls that do not wait; a reply later than the refresh period would be stale.
constexpr DWORD kRequestLimitMs = 2400;
constexpr DWORD kConnectLimitMs = 1000;
// Redirects are followed here rather than by WinINet, whose Wine version follows a redirect loop
// forever; each one is a new request under the same deadline.
constexpr int kMaxRedirects = 10;
// A quote is a few hundred bytes; anything much longer is not one.
constexpr size_t kBodyLimit = 64 * 1024;
// Named here, as older mingw-w64 headers lack HTTP_STATUS_PERMANENT_REDIRECT.
constexpr DWORD kStatusPermanentRedirect = 308;

// Where one request goes.
struct Destination {
    std::string host;
    INTERNET_PORT port = INTERNET_DEFAULT_HTTP_PORT;
    bool secure = false;
    std::string path;

    std::string url() const {
        return (secure ? "https://" : "http://") + host + ":" + std::to_string(port) + path;
    }
};

// The code goes out as typed, but a URL ends at "#", and a line break would end the request line
// early and send the rest as a header of its own.
Destination quoteDestination(const std::string& code) {
    return {kHost, INTERNET_DEFAULT_HTTP_PORT, false, "/list=" + code.substr(0, code.find_first_of("#\r\n"))};
}

// A timeout of 0 would mean no limit at all, so the smallest one asked for is 1 ms. The deadline
// ends the caller's wait in any case; these make the system give up a stalled request by itself.
void setTimeout(HINTERNET handle, DWORD option, DWORD milliseconds) {
    DWORD value = std::max<DWORD>(milliseconds, 1);
    InternetSetOptionA(handle, option, &value, sizeof value);
}

void limitWaits(HINTERNET request, const Deadline& deadline) {
    setTimeout(request, INTERNET_OPTION_CONNECT_TIMEOUT, std::min(kConnectLimitMs, deadline.remainingMs()));
    setTimeout(request, INTERNET_OPTION_SEND_TIMEOUT, deadline.remainingMs());
    setTimeout(request, INTERNET_OPTION_RECEIVE_TIMEOUT, deadline.remainingMs());
}

// Sends one request of the chain and waits for the head of its answer.
bool sendRequest(AsyncRequest& request, const Destination& to, const Deadline& deadline) {
    if (deadline.remainingMs() == 0) return false;
    if (!request.open(to.host, to.port, to.path, kRequestFlags | (to.secure ? INTERNET_FLAG_SECURE : 0),
                      kReferrer)) {
        return false;
    }
    limitWaits(request.handle(), deadline);
    return request.send();
}

// A header's value as it arrived. Wine's HttpQueryInfoA cuts a value to fit the buffer and
// reports success, where Windows fails, so a value that fills the buffer counts as unreadable.
struct HeaderValue {
    bool present = false;
    bool whole = false;
    std::string text;
};

HeaderValue responseHeader(HINTERNET request, DWORD info) {
    HeaderValue value;
    char buffer[2 * INTERNET_MAX_URL_LENGTH];
    DWORD size = sizeof buffer;
    if (!HttpQueryInfoA(request, info, buffer, &size, nullptr)) {
        value.present = GetLastError() != ERROR_HTTP_HEADER_NOT_FOUND;
        return value;
    }
    value.present = true;
    value.whole = size + 1 < sizeof buffer && std::char_traits<char>::length(buffer) == size;
    if (value.whole) value.text.assign(buffer, size);
    return value;
}

bool isRedirect(HINTERNET request) {
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
        return false;
    return status == HTTP_STATUS_MOVED || status == HTTP_STATUS_REDIRECT ||
           status == HTTP_STATUS_REDIRECT_METHOD || status == HTTP_STATUS_REDIRECT_KEEP_VERB ||
           status == kStatusPermanentRedirect;
}

std::optional<Destination> destinationOf(const std::string& url) {
    char host[INTERNET_MAX_HOST_NAME_LENGTH];
    char path[INTERNET_MAX_PATH_LENGTH];
    char extra[INTERNET_MAX_PATH_LENGTH];
    URL_COMPONENTSA parts{};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host;
    parts.dwHostNameLength = sizeof host;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = sizeof path;
    parts.lpszExtraInfo = extra;
    parts.dwExtraInfoLength = sizeof extra;
    if (!InternetCrackUrlA(url.c_str(), 0, 0, &parts)) return std::nullopt;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return std::nullopt;
    const std::string target = std::string(path) + extra;
    // A part cut to fit its buffer would send the request somewhere else.
    if (url.size() < target.size() || url.compare(url.size() - target.size(), target.size(), target) != 0)
        return std::nullopt;
    Destination destination{host, parts.nPort, parts.nScheme == INTERNET_SCHEME_HTTPS,
                            target.substr(0, target.find('#'))};
    if (destination.path.empty()) destination.path = "/";
    return destination;
}

bool usesProxy(HINTERNET session) {
    alignas(INTERNET_PROXY_INFO) char buffer[1024];
    DWORD size = sizeof buffer;
    // A setting too long to read is a proxy too.
    if (!InternetQueryOptionA(session, INTERNET_OPTION_PROXY, buffer, &size)) return true;
    return reinterpret_cast<const INTERNET_PROXY_INFO*>(buffer)->dwAccessType == INTERNET_OPEN_TYPE_PROXY;
}

// Wine 8's WinINet ends the whole process (exit code 3, an assertion on server->addr_len in
// dlls/wininet/netconnection.c) when a request that went through an HTTP proxy is redirected to
// https. Under Wine such a redirect ends the request instead; Windows follows it.
bool mayFollowToHttps(HINTERNET session) {
    return !platform::runningUnderWine() || !usesProxy(session);
}

// What an answer leads to: it is the final one, or a redirect to follow, or a redirect whose
// place cannot be known for sure, which ends the request rather than lead anywhere else.
struct NextStep {
    enum { Final, Follow, GiveUp } action = Final;
    Destination to;
};

NextStep nextStep(HINTERNET session, HINTERNET request, const Destination& from) {
    if (!isRedirect(request)) return {};
    const HeaderValue location = responseHeader(request, HTTP_QUERY_LOCATION);
    if (!location.present) return {};
    if (!location.whole) return {NextStep::GiveUp, {}};
    // Wine's InternetCombineUrlA has answered a long relative Location with the root of the base
    // URL, or with whatever its buffer held before, so the combined URL is checked against the text
    // of the Location.
    char url[INTERNET_MAX_URL_LENGTH] = {};
    DWORD size = sizeof url;
    if (!InternetCombineUrlA(from.url().c_str(), location.text.c_str(), url, &size, ICU_NO_ENCODE) ||
        size >= sizeof url || std::char_traits<char>::length(url) != size ||
        !combinedUrlNamesLocation(url, location.text)) {
        return {NextStep::GiveUp, {}};
    }
    const auto to = destinationOf(url);
    if (!to || (to->secure && !mayFollowToHttps(session))) return {NextStep::GiveUp, {}};
    return {NextStep::Follow, *to};
}

// How far the body is read. The declared length bounds the read: under Wine,
// InternetQueryDataAvailable and InternetReadFile also hand out bytes that arrived past it. No
// declared length means up to the connection's end; one that is not a number makes the body
// unreadable.
struct BodyExtent {
    size_t limit = kBodyLimit;
    bool endsAtLimit = false;
};

std::optional<BodyExtent> bodyExtent(HINTERNET request) {
    const HeaderValue length = responseHeader(request, HTTP_QUERY_CONTENT_LENGTH);
    if (!length.present) return BodyExtent{};
    if (!length.whole || length.text.empty()) return std::nullopt;
    size_t declared = 0;
    for (const char c : length.text) {
        if (c < '0' || c > '9') return std::nullopt;
        declared = std::min(declared * 10 + static_cast<size_t>(c - '0'), kBodyLimit + 1);
    }
    return BodyExtent{std::min(declared, kBodyLimit), declared <= kBodyLimit};
}

// Reads no more than has arrived, so that a body that trickles in cannot hold the caller past the
// deadline; a read error keeps what was read before it.
std::string readBody(AsyncRequest& request, const Deadline& deadline, BodyExtent extent) {
    std::string body;
    while (body.size() < extent.limit) {
        const DWORD remaining = deadline.remainingMs();
        if (remaining == 0 || !request.handle()) break;
        setTimeout(request.handle(), INTERNET_OPTION_RECEIVE_TIMEOUT, remaining);
        const auto available = request.available();
        if (!available) break;
        if (*available == 0) {
            request.bodyEnded();
            break;
        }
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(*available, extent.limit - body.size()));
        if (!request.readInto(body, wanted)) break;
    }
    if (extent.endsAtLimit && body.size() == extent.limit) request.bodyEnded();
    return body;
}

// One request from its first destination to its final answer; each request of the chain closes
// before the next one opens.
std::string fetchFrom(HINTERNET session, Destination destination, const Deadline& deadline) {
    for (int redirects = 0; redirects <= kMaxRedirects; ++redirects) {
        AsyncRequest request(session, deadline);
        if (!sendRequest(request, destination, deadline)) return {};
        const NextStep next = nextStep(session, request.handle(), destination);
        if (next.action == NextStep::GiveUp) return {};
        if (next.action == NextStep::Final) {
            const auto extent = bodyExtent(request.handle());
            return extent ? std::string(replyTextOf(readBody(request, deadline, *extent))) : std::string();
        }
        destination = next.to;
    }
    return {};
}

// A refresh that cannot start fails at once; one that fails later keeps the bytes it read.
std::string fetch(const Destination& destination) {
    const Deadline deadline(kRequestLimitMs);
    const HINTERNET session = sessionForNewRequest();
    if (!session) return {};
    try {
        return fetchFrom(session, destination, deadline);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

std::string fetchQuoteText(const std::string& code) {
    return fetch(quoteDestination(code));
}

// For the tests only, which declare it themselves (tests/win32/support/quote_fetch_url.h).
std::string fetchUrlText(const std::string& url) {
    const auto destination = destinationOf(url);
    return destination ? fetch(*destination) : std::string();
}

void installQuoteFetchEndHook() {
    platform::program::addEndHook(endAsyncRequests);
}

}  // namespace quote
