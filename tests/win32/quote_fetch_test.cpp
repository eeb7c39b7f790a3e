// Fetching a quote over WinINet, against the local quote service (tools/quote_service.py) acting
// as the HTTP proxy. tools/with-quote-service starts it and passes its port in QUOTE_SERVICE_PORT;
// without it these tests are skipped.
#include <gtest/gtest.h>
#include <windows.h>
#include <wininet.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/program_win32.h"
#include "quote/async_request_win32.h"
#include "quote/fetch_win32.h"
#include "tests/win32/support/quote_fetch_url.h"

namespace {

using quote::fetchQuoteText;
using Clock = std::chrono::steady_clock;

constexpr double kGenerousLimitSeconds = 5.0;
const std::string kRecordBody = "var hq_str_sh600000=\"Name,10.50,10.20,10.35,10.60\";\n";

std::string servicePort() {
    const char* port = std::getenv("QUOTE_SERVICE_PORT");
    return port ? port : "";
}

// Talks to the service directly over a socket, not through the code under test.
class ServiceControl {
public:
    ServiceControl() { WSAStartup(MAKEWORD(2, 2), &wsa_); }
    ~ServiceControl() { WSACleanup(); }

    // Replaces the service's script: a JSON list of steps, one per quote request.
    void useScript(const std::string& json) {
        ASSERT_EQ(exchange("POST", "/__script", json), "ok\n") << json;
    }

    // The head of the last quote request exactly as it arrived.
    std::string lastRequest() { return exchange("GET", "/__last_request", ""); }

    // How many requests reached the service, to whatever path.
    size_t requestCount() {
        const std::string log = exchange("GET", "/__requests", "");
        size_t count = 0;
        for (size_t at = log.find("\"request_line\""); at != std::string::npos;
             at = log.find("\"request_line\"", at + 1))
            ++count;
        return count;
    }

private:
    std::string exchange(const std::string& method, const std::string& path, const std::string& body) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* address = nullptr;
        if (getaddrinfo("127.0.0.1", servicePort().c_str(), &hints, &address) != 0) return "(no address)";
        const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        std::string reply;
        if (connect(s, address->ai_addr, static_cast<int>(address->ai_addrlen)) == 0) {
            const std::string request = method + " " + path +
                                        " HTTP/1.0\r\nContent-Length: " + std::to_string(body.size()) +
                                        "\r\n\r\n" + body;
            send(s, request.data(), static_cast<int>(request.size()), 0);
            char buffer[4096];
            for (int got; (got = recv(s, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, got);
        }
        closesocket(s);
        freeaddrinfo(address);
        const size_t headEnd = reply.find("\r\n\r\n");
        return headEnd == std::string::npos ? "(no reply)" : reply.substr(headEnd + 4);
    }

    WSADATA wsa_{};
};

// Waits, up to a limit, until what the status callback has seen meets the condition.
template <typename Condition>
quote::StatusCounts waitForStatusCounts(Condition condition, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    quote::StatusCounts counts = quote::statusCounts();
    while (!condition(counts) && Clock::now() < end) {
        Sleep(50);
        counts = quote::statusCounts();
    }
    return counts;
}

class FetchQuoteText : public ::testing::Test {
protected:
    void SetUp() override {
        if (servicePort().empty()) GTEST_SKIP() << "needs the local quote service (tools/with-quote-service)";
    }

    // The state a request shares with the system goes with its last handle, and not before.
    void TearDown() override {
        EXPECT_EQ(quote::statusCounts().strayCallbacks, 0u)
            << "a status callback came for a request whose handles had all closed";
    }

    // Fetches and reports how long the caller was blocked.
    std::string timedFetch(const std::string& code, double& seconds) {
        const auto start = Clock::now();
        std::string text = fetchQuoteText(code);
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        return text;
    }

