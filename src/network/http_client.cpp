// The only translation unit that includes Asio and Beast (they are slow to
// compile): everything about sockets stays here.
#include "network/http_client.hpp"

#include "kestrix/build_settings.hpp"
#include "kestrix/program_info.hpp"
#include "vorel/core/error.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <algorithm>
#include <exception>
#include <future>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

namespace kestrix::detail {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using vorel::mediator::network_error_t;

namespace {

// Every network_error_t thrown by get() names this source, which is the public entry point
// download_file_impl, so a message reads the same whichever caller reached the client.
const std::string error_source = "download_file_impl";

// The parts of an accepted URL as the request needs them; the port stays text because the resolver
// takes a service string, and "80" is the value the Host header leaves out.
struct http_address {
    std::string host;
    std::string port;
    std::string target; ///< path and query, starting with "/"
};

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// "http://host[:port]/path": a host name or IPv4 address, an optional port
// 1-65535, and a path of visible ASCII characters without a fragment. No
// user name, no other scheme, nothing the request line could not carry.
std::optional<http_address> parse_http_address(std::string_view url) {
    constexpr std::string_view scheme = "http://";
    if (url.size() < scheme.size() || !equals_ignoring_case(url.substr(0, scheme.size()), scheme))
        return std::nullopt;
    url.remove_prefix(scheme.size());
    const auto slash = url.find('/');
    const std::string_view authority = url.substr(0, slash);
    const std::string_view path = slash == std::string_view::npos ? std::string_view("/") : url.substr(slash);

    // The host is everything before the first colon, so a bracketed IPv6 literal fails the
    // character check below.
    const auto colon = authority.find(':');
    const std::string_view host = authority.substr(0, colon);
    if (host.empty())
        return std::nullopt;
    for (const char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            return std::nullopt;

    // The digits are capped at five before they are summed, so the value cannot overflow; it is
    // then written back through to_string, which drops leading zeros: "0080" becomes "80", and the
    // Host header then omits the port.
    std::string port = "80";
    if (colon != std::string_view::npos) {
        const std::string_view digits = authority.substr(colon + 1);
        if (digits.empty() || digits.size() > 5)
            return std::nullopt;
        unsigned value = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value == 0 || value > 65535)
            return std::nullopt;
        port = std::to_string(value);
    }
    // Control characters, space and DEL are rejected, and so are bytes above 0x7F, which are
    // caught by either test depending on whether char is signed; '#' is refused because a fragment
    // is never sent.
    for (const char c : path)
        if (c <= ' ' || c > '~' || c == '#')
            return std::nullopt;
    return http_address{std::string(host), std::move(port), std::string(path)};
}

// A session reports through its promise. answered and status can be set together with error when
// the header arrived but the body then failed (a body_limit, for instance), which is why get()
// looks at the status before the error.
struct outcome {
    beast::error_code error;
    bool answered = false; ///< a status line and a complete header arrived
    unsigned status = 0;
    std::string body;
    // Set only by impl::run when the deadline passes; an outcome with it set carries nothing else.
    bool deadline_passed = false;
    /// What went wrong on the client's thread (memory exhausted), if anything.
    std::string failure;
};

// The tick installed for this thread's downloads (scoped_download_tick).
thread_local const download_tick* installed_tick = nullptr;

// One request from resolution to the last byte. Every step runs on the
// client's thread, so the session needs no lock; the handlers hold the
// session alive through shared pointers until the last one has run.
class request_session : public std::enable_shared_from_this<request_session> {
public:
    // The address and settings are copied into the session, so its handlers never depend on the
    // caller's objects. Connection: close asks the server to end after one response, because each
    // request opens a connection of its own.
    request_session(net::io_context& io, const http_address& address, const http_client::options& settings,
                    bool want_body)
        : resolver_(io), resolve_timer_(io), stream_(io), address_(address), settings_(settings),
          want_body_(want_body) {
        request_.method(http::verb::get);
        request_.target(address.target);
        request_.version(11);
        // Example: host "h" on port 80 gives "h"; on port 8080 it gives "h:8080".
        request_.set(http::field::host, address.port == "80" ? address.host : address.host + ":" + address.port);
        request_.set(http::field::user_agent, program_name + "/" + program_version_text());
        request_.set(http::field::connection, "close");
        // The default limit is 8 MB; the body size is ours to decide.
        parser_.body_limit(settings.max_body_bytes);
    }

