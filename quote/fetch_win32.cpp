#include "quote/fetch_win32.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "platform/program_win32.h"
#include "platform/wine_win32.h"
#include "quote/quote_record.h"
#include "quote/redirect_location.h"

namespace quote {
namespace {

constexpr char kHost[] = "hq.sinajs.cn";
constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
// The service has answered 403 to requests without a referrer from its own site since 2022.
constexpr char kReferrer[] = "https://finance.sina.com.cn/";
constexpr DWORD kRequestFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT;

// The caller is the window thread, so this bounds how long the ticker can freeze; a reply later
// than the refresh period would be stale anyway. The request itself keeps to a shorter limit, so
// that whatever it has read by then still reaches the caller.
constexpr std::chrono::milliseconds kCallerLimit(2500);
constexpr DWORD kRequestLimitMs = 2400;
constexpr DWORD kConnectLimitMs = 1000;
// Redirects are followed here rather than by WinINet, whose Wine version follows a redirect loop
// forever; each one is a new request under the same deadline.
constexpr int kMaxRedirects = 10;
// A quote is a few hundred bytes; anything much longer is not one.
constexpr size_t kBodyLimit = 64 * 1024;
// Requests that the system keeps busy after they were cancelled (Wine finishes a dripping status
// line, a TLS handshake or the rest of a long body first) each hold a thread; this many may run
// at once, so that the next refreshes still get through, and no more, so that a service that
// stalls every request cannot make the program pile up threads.
constexpr size_t kMaxRequestThreads = 4;
// At the program's end the request threads get this long to leave before the process ends them.
constexpr std::chrono::milliseconds kEndWait(300);

struct InternetHandleCloser {
    void operator()(HINTERNET handle) const { InternetCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetHandleCloser>;

class Deadline {
public:
    explicit Deadline(DWORD milliseconds) : end_(GetTickCount64() + milliseconds) {}
    DWORD remainingMs() const {
        const ULONGLONG now = GetTickCount64();
        return now >= end_ ? 0 : static_cast<DWORD>(end_ - now);
    }

private:
    ULONGLONG end_;
};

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

// The handles of the request under way, shared by the thread that runs it and the caller that
// may give up on it. Closing a handle from another thread is how a blocking WinINet call is
// aborted, so the caller closes them while that thread is inside such a call: the call keeps
// WinINet's own reference, and whatever closing costs then (Wine reads the rest of a body before
// it lets a connection go) is paid by the request's thread when the call returns, never by the
// caller. Every use of a handle goes through quick() or blocking(), which refuse once cancelled,
// so a closed handle's value, which WinINet may give to a new handle, is not used again; the one
// exception, a cancel between blocking()'s check and the call, lasts an instant, and the next
// request's handles are opened only after the caller has returned.
class Exchange {
public:
    Exchange() = default;
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    // Opening a connection or a request does no network work, so it may hold the lock.
    template <typename Open>
    HINTERNET openConnection(Open&& open) {
        return keep(connection_, std::forward<Open>(open));
    }
    template <typename Open>
    HINTERNET openRequest(Open&& open) {
        return keep(request_, std::forward<Open>(open));
    }

    // For calls that do no network work: run under the lock, so the handles stay open meanwhile.
    template <typename Call>
    bool quick(Call&& call) {
        std::lock_guard<std::mutex> guard(lock_);
        return !cancelled_ && call();
    }

    // For calls that wait for the network: cancel() may close the handles meanwhile.
    template <typename Call>
    bool blocking(Call&& call) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (cancelled_) return false;
            calling_ = true;
        }
        const bool succeeded = call();
        std::lock_guard<std::mutex> guard(lock_);
        calling_ = false;
        return succeeded && !cancelled_;
    }

    void cancel() {
        std::lock_guard<std::mutex> guard(lock_);
        cancelled_ = true;
        if (calling_) closeHandles(guard);
    }

    // Outside the lock, as closing may take long under Wine; the request goes before its
    // connection (locals end in reverse order).
    void close() {
        InternetHandle connection, request;
        {
            std::lock_guard<std::mutex> guard(lock_);
            request = std::move(request_);
            connection = std::move(connection_);
        }
    }

private:
    template <typename Open>
    HINTERNET keep(InternetHandle& slot, Open&& open) {
        std::lock_guard<std::mutex> guard(lock_);
        if (cancelled_) return nullptr;
        slot.reset(open());
        return slot.get();
    }

    void closeHandles(const std::lock_guard<std::mutex>&) {
        request_.reset();
        connection_.reset();
    }