    ServiceControl service_;
};

std::string requestLine(const std::string& head) {
    return head.substr(0, head.find("\r\n"));
}

// The header lines after the request line, sorted, so that their order does not matter.
std::vector<std::string> headerLines(const std::string& head) {
    std::vector<std::string> lines;
    for (size_t at = head.find("\r\n") + 2; at < head.size();) {
        const size_t end = head.find("\r\n", at);
        if (end == std::string::npos || end == at) break;
        lines.push_back(head.substr(at, end - at));
        at = end + 2;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Every entry of the system's URL cache that a quote request could have left.
std::vector<std::string> cachedQuoteUrls() {
    std::vector<std::string> urls;
    alignas(INTERNET_CACHE_ENTRY_INFOA) char buffer[8192];
    auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer);
    DWORD size = sizeof buffer;
    HANDLE search = FindFirstUrlCacheEntryA(nullptr, entry, &size);
    if (!search) return urls;
    do {
        const std::string url = entry->lpszSourceUrlName ? entry->lpszSourceUrlName : "";
        if (url.find("list=") != std::string::npos) urls.push_back(url);
        size = sizeof buffer;
    } while (FindNextUrlCacheEntryA(search, entry, &size));
    FindCloseUrlCache(search);
    return urls;
}

const std::vector<std::string> kExpectedHeaders = {
    "Accept: */*",
    "Host: hq.sinajs.cn",
    "Referer: https://finance.sina.com.cn/",
    "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)",
};

TEST_F(FetchQuoteText, SendsOneGetWithTheServiceHeadersAndReturnsTheBody) {
    // The Wine prefix is shared by every run, so clear what an earlier build may have left.
    for (const std::string& url : cachedQuoteUrls()) DeleteUrlCacheEntryA(url.c_str());
    ASSERT_EQ(cachedQuoteUrls(), std::vector<std::string>());
    service_.useScript(R"([{"record": "Name,10.50,10.20,10.35,10.60"}])");
    EXPECT_EQ(fetchQuoteText("sh600000"), kRecordBody);

    const std::string head = service_.lastRequest();
    std::cout << "request as received:\n" << head;
    EXPECT_EQ(requestLine(head), "GET http://hq.sinajs.cn:80/list=sh600000 HTTP/1.0");
    EXPECT_EQ(headerLines(head), kExpectedHeaders) << "no cache, cookie or connection headers of our own";
    EXPECT_EQ(cachedQuoteUrls(), std::vector<std::string>()) << "nothing is written to the URL cache";
}

TEST_F(FetchQuoteText, SendsTheCodeAsTypedUpToTheFirstHashOrLineBreak) {
    struct Case {
        std::string code;
        std::string expectedPath;
    } cases[] = {
        {"sh600000#x#y", "/list=sh600000"},
        {"#sh600000", "/list="},
        {"", "/list="},
        {"sh%41?a=b&c", "/list=sh%41?a=b&c"},
        {"sh\"<>{}|^`", "/list=sh\"<>{}|^`"},
        {"sh\xC6\xD6", "/list=sh\xC6\xD6"},  // GBK bytes go out as they are
        {"sh600000\r\nX-Injected: 1", "/list=sh600000"},
        {"sh600000\nX-Injected: 1", "/list=sh600000"},  // a line feed alone ends the line as well
        // WinINet itself escapes a blank, which would otherwise end the path early.
        {"sh 600000", "/list=sh%20600000"},
    };
    service_.useScript(R"([{"record": "Name,10.50,10.20,10.35,10.60"}])");
    for (const auto& c : cases) {
        fetchQuoteText(c.code);
        const std::string head = service_.lastRequest();
        EXPECT_EQ(requestLine(head), "GET http://hq.sinajs.cn:80" + c.expectedPath + " HTTP/1.0")
            << "code: " << c.code;
        EXPECT_EQ(headerLines(head), kExpectedHeaders) << "code: " << c.code;
    }
}

TEST_F(FetchQuoteText, ReturnsWhateverBodyTheFinalAnswerHas) {
    struct Case {
        const char* name;
        std::string script;
        std::string expected;
    } cases[] = {
        {"error page", R"([{"status": 403, "body": "<html>403 Forbidden</html>"}])",
         "<html>403 Forbidden</html>"},
        {"server error", R"([{"status": 500, "body": "oops"}])", "oops"},
        {"NUL in the body", R"([{"body_latin1": "var hq_str_sh600000=\"a,b\u0000,c,d\";\n"}])",
         "var hq_str_sh600000=\"a,b"},
        {"bytes that are not GBK", R"([{"body_hex": "22ff222c3b"}])", "\"\xff\",;"},
        {"body cut short", R"([{"body": "var hq_str_sh600000=\"a,", "content_length": 1000}])",
         "var hq_str_sh600000=\"a,"},
        {"no length, read to the end",
         R"([{"record": "Name,10.50,10.20,10.35,10.60", "content_length": false}])", kRecordBody},
        {"empty body", R"([{"body": ""}])", ""},
        {"redirect without a place to go", R"([{"status": 302, "body": "moved"}])", "moved"},
        // The declared body ends inside the price; what follows it must not complete the record.
        {"bytes past the declared length",
         R"([{"record": "Name,10.50,10.20,10.35,10.60", "content_length": 40}])", kRecordBody.substr(0, 40)},
        {"declared length not a number",
         R"([{"record": "Name,10.50,10.20,10.35,10.60", "content_length": false,
              "headers": {"Content-Length": "12x"}}])",
         ""},
        // 2^64 + 40: a count that wrapped around would cut the record after 40 bytes.
        {"declared length past what 64 bits hold",
         R"([{"record": "Name,10.50,10.20,10.35,10.60", "content_length": false,
              "headers": {"Content-Length": "18446744073709551656"}}])",
         kRecordBody},
    };
    for (const auto& c : cases) {
        service_.useScript(c.script);
        EXPECT_EQ(fetchQuoteText("sh600000"), c.expected) << c.name;
    }
}