    // The future is taken before anything runs, and resolution is posted rather than called, so
    // every step, the first included, happens on the client's thread. shared_from_this requires
    // the session to be owned by a shared_ptr already, which is why run() creates it with
    // make_shared.
    std::future<outcome> start() {
        auto result = promise_.get_future();
        net::post(stream_.get_executor(), [self = shared_from_this()] { self->guarded([&] { self->resolve(); }); });
        return result;
    }

    /// Abandons the request: on the client's thread, closes everything and
    /// ends it, so that nothing of it outlives the caller's wait for long.
    void cancel() {
        // Posting orders this after start's post. finish() closes the socket, so a pending
        // connect, write or read completes with an error and reaches a finish() that returns at
        // once; if the request had already finished, nothing changes.
        net::post(stream_.get_executor(), [self = shared_from_this()] {
            self->guarded([&] {
                self->resolve_timer_.cancel();
                self->resolver_.cancel();
                self->finish(net::error::operation_aborted);
            });
        });
    }

private:
    // An exception inside a handler (memory exhausted while the body grows)
    // must reach the waiting caller, not end the client's thread.
    template <class Step>
    void guarded(Step&& step) {
        // A promise can be satisfied only once: when finish() already set a value, a later
        // exception is dropped here.
        try {
            step();
        } catch (...) {
            if (!done_) {
                done_ = true;
                close();
                promise_.set_exception(std::current_exception());
            }
        }
    }

    // The timer and the resolver race. If the timer fires first, it cancels the resolver and
    // finishes with a time-out; the resolver's aborted handler then cancels the timer and stops at
    // done_. If resolution ends first, its handler cancels the timer, whose handler sees
    // operation_aborted and returns.
    void resolve() {
        // Name resolution has no time-out of its own.
        resolve_timer_.expires_after(settings_.timeout);
        resolve_timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
            self->guarded([&] {
                if (ec == net::error::operation_aborted)
                    return;
                self->resolver_.cancel();
                self->finish(beast::error::timeout);
            });
        });
        resolver_.async_resolve(address_.host, address_.port,
                                [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type results) {
                                    self->guarded([&] {
                                        // The timer is cancelled before the done_ test, so it is
                                        // stopped even when the request has already ended.
                                        self->resolve_timer_.cancel();
                                        if (self->done_)
                                            return;
                                        if (ec)
                                            return self->finish(ec);
                                        self->connect(results);
                                    });
                                });
    }

    void connect(const tcp::resolver::results_type& results) {
        // The stream's expiry bounds the connect operation; when it runs out, Beast reports
        // beast::error::timeout to the handler.
        stream_.expires_after(settings_.timeout);
        stream_.async_connect(results, [self = shared_from_this()](beast::error_code ec, const tcp::endpoint&) {
            self->guarded([&] {
                if (ec)
                    return self->finish(ec);
                self->write();
            });
        });
    }

