#include "quote/fetch_win32.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/program_win32.h"
#include "platform/wine_win32.h"
#include "quote/quote_record.h"
#include "quote/redirect_location.h"
#include "quote/request_threads_win32.h"

namespace quote {
namespace {

constexpr char kHost[] = "hq.sinajs.cn";
// The service has answered 403 to requests without a referrer from its own site since 2022.
constexpr char kReferrer[] = "https://finance.sina.com.cn/";
constexpr DWORD kRequestFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT;

constexpr DWORD kConnectLimitMs = 1000;
// Redirects are followed here rather than by WinINet, whose Wine version follows a redirect loop
// forever; each one is a new request under the same deadline.
constexpr int kMaxRedirects = 10;
// A quote is a few hundred bytes; anything much longer is not one.
constexpr size_t kBodyLimit = 64 * 1024;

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

// A timeout of 0 would mean no limit at all, so the smallest one asked for is 1 ms.
void setTimeout(HINTERNET handle, DWORD option, DWORD milliseconds) {
    DWORD value = std::max<DWORD>(milliseconds, 1);
    InternetSetOptionA(handle, option, &value, sizeof value);
}

// The wait for the answer starts once the request is out, and gets whatever time connecting left.
void CALLBACK onRequestStatus(HINTERNET request, DWORD_PTR context, DWORD status, LPVOID, DWORD) {
    if (status != INTERNET_STATUS_REQUEST_SENT) return;
    const auto* deadline = reinterpret_cast<const Deadline*>(context);
    setTimeout(request, INTERNET_OPTION_RECEIVE_TIMEOUT, deadline->remainingMs());
}

void limitWaits(HINTERNET request, const Deadline& deadline) {
    setTimeout(request, INTERNET_OPTION_CONNECT_TIMEOUT, std::min(kConnectLimitMs, deadline.remainingMs()));
    setTimeout(request, INTERNET_OPTION_SEND_TIMEOUT, deadline.remainingMs());
    setTimeout(request, INTERNET_OPTION_RECEIVE_TIMEOUT, deadline.remainingMs());
    InternetSetStatusCallbackA(request, onRequestStatus);
}

// Sends one request of the chain; its handles stay in the exchange. The deadline goes along as
// the request's context, for the status callback.
HINTERNET sendRequest(HINTERNET session, const Destination& to, const Deadline& deadline,
                      Exchange& exchange) {
    if (deadline.remainingMs() == 0) return nullptr;
    const HINTERNET connection = exchange.openConnection([&] {
        return InternetConnectA(session, to.host.c_str(), to.port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0,
                                0);
    });
    if (!connection) return nullptr;
    const HINTERNET request = exchange.openRequest([&] {
        const char* acceptTypes[] = {"*/*", nullptr};
        return HttpOpenRequestA(connection, "GET", to.path.c_str(), "HTTP/1.0", kReferrer, acceptTypes,
                                kRequestFlags | (to.secure ? INTERNET_FLAG_SECURE : 0),
                                reinterpret_cast<DWORD_PTR>(&deadline));
    });
    if (!request) return nullptr;
    if (!exchange.quick([&] { return limitWaits(request, deadline), true; })) return nullptr;
    if (!exchange.blocking([&] { return HttpSendRequestA(request, nullptr, 0, nullptr, 0) != FALSE; })) {
        return nullptr;
    }
    return request;
}

// A header's value as it arrived. Wine's HttpQueryInfoA cuts a value to fit the buffer and
// reports success, where Windows fails, so a value that fills the buffer counts as unreadable.
struct HeaderValue {
    bool present = false;
    bool whole = false;
    std::string text;
};

HeaderValue responseHeader(Exchange& exchange, HINTERNET request, DWORD info) {
    HeaderValue value;
    char buffer[2 * INTERNET_MAX_URL_LENGTH];
    DWORD size = sizeof buffer;
    DWORD error = ERROR_SUCCESS;
    const bool read = exchange.quick([&] {
        if (HttpQueryInfoA(request, info, buffer, &size, nullptr)) return true;
        error = GetLastError();
        return false;
    });
    if (!read) {
        value.present = error != ERROR_HTTP_HEADER_NOT_FOUND;
        return value;
    }
    value.present = true;
    value.whole = size + 1 < sizeof buffer && std::char_traits<char>::length(buffer) == size;
    if (value.whole) value.text.assign(buffer, size);
    return value;
}

bool isRedirect(Exchange& exchange, HINTERNET request) {
    DWORD status = 0;
    DWORD size = sizeof status;
    const bool read = exchange.quick([&] {
        return HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                              nullptr) != FALSE;
    });
    return read && (status == HTTP_STATUS_MOVED || status == HTTP_STATUS_REDIRECT ||
                    status == HTTP_STATUS_REDIRECT_METHOD || status == HTTP_STATUS_REDIRECT_KEEP_VERB);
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

NextStep nextStep(HINTERNET session, Exchange& exchange, HINTERNET request, const Destination& from) {
    if (!isRedirect(exchange, request)) return {};
    const HeaderValue location = responseHeader(exchange, request, HTTP_QUERY_LOCATION);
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

// The declared length bounds the read: under Wine, InternetQueryDataAvailable and InternetReadFile
// also hand out bytes that arrived past it. No declared length means up to the connection's end;
// one that is not a number makes the body unreadable.
std::optional<size_t> bodyLimit(Exchange& exchange, HINTERNET request) {
    const HeaderValue length = responseHeader(exchange, request, HTTP_QUERY_CONTENT_LENGTH);
    if (!length.present) return kBodyLimit;
    if (!length.whole || length.text.empty()) return std::nullopt;
    size_t declared = 0;
    for (const char c : length.text) {
        if (c < '0' || c > '9') return std::nullopt;
        declared = std::min(declared * 10 + static_cast<size_t>(c - '0'), kBodyLimit);
    }
    return declared;
}

// Reads no more than has arrived, so that a body that trickles in cannot hold the thread past
// the deadline; a read error keeps what was read before it.
std::string readBody(Exchange& exchange, HINTERNET request, const Deadline& deadline, size_t limit) {
    std::string body;
    char buffer[4096];
    while (body.size() < limit) {
        const DWORD remaining = deadline.remainingMs();
        if (remaining == 0) break;
        if (!exchange.quick(
                [&] { return setTimeout(request, INTERNET_OPTION_RECEIVE_TIMEOUT, remaining), true; }))
            break;
        DWORD available = 0;
        if (!exchange.blocking(
                [&] { return InternetQueryDataAvailable(request, &available, 0, 0) != FALSE; }) ||
            available == 0) {
            break;
        }
        const DWORD wanted =
            static_cast<DWORD>(std::min<size_t>({available, sizeof buffer, limit - body.size()}));
        DWORD read = 0;
        if (!exchange.blocking([&] { return InternetReadFile(request, buffer, wanted, &read) != FALSE; }) ||
            read == 0) {
            break;
        }
        body.append(buffer, read);
    }
    return body;
}

// One request from its first destination to its final answer; every handle it opened is in the
// exchange, or closed.
std::string fetchFrom(HINTERNET session, Destination destination, const Deadline& deadline,
                      Exchange& exchange) {
    for (int redirects = 0; redirects <= kMaxRedirects; ++redirects) {
        const HINTERNET request = sendRequest(session, destination, deadline, exchange);
        if (!request) return {};
        const NextStep next = nextStep(session, exchange, request, destination);
        if (next.action == NextStep::GiveUp) return {};
        if (next.action == NextStep::Final) {
            const auto limit = bodyLimit(exchange, request);
            return limit ? std::string(replyTextOf(readBody(exchange, request, deadline, *limit)))
                         : std::string();
        }
        exchange.close();
        destination = next.to;
    }
    return {};
}

std::string fetchOnRequestThread(Destination destination) {
    return runOnRequestThread([destination = std::move(destination)](
                                  HINTERNET session, const Deadline& deadline, Exchange& exchange) {
        return fetchFrom(session, destination, deadline, exchange);
    });
}

}  // namespace

std::string fetchQuoteText(const std::string& code) {
    return fetchOnRequestThread(quoteDestination(code));
}

// For the tests only, which declare it themselves (tests/win32/support/quote_fetch_url.h).
std::string fetchUrlText(const std::string& url) {
    const auto destination = destinationOf(url);
    return destination ? fetchOnRequestThread(*destination) : std::string();
}

void endQuoteRequests() {
    endRequestThreads();
}

void installQuoteFetchEndHook() {
    platform::program::addEndHook(endQuoteRequests);
}

}  // namespace quote
