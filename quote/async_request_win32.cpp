#include "quote/async_request_win32.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/handles_win32.h"
#include "platform/wine_win32.h"

namespace quote {

namespace {

constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
// A request the system still holds after it was given up keeps one of its threads busy (Wine
// finishes a dripping status line, a TLS handshake or a name lookup first, and reads the rest of a
// long body before it lets the handle go); this many may be held at once, so that the next
// refreshes still get through, and no more.
constexpr size_t kMaxHeldRequests = 4;
// A read takes what the system has buffered of the body, which under Wine is at most 8 KiB.
constexpr DWORD kReadChunk = 8 * 1024;
// How much of a body that was not read to its end is taken in before its handles close (Wine only).
constexpr size_t kSkipLimit = 64 * 1024;

}  // namespace

// Everything the system may write for a call of the request, or read in its status callback: it
// lives until the request's last handle has closed, however long after the request was given up.
struct RequestState {
    DWORD_PTR context = 0;
    platform::UniqueHandle completed{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    INTERNET_ASYNC_RESULT result{};
    DWORD available = 0;
    DWORD read = 0;
    char buffer[kReadChunk];
};

namespace {

// The states of the requests whose handles are open, by the context value they were opened with.
// The status callback finds a request's state here, never through a pointer of the request's own,
// so that a callback for a request that has ended touches nothing at all.
class OpenRequests {
public:
    std::shared_ptr<RequestState> add() {
        auto state = std::make_shared<RequestState>();
        std::lock_guard<std::mutex> guard(lock_);
        state->context = nextContext_++;
        entries_[state->context].state = state;
        return state;
    }

    void opened(DWORD_PTR context) {
        std::lock_guard<std::mutex> guard(lock_);
        ++entries_[context].openHandles;
    }

    // The program is done with the request; its state goes once its handles have closed.
    void release(DWORD_PTR context) {
        std::shared_ptr<RequestState> freed;
        std::lock_guard<std::mutex> guard(lock_);
        const auto entry = entries_.find(context);
        if (entry == entries_.end()) return;
        entry->second.released = true;
        if (entry->second.openHandles == 0) {
            freed = std::move(entry->second.state);
            entries_.erase(entry);
        }
    }

    void completed(DWORD_PTR context, const INTERNET_ASYNC_RESULT& result) {
        std::lock_guard<std::mutex> guard(lock_);
        const auto entry = entries_.find(context);
        if (entry == entries_.end()) {
            ++counts_.strayCallbacks;
            return;
        }
        if (entry->second.released) ++counts_.lateCompletions;
        entry->second.state->result = result;
        SetEvent(entry->second.state->completed.get());
    }

    // The last callback of a handle; after that of the request's last handle, nothing of the request
    // is used again.
    void closing(DWORD_PTR context) {
        std::shared_ptr<RequestState> freed;
        std::lock_guard<std::mutex> guard(lock_);
        const auto entry = entries_.find(context);
        if (entry == entries_.end() || entry->second.openHandles == 0) {
            ++counts_.strayCallbacks;
            return;
        }
        if (--entry->second.openHandles == 0 && entry->second.released) {
            freed = std::move(entry->second.state);
            entries_.erase(entry);
        }
    }

    StatusCounts counts() {
        std::lock_guard<std::mutex> guard(lock_);
        StatusCounts counts = counts_;
        counts.held = static_cast<size_t>(std::count_if(
            entries_.begin(), entries_.end(), [](const auto& entry) { return entry.second.released; }));
        return counts;
    }

private:
    struct Entry {
        std::shared_ptr<RequestState> state;
        int openHandles = 0;
        bool released = false;
    };