    void write() {
        // A fresh expiry is set, so the time spent connecting does not count against sending.
        stream_.expires_after(settings_.timeout);
        http::async_write(stream_, request_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->guarded([&] {
                if (ec)
                    return self->finish(ec);
                self->read();
            });
        });
    }

    // Piece by piece, each with its own time-out: a slow but steady server
    // is served, a silent one is left.
    void read() {
        // Each call restarts the expiry, so the time-out bounds the silence between pieces, not
        // the total; the total is bounded only by the deadline that impl::run watches.
        stream_.expires_after(settings_.timeout);
        http::async_read_some(stream_, buffer_, parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->guarded([&] { self->on_read(ec); });
        });
    }

    // The header test comes before the error test, so a failure after a complete header still
    // records answered and status. When the body is not wanted, or the status is not 2xx,
    // finish({}) discards any error this read brought, so server_answers sees answered regardless
    // of it.
    void on_read(beast::error_code ec) {
        if (!result_.answered && parser_.is_header_done()) {
            result_.answered = true;
            result_.status = parser_.get().result_int();
            // An error page is not data: there is no need to read it.
            if (!want_body_ || result_.status / 100 != 2)
                return finish({});
        }
        if (ec)
            return finish(ec);
        // No error and an unfinished message: read the next piece. Only a complete message has its
        // body moved into the result.
        if (!parser_.is_done())
            return read();
        result_.body = std::move(parser_.get().body());
        finish({});
    }

    // Errors are ignored because the socket may never have been opened, for instance when the
    // request ends during resolution; the shutdown is done before the close.
    void close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.socket().close(ignored);
    }

    // The single place that gives the promise a value; done_ prevents a second set_value, which
    // would throw. result_ is moved out and is never read again.
    void finish(beast::error_code ec) {
        if (done_)
            return;
        done_ = true;
        close();
        result_.error = ec;
        promise_.set_value(std::move(result_));
    }

    // resolver_, resolve_timer_ and stream_ are built from io in the initializer list, and each is
    // used only on the client's thread.
    tcp::resolver resolver_;
    net::steady_timer resolve_timer_;
    beast::tcp_stream stream_;
    http_address address_;
    http_client::options settings_;
    bool want_body_;
    http::request<http::empty_body> request_;
    beast::flat_buffer buffer_;
    http::response_parser<http::string_body> parser_;
    outcome result_;
    std::promise<outcome> promise_;
    // Becomes true once the promise holds a value or an exception; every handler that runs
    // afterwards stops on it.
    bool done_ = false;
};

std::string failure_message(const std::string& url) { return "Unable to download file " + url; }

// Example: 30000 ms gives "30 seconds", 1000 gives "1 second", 1500 gives "1500 milliseconds", and
// 0 gives "0 seconds".
std::string duration_text(std::chrono::milliseconds duration) {
    const auto count = duration.count();
    if (count % 1000 == 0)
        return std::to_string(count / 1000) + (count == 1000 ? " second" : " seconds");
    return std::to_string(count) + " milliseconds";
}

} // namespace

// The members are built in order: io and the work guard exist before the thread starts io.run().
// The guard keeps run() from returning while no request is pending.
struct http_client::impl {
    explicit impl(options s) : settings(s), thread([this] { io.run(); }) {}
    // Resetting the guard lets run() return once the last handler has run; a request abandoned by
    // a tick or a deadline still ends through its posted cancel.
    ~impl() {
        // Requests still running end within their time-outs; then run() returns.
        work.reset();
        thread.join();
    }

    // Waits for the request's outcome in slices, calling the tick between
    // them and watching the deadline. An exception from the client's thread
    // (out of memory) becomes a failed outcome; the tick's own exception
    // abandons the request and propagates.
    outcome run(const http_address& address, bool want_body, const download_tick& tick) {
        // A tick passed directly wins over the installed one. installed_tick is thread_local, so
        // it belongs to the caller's thread, and the scoped_download_tick it points into must
        // outlive this call.
        const download_tick* active = tick ? &tick : installed_tick;
        auto session = std::make_shared<request_session>(io, address, settings, want_body);
        auto pending = session->start();
        // The deadline is measured on the caller's thread, from just after the request was posted.
        const auto deadline = std::chrono::steady_clock::now() + settings.deadline;
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            // The outcome carries only deadline_passed. The session still ends on the client's
            // thread through cancel(), and the value it sets is dropped along with pending.
            if (now >= deadline) {
                session->cancel();
                outcome late;
                late.deadline_passed = true;
                return late;
            }
            // The wait ends exactly at the deadline: with 10 ms left the slice is 10 ms, not 25
            // ms.
            const auto slice = std::min<std::chrono::steady_clock::duration>(download_tick_interval, deadline - now);
            if (pending.wait_for(slice) == std::future_status::ready)
                break;
            // An empty std::function counts as no tick.
            if (active && *active) {
                try {
                    (*active)();
                } catch (...) {
                    // The request is abandoned before the tick's exception goes on unchanged to
                    // the caller.
                    session->cancel();
                    throw;
                }
            }
        }
        // get() rethrows what guarded() stored. Only std::exception is turned into a failure text;
        // any other type propagates.
        try {
            return pending.get();
        } catch (const std::exception& e) {
            outcome failed;
            failed.failure = e.what();
            return failed;
        }
    }

    options settings;
    net::io_context io;
    net::executor_work_guard<net::io_context::executor_type> work{io.get_executor()};
    std::thread thread; // last: it runs io, which must exist first
};

