#include "quote/request_threads_win32.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <optional>
#include <system_error>
#include <thread>

namespace quote {
namespace {

constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
// The caller is the window thread, so this bounds how long the ticker can freeze; a reply later
// than the refresh period would be stale anyway. The request itself keeps to a shorter limit, so
// that whatever it has read by then still reaches the caller.
constexpr std::chrono::milliseconds kCallerLimit(2500);
constexpr DWORD kRequestLimitMs = 2400;
// Requests that the system keeps busy after they were cancelled (Wine finishes a dripping status
// line, a TLS handshake or the rest of a long body first) each hold a thread; this many may run
// at once, so that the next refreshes still get through, and no more, so that a service that
// stalls every request cannot make the program pile up threads.
constexpr size_t kMaxRequestThreads = 4;
// At the program's end the request threads get this long to leave before the process ends them.
constexpr std::chrono::milliseconds kEndWait(300);

// One request as its caller and the thread that runs it share it.
class Request {
public:
    explicit Request(RequestWork work) : work_(std::move(work)), deadline_(kRequestLimitMs) {}

    // On a request thread. The reply goes to the caller before the handles close, since closing
    // may take long under Wine.
    void run(HINTERNET session) {
        std::string reply;
        try {
            reply = work_(session, deadline_, exchange_);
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
    const RequestWork work_;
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

    std::string run(RequestWork work) {
        auto request = std::make_shared<Request>(std::move(work));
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

void Exchange::cancel() {
    std::lock_guard<std::mutex> guard(lock_);
    cancelled_ = true;
    if (!calling_) return;
    request_.reset();
    connection_.reset();
}

void Exchange::close() {
    InternetHandle connection, request;
    {
        std::lock_guard<std::mutex> guard(lock_);
        request = std::move(request_);
        connection = std::move(connection_);
    }
}

std::string runOnRequestThread(RequestWork work) {
    return RequestThreads::instance().run(std::move(work));
}

void endRequestThreads() {
    RequestThreads::instance().end();
}

}  // namespace quote
