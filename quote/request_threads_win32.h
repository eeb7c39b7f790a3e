#pragma once
// The threads that run quote requests, so that the window thread waits for a reply no longer than
// it can be held, and the handles of a request it gave up on, closed from its side to cancel it.

#include <windows.h>
#include <wininet.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace quote {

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

    void cancel();

    // Outside the lock, as closing may take long under Wine; the request goes before its
    // connection (locals end in reverse order).
    void close();

private:
    template <typename Open>
    HINTERNET keep(InternetHandle& slot, Open&& open) {
        std::lock_guard<std::mutex> guard(lock_);
        if (cancelled_) return nullptr;
        slot.reset(open());
        return slot.get();
    }

    std::mutex lock_;
    InternetHandle connection_;
    InternetHandle request_;
    bool calling_ = false;
    bool cancelled_ = false;
};

// What one request does on a request thread: from the program's internet session to the reply
// text, within the deadline, with every handle it opens kept in the exchange.
using RequestWork =
    std::function<std::string(HINTERNET session, const Deadline& deadline, Exchange& exchange)>;

// Runs the work on a request thread and returns its reply, or an empty text when the request
// cannot start, fails, or is not done within about 2.5 seconds (it is cancelled then).
std::string runOnRequestThread(RequestWork work);

// Cancels the requests under way and lets the request threads end; later requests fail at once.
// Waits at most a fraction of a second: a thread the system keeps busy is left to the process end.
void endRequestThreads();

}  // namespace quote