// Redirects to /hop1/list=sh600000 ... /hopN/list=sh600000, then the quote.
std::string redirectChain(int hops) {
    std::string script = "[";
    for (int hop = 1; hop <= hops; ++hop)
        script += R"({"redirect": "/hop)" + std::to_string(hop) + R"(/list=sh600000"}, )";
    return script + R"({"record": "Name,10.50,10.20,10.35,10.60"}])";
}

TEST_F(FetchQuoteText, FollowsRedirectsWithTheSameRequest) {
    struct Case {
        const char* name;
        std::string script;
        std::string expectedLine;
        std::string expectedHost;
    } cases[] = {
        {"302 to a path",
         R"([{"redirect": "/moved/list=sh600000"}, {"record": "Name,10.50,10.20,10.35,10.60"}])",
         "GET http://hq.sinajs.cn:80/moved/list=sh600000 HTTP/1.0", "Host: hq.sinajs.cn"},
        {"301 then 307 to other hosts",
         R"([{"redirect": "http://quotes.example:8080/a/list=sh600000#top", "status": 301},
             {"redirect": "http://hq.example/b?list=sh600000", "status": 307},
             {"record": "Name,10.50,10.20,10.35,10.60"}])",
         "GET http://hq.example:80/b?list=sh600000 HTTP/1.0", "Host: hq.example"},
        {"no scheme",
         R"([{"redirect": "//hq.example/c/list=sh600000"}, {"record": "Name,10.50,10.20,10.35,10.60"}])",
         "GET http://hq.example:80/c/list=sh600000 HTTP/1.0", "Host: hq.example"},
        {"dot segments and a host in capitals",
         R"([{"redirect": "HTTP://HQ.Example/x/../moved/./list=sh600000"}, {"record": "Name,10.50,10.20,10.35,10.60"}])",
         "GET http://hq.example:80/moved/list=sh600000 HTTP/1.0", "Host: hq.example"},
        {"303 relative to the path", R"([{"redirect": "again/list=sh600000", "status": 303},
             {"record": "Name,10.50,10.20,10.35,10.60"}])",
         "GET http://hq.sinajs.cn:80/again/list=sh600000 HTTP/1.0", "Host: hq.sinajs.cn"},
        {"308 to another host",
         R"([{"redirect": "http://hq.example/permanent/list=sh600000", "status": 308},
             {"record": "Name,10.50,10.20,10.35,10.60"}])",
         "GET http://hq.example:80/permanent/list=sh600000 HTTP/1.0", "Host: hq.example"},
        {"a fragment",
         R"([{"redirect": "/moved/list=sh600000#top"}, {"record": "Name,10.50,10.20,10.35,10.60"}])",
         "GET http://hq.sinajs.cn:80/moved/list=sh600000 HTTP/1.0", "Host: hq.sinajs.cn"},
        {"ten in a row, the most followed", redirectChain(10),
         "GET http://hq.sinajs.cn:80/hop10/list=sh600000 HTTP/1.0", "Host: hq.sinajs.cn"},
    };
    for (const auto& c : cases) {
        service_.useScript(c.script);
        EXPECT_EQ(fetchQuoteText("sh600000"), kRecordBody) << c.name;
        const std::string head = service_.lastRequest();
        EXPECT_EQ(requestLine(head), c.expectedLine) << c.name;
        std::vector<std::string> expectedHeaders = kExpectedHeaders;
        expectedHeaders[1] = c.expectedHost;
        std::sort(expectedHeaders.begin(), expectedHeaders.end());
        EXPECT_EQ(headerLines(head), expectedHeaders) << c.name;
    }
}