    std::mutex lock_;
    std::map<DWORD_PTR, Entry> entries_;
    DWORD_PTR nextContext_ = 1;
    StatusCounts counts_;
};

// Never destroyed: the system's threads may call back while the process ends.
OpenRequests& openRequests() {
    static auto* requests = new OpenRequests;
    return *requests;
}

void CALLBACK onStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information, DWORD length) {
    switch (status) {
        case INTERNET_STATUS_REQUEST_COMPLETE:
            if (information && length >= sizeof(INTERNET_ASYNC_RESULT))
                openRequests().completed(context, *static_cast<const INTERNET_ASYNC_RESULT*>(information));
            break;
        case INTERNET_STATUS_HANDLE_CLOSING:
            openRequests().closing(context);
            break;
    }
}

struct Session {
    // Closed at the program's end, never by a destructor: WinINet may not be called from one.
    HINTERNET handle = nullptr;
    bool ending = false;
};

Session& session() {
    static Session session;
    return session;
}

// The request goes before its connection.
struct HandlesToClose {
    InternetHandle connection;
    InternetHandle request;
};

DWORD WINAPI closeHandles(void* handles) {
    delete static_cast<HandlesToClose*>(handles);
    return 0;
}

// Wine 8's WinINet reads the rest of a body that was not read to its end before it lets the request
// go, on whichever thread releases the request last: closing a 1 GiB body held the closing thread
// for 8-27 s, also with INTERNET_FLAG_ASYNC. Such a request is closed on a thread of the pool, which
// pays that instead of the window thread; the request counts as held until its handles have closed.
void closeOnPoolThread(HandlesToClose handles) {
    auto moved = std::make_unique<HandlesToClose>(std::move(handles));
    if (QueueUserWorkItem(closeHandles, moved.get(), WT_EXECUTELONGFUNCTION)) moved.release();
}

}  // namespace

HINTERNET sessionForNewRequest() {
    Session& current = session();
    if (current.ending || openRequests().counts().held >= kMaxHeldRequests) return nullptr;
    if (!current.handle) {
        InternetHandle opened(
            InternetOpenA(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC));
        // Set before any handle is opened under it: the handles opened later take it over.
        if (!opened || InternetSetStatusCallbackA(opened.get(), onStatus) == INTERNET_INVALID_STATUS_CALLBACK)
            return nullptr;
        current.handle = opened.release();
    }
    return current.handle;
}

void endAsyncRequests() {
    Session& current = session();
    current.ending = true;
    if (current.handle) InternetCloseHandle(current.handle);
    current.handle = nullptr;
}

StatusCounts statusCounts() {
    return openRequests().counts();
}

AsyncRequest::AsyncRequest(HINTERNET session, const Deadline& deadline)
    : deadline_(deadline), session_(session), state_(openRequests().add()) {}

AsyncRequest::~AsyncRequest() {
    close();
}

bool AsyncRequest::open(const std::string& host, INTERNET_PORT port, const std::string& path, DWORD flags,
                        const char* referrer) {
    if (!state_->completed) return false;
    connection_.reset(InternetConnectA(session_, host.c_str(), port, nullptr, nullptr, INTERNET_SERVICE_HTTP,
                                       0, state_->context));
    if (!connection_) return false;
    openRequests().opened(state_->context);
    const char* acceptTypes[] = {"*/*", nullptr};
    request_.reset(HttpOpenRequestA(connection_.get(), "GET", path.c_str(), "HTTP/1.0", referrer, acceptTypes,
                                    flags, state_->context));
    if (!request_) return false;
    openRequests().opened(state_->context);
    return true;
}

HINTERNET AsyncRequest::handle() const {
    return givenUp_ ? nullptr : request_.get();
}

bool AsyncRequest::send() {
    if (!handle()) return false;
    ResetEvent(state_->completed.get());
    return settle(HttpSendRequestA(request_.get(), nullptr, 0, nullptr, 0));
}

std::optional<DWORD> AsyncRequest::available() {
    while (handle() && deadline_.remainingMs() > 0) {
        ResetEvent(state_->completed.get());
        if (InternetQueryDataAvailable(request_.get(), &state_->available, 0, 0)) return state_->available;
        if (!settle(FALSE)) return std::nullopt;
        // Bytes have arrived, or the body has ended: asked again, the system answers at once.
    }
    return std::nullopt;
}

bool AsyncRequest::readInto(std::string& body, DWORD wanted) {
    if (!handle()) return false;
    state_->read = 0;
    ResetEvent(state_->completed.get());
    if (!settle(
            InternetReadFile(request_.get(), state_->buffer, std::min(wanted, kReadChunk), &state_->read)) ||
        state_->read == 0) {
        return false;
    }
    body.append(state_->buffer, state_->read);
    return true;
}

// A call that returned ERROR_IO_PENDING goes on in the background and ends with the status
// callback's INTERNET_STATUS_REQUEST_COMPLETE. One that has not ended by the deadline is given up:
// no call is made on the request again, and closing its handles cancels it.
bool AsyncRequest::settle(BOOL returned) {
    if (returned) return true;
    if (GetLastError() != ERROR_IO_PENDING) return false;
    if (WaitForSingleObject(state_->completed.get(), deadline_.remainingMs()) != WAIT_OBJECT_0) {
        givenUp_ = true;
        return false;
    }
    return state_->result.dwResult != FALSE;
}

// Takes in, without waiting, what has arrived of a body that was not read to its end, up to a
// limit; true when the body ended. A call that goes on in the background is given up.
bool AsyncRequest::skipWhatHasArrived() {
    for (size_t skipped = 0; skipped < kSkipLimit && handle();) {
        ResetEvent(state_->completed.get());
        if (!InternetQueryDataAvailable(request_.get(), &state_->available, 0, 0)) break;
        if (state_->available == 0) return true;
        state_->read = 0;
        if (!InternetReadFile(request_.get(), state_->buffer, std::min(state_->available, kReadChunk),
                              &state_->read)) {
            break;
        }
        if (state_->read == 0) return true;
        skipped += state_->read;
    }
    // Going on in the background, failed, or longer than the limit: the rest is the pool thread's.
    givenUp_ = true;
    return false;
}

// Closing discards what is left of the body, and cancels a call that is still going on.
void AsyncRequest::close() {
    if (platform::runningUnderWine() && request_) {
        if (!givenUp_ && !bodyEnded_) bodyEnded_ = skipWhatHasArrived();
        if (givenUp_ || !bodyEnded_) closeOnPoolThread({std::move(connection_), std::move(request_)});
    }
    request_.reset();
    connection_.reset();
    openRequests().release(state_->context);
}

}  // namespace quote
