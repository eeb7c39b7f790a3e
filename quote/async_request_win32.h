#pragma once
// One HTTP request on the program's asynchronous internet session. The caller (the window thread)
// makes every call itself; a call that goes on in the background is waited for no longer than the
// request's deadline, and one still going on then is cancelled by closing the request's handles.
// What the system may still write for a cancelled call (its completion, the bytes it reads and their
// count) lives in a state of the request's own, which is freed only when the system says it is done
// with the request's last handle.

#include <windows.h>
#include <wininet.h>

#include <memory>
#include <optional>
#include <string>

namespace quote {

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

struct InternetHandleCloser {
    void operator()(HINTERNET handle) const { InternetCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetHandleCloser>;

struct RequestState;

// The session for a new request: opened at the first one and kept until the program ends. Null
// when the program is ending, when the session cannot be opened, or when the system still holds as
// many given-up requests as the program allows, so that a service that stalls every request cannot
// make it pile up work. Called on the window thread only, like everything below.
HINTERNET sessionForNewRequest();

// Later requests are refused and the session closes. Requests the system still holds are already
// closed on the program's side; they end with the process.
void endAsyncRequests();

// One GET on the session: a connection of its own and its request handle, closed when it ends.
class AsyncRequest {
public:
    AsyncRequest(HINTERNET session, const Deadline& deadline);
    ~AsyncRequest();
    AsyncRequest(const AsyncRequest&) = delete;
    AsyncRequest& operator=(const AsyncRequest&) = delete;

    // Opens the connection to the host and the request for the path; no network work yet.
    bool open(const std::string& host, INTERNET_PORT port, const std::string& path, DWORD flags,
              const char* referrer);

    // For calls that do no network work (options, the answer's headers); null before open and
    // once the request has been given up, so that nothing is called on a handle being cancelled.
    HINTERNET handle() const;

    // Sends the request and waits for the head of the answer.
    bool send();

    // How many bytes of the body can be read at once, waiting for some to arrive: 0 at the body's
    // end, nothing when the read failed or the deadline passed.
    std::optional<DWORD> available();

    // Reads up to `wanted` bytes (no more than available() gave) and appends them to the body;
    // false when nothing was read.
    bool readInto(std::string& body, DWORD wanted);

    // The body has been read to its end.
    void bodyEnded() { bodyEnded_ = true; }

private:
    bool settle(BOOL returned);
    bool skipWhatHasArrived();
    void close();

    const Deadline& deadline_;
    const HINTERNET session_;
    std::shared_ptr<RequestState> state_;
    InternetHandle connection_;
    InternetHandle request_;
    bool givenUp_ = false;
    bool bodyEnded_ = false;
};

// What the status callback has seen since the program started; the tests read it.
struct StatusCounts {
    size_t held = 0;             // requests given up on or closed whose last handle the system still holds
    size_t lateCompletions = 0;  // calls that completed after their request was closed
    size_t strayCallbacks = 0;   // callbacks for a request that no longer had an open handle
};
StatusCounts statusCounts();

}  // namespace quote