    std::mutex lock_;
    InternetHandle connection_;
    InternetHandle request_;
    bool calling_ = false;
    bool cancelled_ = false;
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

// One request as its caller and the thread that runs it share it.
class Request {
public:
    explicit Request(Destination destination)
        : destination_(std::move(destination)), deadline_(kRequestLimitMs) {}

    // On a request thread. The reply goes to the caller before the handles close, since closing
    // may take long under Wine.
    void run(HINTERNET session) {
        std::string reply;
        try {
            reply = fetchFrom(session, destination_, deadline_, exchange_);
        } catch (...) {
            reply.clear();
        }
        {
            std::lock_guard<std::mutex> guard(lock_);
            reply_ = std::move(reply);
        }
        done_.notify_all();
        exchange_.close();
    }

    std::optional<std::string> waitForReply(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> guard(lock_);
        if (!done_.wait_for(guard, limit, [&] { return reply_.has_value(); })) return std::nullopt;
        return std::move(reply_);
    }

    void cancel() { exchange_.cancel(); }

private:
    const Destination destination_;
    const Deadline deadline_;
    Exchange exchange_;
    std::mutex lock_;
    std::condition_variable done_;
    std::optional<std::string> reply_;
};

// Runs requests on a few threads kept for the program's life (starting a thread for each refresh
// would cost more than the request itself), and waits for each no longer than the caller can be
// held: Wine's WinINet ignores the connect timeout, and nothing bounds a name lookup. A request
// that outlives the wait is cancelled; a thread that the system still keeps busy with it is
// passed over, and the next request runs on another.
class RequestThreads {
public:
    static RequestThreads& instance() {
        static RequestThreads threads;
        return threads;
    }

    std::string fetch(Destination destination) {
        auto request = std::make_shared<Request>(std::move(destination));
        if (!submit(request)) return {};
        auto reply = request->waitForReply(kCallerLimit);
        if (!reply) request->cancel();
        return reply.value_or("");
    }

    void end() {
        std::unique_lock<std::mutex> guard(shared_->lock);
        shared_->ending = true;
        shared_->pending.clear();
        for (const auto& request : shared_->running) request->cancel();
        shared_->wake.notify_all();
        shared_->gone.wait_for(guard, kEndWait, [&] { return shared_->threads == 0; });
    }

private:
    // Outlives this object while a thread the system keeps busy still runs at the process end.
    struct Shared {
        std::mutex lock;
        std::condition_variable wake;  // a request is waiting, or the program ends
        std::condition_variable gone;  // a thread has ended
        std::deque<std::shared_ptr<Request>> pending;
        std::list<std::shared_ptr<Request>> running;
        size_t threads = 0;
        size_t idle = 0;
        bool ending = false;
        // Opened at the first request and kept until the program ends; it holds the user-agent
        // text and the system's proxy settings.
        InternetHandle session;
    };

    bool submit(const std::shared_ptr<Request>& request) {
        std::lock_guard<std::mutex> guard(shared_->lock);
        if (shared_->ending) return false;
        if (!shared_->session) {
            shared_->session.reset(
                InternetOpenA(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
            if (!shared_->session) return false;
        }
        if (shared_->idle <= shared_->pending.size() && !startThread()) return false;
        shared_->pending.push_back(request);
        shared_->wake.notify_one();
        return true;
    }

    // Called with the lock held. A thread that cannot be started is one more failed request.
    bool startThread() {
        if (shared_->threads >= kMaxRequestThreads) return false;
        try {
            std::thread(serve, shared_).detach();
        } catch (const std::system_error&) {
            return false;
        }
        ++shared_->threads;
        return true;
    }

    static void serve(std::shared_ptr<Shared> shared) {
        std::unique_lock<std::mutex> guard(shared->lock);
        for (;;) {
            while (shared->pending.empty() && !shared->ending) {
                ++shared->idle;
                shared->wake.wait(guard);
                --shared->idle;
            }
            if (shared->pending.empty()) break;
            const std::shared_ptr<Request> request = shared->pending.front();
            shared->pending.pop_front();
            const auto running = shared->running.insert(shared->running.end(), request);
            const HINTERNET session = shared->session.get();
            guard.unlock();
            request->run(session);
            guard.lock();
            shared->running.erase(running);
        }
        --shared->threads;
        shared->gone.notify_all();
    }

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace

std::string fetchQuoteText(const std::string& code) {
    return RequestThreads::instance().fetch(quoteDestination(code));
}

std::string fetchUrlText(const std::string& url) {
    const auto destination = destinationOf(url);
    return destination ? RequestThreads::instance().fetch(*destination) : std::string();
}

void endQuoteRequests() {
    RequestThreads::instance().end();
}

void installQuoteFetchEndHook() {
    platform::program::addEndHook(endQuoteRequests);
}

}  // namespace quote