// Converting whole seconds to milliseconds is exact; the fields follow the order of options:
// timeout, maximum body size, deadline.
http_client::options http_client::default_options() {
    return {std::chrono::duration_cast<std::chrono::milliseconds>(build_settings::http_timeout()),
            build_settings::http_max_bytes(),
            std::chrono::duration_cast<std::chrono::milliseconds>(build_settings::http_deadline())};
}

http_client::http_client(options settings) : impl_(std::make_unique<impl>(settings)) {}

http_client::~http_client() = default;

const http_client::options& http_client::settings() const { return impl_->settings; }

// The checks run in order: a client-side failure, then the deadline, then a status other than 2xx
// (before body_limit, so an oversized error page is reported by its status), then the body limit,
// then any other error. Example: 404 gives "The server answered with HTTP status 404 Not Found".
std::string http_client::get(const std::string& url, const download_tick& tick) const {
    const auto address = parse_http_address(url);
    if (!address)
        throw network_error_t(failure_message(url),
                              "Only plain http addresses of the form http://host[:port]/path are supported",
                              error_source);
    outcome result = impl_->run(*address, true, tick);
    if (!result.failure.empty())
        throw network_error_t(failure_message(url), result.failure, error_source);
    if (result.deadline_passed)
        throw network_error_t(failure_message(url),
                              "The download did not finish within " + duration_text(impl_->settings.deadline),
                              error_source);
    if (result.answered && result.status / 100 != 2) {
        std::string reason = "The server answered with HTTP status " + std::to_string(result.status);
        const auto phrase = http::obsolete_reason(http::int_to_status(result.status));
        // Beast returns "<unknown-status>" for codes it does not know; the reason then carries
        // only the number.
        if (phrase != "<unknown-status>")
            reason += " " + std::string(phrase);
        throw network_error_t(failure_message(url), reason, error_source);
    }
    if (result.error == http::error::body_limit)
        throw network_error_t(failure_message(url),
                              "The response is larger than " + std::to_string(impl_->settings.max_body_bytes) +
                                  " bytes",
                              error_source);
    if (result.error)
        throw network_error_t(failure_message(url), result.error.message(), error_source);
    return std::move(result.body);
}

// Any status, 404 or 500 included, counts as an answer. A malformed address returns false without
// any network work. Transfer errors and the deadline give false, but a tick's exception still
// propagates.
bool http_client::server_answers(const std::string& url, const download_tick& tick) const {
    const auto address = parse_http_address(url);
    if (!address)
        return false;
    return impl_->run(*address, false, tick).answered;
}

// The tick is stored in this object, and the thread's pointer refers to that copy. Restoring
// previous_ in the destructor assumes objects on the same thread are destroyed in the reverse
// order of their creation, as nested scopes are.
scoped_download_tick::scoped_download_tick(download_tick tick) : tick_(std::move(tick)), previous_(installed_tick) {
    installed_tick = &tick_;
}

scoped_download_tick::~scoped_download_tick() { installed_tick = previous_; }

// A function-local static, built once on its first call (thread-safe since C++11) and destroyed at
// program exit, when its destructor joins the input/output thread.
http_client& default_http_client() {
    static http_client client;
    return client;
}

// The empty default tick makes run() fall back to this thread's installed tick.
std::string download_file_impl(const std::string& url) { return default_http_client().get(url); }

// Each byte is encoded on its own, so a UTF-8 character becomes several escapes: "a b" gives
// "a%20b", and "é" (bytes C3 A9) gives "%C3%A9". The cast to unsigned char keeps byte >> 4 within
// 0 to 15 even when char is signed.
std::string url_encode_file_name(std::string_view name) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += digits[byte >> 4];
            encoded += digits[byte & 0x0F];
        }
    }
    return encoded;
}

} // namespace kestrix::detail