// A Location that cannot be read whole, or that does not combine into the place it names, ends the
// request: the service's second step is a good quote that only a request gone astray would get.
TEST_F(FetchQuoteText, EndsARedirectWhosePlaceIsUncertainWithoutARequestElsewhere) {
    const std::string path = "/list=sh600000";
    struct Case {
        const char* name;
        std::string location;
    } cases[] = {
        {"8 KB absolute path", "/" + std::string(8000, 'a') + path},
        {"3 KB absolute path", "/" + std::string(3000, 'a') + path},
        {"3 KB relative path", std::string(3000, 'a') + path},
        {"3 KB URL", "http://hq.sinajs.cn/" + std::string(3000, 'a') + path},
    };
    for (const auto& c : cases) {
        service_.useScript(R"([{"redirect": ")" + c.location +
                           R"("}, {"record": "Name,10.50,10.20,10.35,10.60"}])");
        const size_t before = service_.requestCount();
        EXPECT_EQ(fetchQuoteText("sh600000"), "") << c.name;
        EXPECT_EQ(service_.requestCount(), before + 1) << c.name << ": only the first request went out";
    }
}

// Wine's WinINet ended the whole process when a request through a proxy was redirected to https.
// The redirect goes to a port that accepts and sends garbage, as it was found.
TEST_F(FetchQuoteText, SurvivesARedirectToHttpsThroughTheProxy) {
    service_.useScript(R"([{"redirect": "https://127.0.0.1:{garbage_port}/list=sh600000"},
                           {"record": "Name,10.50,10.20,10.35,10.60"}])");
    double seconds = 0;
    EXPECT_EQ(timedFetch("sh600000", seconds), "");
    EXPECT_LT(seconds, kGenerousLimitSeconds);
    EXPECT_EQ(fetchQuoteText("sh600000"), kRecordBody) << "the next request gets the good quote";
}

TEST_F(FetchQuoteText, GivesUpOnARedirectLoop) {
    service_.useScript(R"([{"redirect": "/list=sh600000"}])");
    const size_t before = service_.requestCount();
    double seconds = 0;
    EXPECT_EQ(timedFetch("sh600000", seconds), "");
    std::cout << "redirect loop: blocked for " << seconds << " s\n";
    EXPECT_LT(seconds, kGenerousLimitSeconds);
    EXPECT_EQ(service_.requestCount(), before + 11) << "the first request and ten redirects, no more";
}

TEST_F(FetchQuoteText, KeepsAtMost64KiBOfABody) {
    service_.useScript(R"([{"record": "Name,10.50,10.20,10.35,10.60", "pad_to": 200000}])");
    const std::string text = fetchQuoteText("sh600000");
    EXPECT_EQ(text.size(), 64u * 1024);
    EXPECT_EQ(text.substr(0, kRecordBody.size()), kRecordBody);
}

// Each fault is served once and followed by a good quote, which the very next request must get,
// however long the system keeps the faulty request's thread busy (Wine finishes a dripping status
// line before it lets go, and reads the rest of a long body when its handles close).
TEST_F(FetchQuoteText, GivesUpOnAServiceThatDoesNotAnswerInTimeAndTheNextRequestGetsThrough) {
    struct Case {
        const char* name;
        std::string fault;
    } cases[] = {
        {"dropped without an answer", R"({"drop": true})"},
        {"stalled before answering", R"({"stall": 20})"},
        {"stalled after the headers", R"({"record": "Name,10.50,10.20,10.35,10.60", "drip": 20})"},
        {"status line dripped every 200 ms",
         R"({"record": "Name,10.50,10.20,10.35,10.60", "drip_head": 0.2})"},
        {"a body of 1 GiB", R"({"body": "", "pad_to": 1073741824})"},
    };
    for (const auto& c : cases) {
        service_.useScript("[" + c.fault + R"(, {"record": "Name,10.50,10.20,10.35,10.60"}])");
        double seconds = 0;
        const std::string text = timedFetch("sh600000", seconds);
        std::cout << c.name << ": blocked for " << seconds << " s, " << text.size() << " bytes\n";
        EXPECT_NE(text, kRecordBody) << c.name;
        EXPECT_LT(seconds, kGenerousLimitSeconds) << c.name;
        EXPECT_EQ(timedFetch("sh600000", seconds), kRecordBody) << c.name << ": the next request";
        EXPECT_LT(seconds, kGenerousLimitSeconds) << c.name << ": the next request";
    }
}

