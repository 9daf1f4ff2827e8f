#include "kestrix/build_settings.hpp"
#include "kestrix/faculty_website.hpp"
#include "network/http_client.hpp"

#include "loopback_server.hpp"
#include "support/expect_error.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace vm = vorel::mediator;
using kestrix::detail::download_file_impl;
using kestrix::detail::http_client;
using kestrix::test::loopback_server;
using kestrix::test::refusing_port;
using kestrix::test::server_connection;
using namespace std::chrono_literals;

namespace {

// Expected reason for every time-out caused by silence, whether the client is connecting, waiting
// for the status line or reading the body.
constexpr auto timeout_text = "The socket was closed due to a timeout";

// Expected message of each download error: the prefix followed by the exact URL that was
// requested.
std::string failure(const std::string& url) { return "Unable to download file " + url; }

// A client that gives up after one second of silence and accepts at most
// 1000 bytes, so that time-outs and the size limit can be tested quickly.
http_client::options small_limits() { return {1000ms, 1000, 10000ms}; }

// Accepts, reads the request, and says nothing for ten seconds: far longer
// than the tests' time-out, yet a client without any time-out still gets an
// answer (the connection closing) and the test fails instead of hanging.
void stay_silent(server_connection& connection) { connection.pause(10s); }

// Builds a whole chunked response: each chunk is written as its size in lower-case hex, CRLF, the
// bytes and CRLF, and a zero-size chunk ends the body. For example, "second " (7 bytes) becomes
// "7\r\nsecond \r\n".
std::string chunked(const std::vector<std::string>& chunks) {
    std::string out = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    for (const auto& chunk : chunks) {
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        out += size + chunk + "\r\n";
    }
    return out + "0\r\n\r\n";
}

// Checks both directions: the body that is returned, and the request line and Host header the
// client sent.
TEST(DownloadFile, ReturnsTheBodyOfAContentLengthResponse) {
    loopback_server server(loopback_server::reply(loopback_server::response("HTTP/1.1 200 OK", "CHM247H1 data\n")));
    EXPECT_EQ(download_file_impl(server.url("/data/update2.dat")), "CHM247H1 data\n");
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string request = server.requests()[0];
    // An rfind at position 0 returns 0 only when the request starts with this line, so it works as
    // a starts-with test.
    EXPECT_EQ(request.rfind("GET /data/update2.dat HTTP/1.1\r\n", 0), 0u) << request;
    // The Host header has to carry the port as well, because the loopback server listens on a port
    // the system chose.
    EXPECT_NE(request.find("Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"), std::string::npos)
        << request;
}

TEST(DownloadFile, JoinsAChunkedBody) {
    loopback_server server(loopback_server::reply(chunked({"first line\n", "second ", "line\n"})));
    EXPECT_EQ(download_file_impl(server.url("/c.txt")), "first line\nsecond line\n");
}

// With neither Content-Length nor chunked encoding, the body is whatever arrives before the server
// closes the connection.
TEST(DownloadFile, ReadsABodyThatEndsWithTheConnection) {
    loopback_server server(loopback_server::reply("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nuntil the end"));
    EXPECT_EQ(download_file_impl(server.url("/")), "until the end");
}

TEST(DownloadFile, ReturnsCarriageReturnsAndBinaryBytesUnchanged) {
    const std::string text = "line one\r\nline two\r\n\r\nlone \r cr\n";
    // The length 9 is given explicitly because the literal contains NUL bytes, which would cut a
    // C-string constructor short after zero characters.
    const std::string binary("\0\x01\xFF\r\n\0end", 9);
    {
        loopback_server server(loopback_server::reply(loopback_server::response("HTTP/1.1 200 OK", text)));
        EXPECT_EQ(download_file_impl(server.url("/courses_eng.txt")), text);
    }
    {
        // The chunk edges fall between a CR and its LF, so line endings must not be treated
        // specially at chunk boundaries when the chunks are joined.
        loopback_server server(loopback_server::reply(chunked({"line one\r", "\nline two\r\n", "\r\nlone \r cr\n"})));
        EXPECT_EQ(download_file_impl(server.url("/courses_eng.txt")), text);
    }
    {
        loopback_server server(loopback_server::reply(loopback_server::response("HTTP/1.1 200 OK", binary)));
        EXPECT_EQ(download_file_impl(server.url("/update1.dat")), binary);
    }
}

TEST(DownloadFile, AcceptsEverySuccessStatus) {
    // Any 2xx status counts as success, and a 204 with no body gives an empty string rather than
    // an error.
    loopback_server server(loopback_server::reply("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n"));
    EXPECT_EQ(download_file_impl(server.url("/")), "");
}

struct status_case {
    const char* name;
    // Prints the case by its name, so a failing parameterised test reports "not_found" and not a
    // byte dump of the struct.
    friend void PrintTo(const status_case& c, std::ostream* out) { *out << c.name; }
    std::string status_line;
    std::string reason;
};

class DownloadFileStatus : public testing::TestWithParam<status_case> {};

// An error page is not data: whatever its body, the download fails.
TEST_P(DownloadFileStatus, IsAFailedDownloadNamingTheStatus) {
    loopback_server server(loopback_server::reply(
        loopback_server::response(GetParam().status_line, "<html><body>error page</body></html>")));
    const std::string url = server.url("/update2.dat");
    EXPECT_ERROR_T(download_file_impl(url), vm::network_error_t, failure(url), GetParam().reason,
                   "download_file_impl");
}

// The last case shows that a status code unknown to the client is reported by number only, without
// the server's reason phrase "Whatever". A 3xx status is treated as a failure too, not followed.
INSTANTIATE_TEST_SUITE_P(
    Statuses, DownloadFileStatus,
    testing::Values(status_case{"not_found", "HTTP/1.1 404 Not Found", "The server answered with HTTP status 404 Not Found"},
                    status_case{"server_error", "HTTP/1.1 500 Internal Server Error",
                                "The server answered with HTTP status 500 Internal Server Error"},
                    status_case{"redirect", "HTTP/1.1 301 Moved Permanently",
                                "The server answered with HTTP status 301 Moved Permanently"},
                    status_case{"unknown_status", "HTTP/1.1 555 Whatever", "The server answered with HTTP status 555"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DownloadFile, RefusedConnectionIsANetworkError) {
    // The port is one on which connections are refused, so the error reason is the system's
    // "Connection refused".
    refusing_port port;
    const std::string url = "http://127.0.0.1:" + std::to_string(port.port()) + "/update2.dat";
    EXPECT_ERROR_T(download_file_impl(url), vm::network_error_t, failure(url), "Connection refused",
                   "download_file_impl");
}

// The text the resolver gives depends on the platform, so only the message and source are checked
// exactly, and the reason just has to be non-empty.
TEST(DownloadFile, UnknownHostIsANetworkError) {
    const std::string url = "http://no-such-host.invalid/update2.dat";
    try {
        download_file_impl(url);
        ADD_FAILURE() << "expected a failure";
    } catch (const vm::network_error_t& e) {
        EXPECT_EQ(e.message(), failure(url));
        EXPECT_EQ(e.source(), "download_file_impl");
        EXPECT_FALSE(e.reason().empty());
    }
}

// The connection is never accepted, so the one-second time-out has to cover the connect phase too.
// The 5-second bound shows that it, not a much longer wait, ended the attempt.
TEST(DownloadFile, ConnectionThatIsNeverAcceptedTimesOut) {
    kestrix::test::full_port port;
    const http_client client(small_limits());
    const std::string url = "http://127.0.0.1:" + std::to_string(port.port()) + "/update2.dat";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_ERROR_T(client.get(url), vm::network_error_t, failure(url), timeout_text, "download_file_impl");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(DownloadFile, SilentServerTimesOut) {
    loopback_server server(stay_silent);
    const http_client client(small_limits());
    const std::string url = server.url("/update2.dat");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_ERROR_T(client.get(url), vm::network_error_t, failure(url), timeout_text, "download_file_impl");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// The server announces 100 bytes, sends 14 and then goes silent, so the silence time-out applies
// while the body is being read, not only before the headers.
TEST(DownloadFile, ServerFallingSilentInTheBodyTimesOut) {
    loopback_server server([](server_connection& connection) {
        connection.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nthe first part");
        connection.pause(10s);
    });
    const http_client client(small_limits());
    const std::string url = server.url("/courses_artsci.txt");
    EXPECT_ERROR_T(client.get(url), vm::network_error_t, failure(url), timeout_text, "download_file_impl");
}

TEST(DownloadFile, SlowButSteadyServerIsServed) {
    // Two seconds in all with a one-second time-out: the limit is on silence,
    // not on the whole transfer.
    loopback_server server([](server_connection& connection) {
        // Each of the five 400 ms gaps is shorter than the 1000 ms time-out, although together
        // they take longer than the time-out.
        connection.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
        for (int i = 0; i < 5; ++i) {
            connection.pause(400ms);
            connection.send("2\r\nab\r\n");
        }
        connection.send("0\r\n\r\n");
    });
    const http_client client(small_limits());
    EXPECT_EQ(client.get(server.url("/slow")), "ababababab");
}

// A byte every 100 ms, each well within the time-out, for a body that
// would take a minute and a half.
void trickle(server_connection& connection) {
    connection.send("HTTP/1.1 200 OK\r\nContent-Length: 900\r\nConnection: close\r\n\r\n");
    // Stops as soon as a send or a pause reports failure, so the handler ends soon after the
    // client gives up instead of trickling for 90 seconds.
    for (int i = 0; i < 900; ++i)
        if (!connection.send("x") || !connection.pause(100ms))
            return;
}

TEST(DownloadFile, ATricklingServerMeetsTheDeadline) {
    loopback_server server(trickle);
    // The deadline of 700 ms is on the whole transfer. A trickle of 900 bytes at 100 ms each would
    // need 90 s, yet no single silence reaches the 1000 ms time-out.
    const http_client client({1000ms, 1000, 700ms});
    const std::string url = server.url("/courses_eng.txt");
    EXPECT_ERROR_T(client.get(url), vm::network_error_t, failure(url), "The download did not finish within 700 milliseconds",
                   "download_file_impl");
    // Reuses the same client after the deadline failure, to show that one failed transfer leaves
    // it able to serve the next request.
    loopback_server quick(loopback_server::reply(loopback_server::response("HTTP/1.1 200 OK", "next")));
    EXPECT_EQ(client.get(quick.url("/")), "next");
}

// The tick runs repeatedly while the client waits on the trickling server. Its own exception
// propagates unchanged and is not wrapped as a network_error_t.
TEST(DownloadFile, TheTickIsCalledWhileWaitingAndItsExceptionStopsTheDownload) {
    loopback_server server(trickle);
    const http_client client(small_limits());
    int ticks = 0;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(client.get(server.url("/courses_eng.txt"),
                            [&] {
                                if (++ticks == 10)
                                    throw vm::gracefully_stop_exception();
                            }),
                 vm::gracefully_stop_exception);
    EXPECT_EQ(ticks, 10);
    // Ten waits of at most download_tick_interval each, not the trickle's minute.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);

    // The tick installed for the thread reaches download_file_impl, deep
    // inside an update, and goes away with its scope.
    bool stopped = false;
    {
        // Installs a tick that throws on its first call for the current thread, so
        // download_file_impl stops without any tick being passed to it directly.
        const kestrix::detail::scoped_download_tick stop([] { throw vm::gracefully_stop_exception(); });
        try {
            download_file_impl(server.url("/courses_artsci.txt"));
        } catch (const vm::gracefully_stop_exception&) {
            stopped = true;
        }
    }
    EXPECT_TRUE(stopped);
    // Once the scope has ended, the installed tick is gone, and a plain download on the same
    // thread completes normally.
    loopback_server quick(loopback_server::reply(loopback_server::response("HTTP/1.1 200 OK", "no tick now")));
    EXPECT_EQ(download_file_impl(quick.url("/")), "no tick now");
}

TEST(DownloadFile, TruncatedBodyIsANetworkError) {
    // Ten of the announced 100 bytes arrive before the connection closes, so the client must
    // report "partial message" rather than return the short body.
    loopback_server server(
        loopback_server::reply("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly ten b"));
    const std::string url = server.url("/courses_eng.txt");
    EXPECT_ERROR_T(download_file_impl(url), vm::network_error_t, failure(url), "partial message",
                   "download_file_impl");
}

// The limit is inclusive: a body of exactly max_body_bytes (1000) is accepted, and the next test
// shows that 1001 bytes is refused.
TEST(DownloadFile, BodyAtTheLimitIsAccepted) {
    const std::string body(1000, 'x');
    loopback_server server(loopback_server::reply(loopback_server::response("HTTP/1.1 200 OK", body)));
    const http_client client(small_limits());
    EXPECT_EQ(client.get(server.url("/")), body);
}

TEST(DownloadFile, BodyOverTheLimitIsRefused) {
    loopback_server server(loopback_server::reply(loopback_server::response("HTTP/1.1 200 OK", std::string(1001, 'x'))));
    const http_client client(small_limits());
    const std::string url = server.url("/big");
    EXPECT_ERROR_T(client.get(url), vm::network_error_t, failure(url), "The response is larger than 1000 bytes",
                   "download_file_impl");
}

TEST(DownloadFile, ChunkedBodyOverTheLimitIsRefused) {
    // No single chunk exceeds the limit (600 each), but their sum, 1200, does. The check therefore
    // counts the joined body and not each chunk alone.
    loopback_server server(loopback_server::reply(chunked({std::string(600, 'a'), std::string(600, 'b')})));
    const http_client client(small_limits());
    const std::string url = server.url("/big");
    EXPECT_ERROR_T(client.get(url), vm::network_error_t, failure(url), "The response is larger than 1000 bytes",
                   "download_file_impl");
}

TEST(DownloadFile, DefaultLimitIsTheBuildSetting) {
    // The announced length alone is refused: no need to send 64 MiB.
    const auto limit = kestrix::detail::build_settings::http_max_bytes();
    // The announced Content-Length is limit + 1 while only a short body follows, so the refusal
    // comes from the header alone.
    loopback_server server(loopback_server::reply("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(limit + 1) +
                                                  "\r\nConnection: close\r\n\r\nstart of a huge body"));
    const std::string url = server.url("/huge");
    EXPECT_ERROR_T(download_file_impl(url), vm::network_error_t, failure(url),
                   "The response is larger than " + std::to_string(limit) + " bytes", "download_file_impl");
}

TEST(DownloadFile, DefaultOptionsAreTheBuildSettings) {
    const auto options = http_client::default_options();
    EXPECT_EQ(options.timeout, kestrix::detail::build_settings::http_timeout());
    EXPECT_EQ(options.max_body_bytes, kestrix::detail::build_settings::http_max_bytes());
    EXPECT_EQ(options.deadline, kestrix::detail::build_settings::http_deadline());
    // The shared default client has to be built with the same time-out and size limit that
    // default_options reports.
    EXPECT_EQ(kestrix::detail::default_http_client().settings().timeout, options.timeout);
    EXPECT_EQ(kestrix::detail::default_http_client().settings().max_body_bytes, options.max_body_bytes);
}

// One malformed or unsupported address, named for test output in the same way as status_case.
struct address_case {
    const char* name;
    friend void PrintTo(const address_case& c, std::ostream* out) { *out << c.name; }
    std::string url;
};

class DownloadFileAddress : public testing::TestWithParam<address_case> {};

TEST_P(DownloadFileAddress, OnlyPlainHttpIsAccepted) {
    const std::string& url = GetParam().url;
    EXPECT_ERROR_T(download_file_impl(url), vm::network_error_t, failure(url),
                   "Only plain http addresses of the form http://host[:port]/path are supported",
                   "download_file_impl");
}

// These cases fix the accepted form: scheme http only, no user info, port from 1 to 65535 written
// as digits, no blank, control byte, fragment, bracketed IPv6 host or non-ASCII byte. The
// line-break case keeps a header from being injected into the request.
INSTANTIATE_TEST_SUITE_P(
    Addresses, DownloadFileAddress,
    testing::Values(address_case{"empty", ""}, address_case{"https", "https://127.0.0.1/update2.dat"},
                    address_case{"ftp", "ftp://127.0.0.1/update2.dat"}, address_case{"no_scheme", "127.0.0.1/update2.dat"},
                    address_case{"file", "file:///etc/passwd"}, address_case{"scheme_only", "http://"},
                    address_case{"no_host", "http:///update2.dat"}, address_case{"user_info", "http://user@127.0.0.1/x"},
                    address_case{"port_zero", "http://127.0.0.1:0/x"}, address_case{"port_too_big", "http://127.0.0.1:65536/x"},
                    address_case{"empty_port", "http://127.0.0.1:/x"}, address_case{"port_letters", "http://127.0.0.1:8o/x"},
                    address_case{"blank_in_path", "http://127.0.0.1/a b.txt"},
                    address_case{"line_break_in_path", "http://127.0.0.1/a\r\nX-Injected: 1"},
                    address_case{"fragment", "http://127.0.0.1/index.html#faq"},
                    address_case{"ipv6_literal", "http://[::1]/x"}, address_case{"non_ascii", "http://127.0.0.1/caf\xC3\xA9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DownloadFile, SchemeAndMissingPathAreTolerated) {
    loopback_server server(loopback_server::reply(loopback_server::response("HTTP/1.1 200 OK", "root")));
    // The scheme is matched without regard to case, and a URL with no path is sent as a request
    // for "/".
    EXPECT_EQ(download_file_impl("HTTP://127.0.0.1:" + std::to_string(server.port())), "root");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].rfind("GET / HTTP/1.1\r\n", 0), 0u);
}

TEST(DownloadFile, SeveralThreadsShareOneClient) {
    // Answers each connection with a body naming the requested path. substr(4, ...) skips "GET "
    // and stops at the next blank, so "GET /file3 HTTP/1.1" yields "/file3".
    loopback_server server([](server_connection& connection) {
        const std::string& request = connection.request();
        const std::string path = request.substr(4, request.find(' ', 4) - 4);
        connection.send(loopback_server::response("HTTP/1.1 200 OK", "body of " + path));
    });
    std::vector<std::future<std::string>> results;
    for (int i = 0; i < 8; ++i)
        results.push_back(std::async(std::launch::async, [&server, i] {
            return download_file_impl(server.url("/file" + std::to_string(i)));
        }));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(results[static_cast<std::size_t>(i)].get(), "body of /file" + std::to_string(i));
}

TEST(DownloadFile, ClientShutsDownCleanlyAfterATimeOut) {
    loopback_server server(stay_silent);
    {
        // A 200 ms time-out fails fast against the silent server. The client is then destroyed
        // inside the block, and constructing a second one afterwards checks that neither step
        // hangs or crashes.
        const http_client client({200ms, 1000, 10000ms});
        EXPECT_THROW(client.get(server.url("/")), vm::network_error_t);
    }
    const http_client idle(small_limits());
}

// server_answers is true for any HTTP response at all: a 404, or a body of 5000 bytes that is over
// the 1000-byte limit get would refuse.
TEST(ServerAnswers, AnyHttpResponseCounts) {
    {
        loopback_server server(loopback_server::reply(loopback_server::response("HTTP/1.1 200 OK", "index")));
        EXPECT_TRUE(http_client(small_limits()).server_answers(server.url("/ofr/timetable/winter/")));
    }
    {
        // A site that lists no directory index still answers.
        loopback_server server(loopback_server::reply(loopback_server::response("HTTP/1.1 404 Not Found", "")));
        EXPECT_TRUE(http_client(small_limits()).server_answers(server.url("/ofr/timetable/winter/")));
    }
    {
        loopback_server server(loopback_server::reply(loopback_server::response("HTTP/1.1 200 OK", std::string(5000, 'x'))));
        EXPECT_TRUE(http_client(small_limits()).server_answers(server.url("/")));
    }
}

// Each kind of non-answer, which includes a refused port, a silent server, an https address and an
// unknown host, gives false rather than an exception.
TEST(ServerAnswers, NoAnswerIsFalse) {
    refusing_port port;
    EXPECT_FALSE(http_client(small_limits()).server_answers("http://127.0.0.1:" + std::to_string(port.port()) + "/"));
    loopback_server server(stay_silent);
    EXPECT_FALSE(http_client(small_limits()).server_answers(server.url("/")));
    EXPECT_FALSE(http_client(small_limits()).server_answers("https://127.0.0.1/"));
    EXPECT_FALSE(http_client(small_limits()).server_answers("http://no-such-host.invalid/"));
}

TEST(FacultyWebsiteReachable, UnconfiguredBuildIsOfflineAtOnce) {
    const std::string& url = kestrix::detail::build_settings::artsci_fallwinter_url();
    // Runs only when the configured faculty URL uses the reserved .invalid domain. With such a
    // build, reachability has to be reported false.
    if (url.find(".invalid/") == std::string::npos)
        GTEST_SKIP() << "the build names a real faculty site: " << url;
    EXPECT_FALSE(kestrix::detail::faculty_website_reachable());
}

} // namespace

namespace {

// Letters, digits, '_', '.', '-' and '~' are kept. Every other byte becomes '%' and two upper-case
// hex digits, and '%' itself becomes %25. A multi-byte UTF-8 character is encoded one byte at a
// time, for example two escapes for the two bytes of the accented letter.
TEST(UrlEncodeFileName, KeepsOnlyUnreservedBytes) {
    using kestrix::detail::url_encode_file_name;
    EXPECT_EQ(url_encode_file_name("courses_artsci_summer.txt"), "courses_artsci_summer.txt");
    EXPECT_EQ(url_encode_file_name("q?x=1"), "q%3Fx%3D1");
    EXPECT_EQ(url_encode_file_name("a b#c/d"), "a%20b%23c%2Fd");
    EXPECT_EQ(url_encode_file_name("100%~"), "100%25~");
    EXPECT_EQ(url_encode_file_name("caf\xc3\xa9\n"), "caf%C3%A9%0A");
}

} // namespace