TEST_F(FetchQuoteText, StopsReadingADrippingBodyAtTheDeadline) {
    service_.useScript(
        R"([{"record": "Name,10.50,10.20,10.35,10.60", "drip": 0.1, "content_length": false}])");
    double seconds = 0;
    const std::string text = timedFetch("sh600000", seconds);
    std::cout << "dripping body: blocked for " << seconds << " s, kept " << text.size() << " bytes\n";
    EXPECT_LT(seconds, kGenerousLimitSeconds);
    EXPECT_LT(text.size(), kRecordBody.size());
    EXPECT_EQ(text, kRecordBody.substr(0, text.size())) << "the bytes that arrived are kept";
}

// Run on its own without a proxy, so that the program connects and looks names up itself: a
// redirect to a port that never finishes the TLS handshake, which Wine neither bounds by the receive
// timeout nor gives up on at once, and to a name whose lookup never ends (the process preloads
// tests/win32/support/name_lookup_never_ends.c), which nothing bounds at all.
TEST(FetchUrlTextWithoutAProxy, GivesUpOnAConnectionThatIsNeverMadeAndTheNextRequestGetsThrough) {
    if (servicePort().empty() || std::getenv("http_proxy")) GTEST_SKIP() << "needs the service and no proxy";
    struct Case {
        const char* name;
        std::string redirect;
    } cases[] = {
        {"TLS handshake that never ends", "https://127.0.0.1:{silent_port}/list=sh600000"},
        {"name lookup that never ends", "http://hq.lookup-never-ends.test/list=sh600000"},
    };
    ServiceControl service;
    const std::string url = "http://127.0.0.1:" + servicePort() + "/list=sh600000";
    for (const auto& c : cases) {
        service.useScript(R"([{"redirect": ")" + c.redirect + R"("}, {"record": "Name,10.50,10.20,10.35,10.60"}])");
        for (const std::string attempt : {"the redirect", "the next request"}) {
            const auto start = Clock::now();
            const std::string text = quote::fetchUrlText(url);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            std::cout << c.name << ", " << attempt << ": blocked for " << seconds << " s\n";
            EXPECT_EQ(text, attempt == "the next request" ? kRecordBody : "") << c.name << ", " << attempt;
            EXPECT_LT(seconds, kGenerousLimitSeconds) << c.name << ", " << attempt;
            if (attempt == "the redirect") {
                EXPECT_GT(seconds, 1.0) << c.name << ": the fault held the request";
            }
        }
    }
}

// Run on its own: the program's end hook waits for nothing, though the system still holds a request
// given up on, and later requests fail at once.
TEST(FetchQuoteTextAtTheEnd, CancelsWhatIsUnderWayAndRefusesNewRequests) {
    if (servicePort().empty()) GTEST_SKIP() << "needs the local quote service (tools/with-quote-service)";
    ServiceControl service;
    service.useScript(R"([{"record": "Name,10.50,10.20,10.35,10.60", "drip_head": 0.2}])");
    EXPECT_EQ(fetchQuoteText("sh600000"), "");
    const auto start = Clock::now();
    quote::installQuoteFetchEndHook();
    platform::program::runEndHooks();
    const size_t before = service.requestCount();
    service.useScript(R"([{"record": "Name,10.50,10.20,10.35,10.60"}])");
    EXPECT_EQ(fetchQuoteText("sh600000"), "");
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::cout << "end and one more request: " << seconds << " s\n";
    EXPECT_LT(seconds, 2.0)
        << "the end does not wait for the held request, and the one after it fails at once";
    EXPECT_EQ(service.requestCount(), before) << "no request goes out after the end";
}

// Run on its own, as the requests it leaves held stay held for half a minute: under Wine a request
// whose status line drips keeps one of the system's threads reading it after it was given up.
// Three more requests run beside the first one, and after those four, a request fails at once
// rather than add to them.
TEST(FetchQuoteTextBesideHeldRequests, RunsAFewAndRefusesTheRestAtOnce) {
    if (servicePort().empty()) GTEST_SKIP() << "needs the local quote service (tools/with-quote-service)";
    ServiceControl service;
    service.useScript(R"([{"record": "Name,10.50,10.20,10.35,10.60", "drip_head": 0.2}])");
    for (int held = 0; held < 4; ++held) {
        const size_t before = service.requestCount();
        EXPECT_EQ(fetchQuoteText("sh600000"), "") << held << " held";
        EXPECT_EQ(service.requestCount(), before + 1) << held << " held: the request went out";
    }
    const size_t before = service.requestCount();
    const auto start = Clock::now();
    EXPECT_EQ(fetchQuoteText("sh600000"), "");
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::cout << "with four requests held: refused in " << seconds << " s\n";
    EXPECT_LT(seconds, 1.0) << "refused without waiting";
    EXPECT_EQ(service.requestCount(), before) << "no fifth request went out";
    EXPECT_EQ(quote::statusCounts().held, 4u);
}

// Run on their own, in this order, so that no request held by another test is counted.
class FetchQuoteTextLettingGo : public ::testing::Test {
protected:
    void SetUp() override {
        if (servicePort().empty()) GTEST_SKIP() << "needs the local quote service (tools/with-quote-service)";
    }

    ServiceControl service_;
};

// The read under way at the deadline is given up; the system completes it later, writing the
// count of the byte that arrived into the request's own state, which must still be there, and
// frees nothing before the request's last handle has closed.
TEST_F(FetchQuoteTextLettingGo, AReadGivenUpCompletesLateAndItsRequestGoesWithItsLastHandle) {
    service_.useScript(R"([{"record": "Name,10.50,10.20,10.35,10.60", "drip": 0.5},
                           {"record": "Name,10.50,10.20,10.35,10.60"}])");
    const quote::StatusCounts before = quote::statusCounts();
    EXPECT_NE(fetchQuoteText("sh600000"), kRecordBody);
    const quote::StatusCounts after = waitForStatusCounts(
        [&](const quote::StatusCounts& now) {
            return now.held <= before.held && now.lateCompletions > before.lateCompletions;
        },
        15);
    std::cout << "after the given-up read: " << after.lateCompletions - before.lateCompletions
              << " late completion(s), " << after.held << " held\n";
    EXPECT_EQ(after.held, before.held) << "the request's state went once the system let it go";
    EXPECT_GT(after.lateCompletions, before.lateCompletions) << "the read completed after it was given up";
    EXPECT_EQ(after.strayCallbacks, 0u) << "no callback came after the request's last handle closed";
    EXPECT_EQ(fetchQuoteText("sh600000"), kRecordBody) << "the next request";
}

// The redirect's own body goes on for 1 GiB; the program follows the redirect at once. Under Wine
// the system reads the rest of that body before the redirect's handles close, which must not be
// on the caller's time.
TEST_F(FetchQuoteTextLettingGo, FollowsARedirectWhoseBodyGoesOnFor1GiBAtOnce) {
    service_.useScript(R"([{"redirect": "/moved/list=sh600000", "pad_to": 1073741824},
                           {"record": "Name,10.50,10.20,10.35,10.60"}])");
    const auto start = Clock::now();
    EXPECT_EQ(fetchQuoteText("sh600000"), kRecordBody);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::cout << "redirect with a body of 1 GiB: followed in " << seconds << " s\n";
    EXPECT_LT(seconds, kGenerousLimitSeconds);
    EXPECT_EQ(requestLine(service_.lastRequest()), "GET http://hq.sinajs.cn:80/moved/list=sh600000 HTTP/1.0");
}

// Run on their own, with http_proxy naming a port that refuses connections or a listener that
// never accepts them (tools/quote_service.py --unresponsive), and QUOTE_PROXY_IS_DEAD set.
TEST(FetchQuoteTextFromADeadProxy, GivesAnEmptyTextWithinTheLimit) {
    if (!std::getenv("QUOTE_PROXY_IS_DEAD")) GTEST_SKIP() << "needs a proxy that does not answer";
    // The second request finds the first one still hanging, if it does.
    for (const char* attempt : {"first request", "second request"}) {
        const auto start = Clock::now();
        EXPECT_EQ(fetchQuoteText("sh600000"), "") << attempt;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::cout << attempt << ": blocked for " << seconds << " s\n";
        EXPECT_LT(seconds, kGenerousLimitSeconds) << attempt;
    }
}

}  // namespace
