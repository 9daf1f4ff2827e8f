#pragma once
// A real HTTP server on 127.0.0.1 for the download tests: it listens on a
// port the system picks, reads each request's head, and hands the connection
// to a test's script, which writes whatever bytes the case needs (or nothing
// at all). Connections are served one after another on the server's thread.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kestrix::test {

class loopback_server;

/// One accepted connection, as seen by a script.
class server_connection {
public:
    /// Writes all of data; false once the client has gone away.
    bool send(std::string_view data);
    /// Waits up to the given time unless the server is being stopped; true
    /// when the whole time passed.
    bool pause(std::chrono::milliseconds time);
    /// The request's head (request line and header fields).
    const std::string& request() const { return request_; }

private:
    friend class loopback_server;
    server_connection(int fd, int wake_fd, std::string request) : fd_(fd), wake_fd_(wake_fd), request_(std::move(request)) {}
    int fd_;
    int wake_fd_;
    std::string request_;
};

class loopback_server {
public:
    using script = std::function<void(server_connection&)>;

    explicit loopback_server(script serve);
    /// Stops at once: a script that is pausing returns early.
    ~loopback_server();
    loopback_server(const loopback_server&) = delete;
    loopback_server& operator=(const loopback_server&) = delete;

    unsigned short port() const { return port_; }
    /// "http://127.0.0.1:<port>" + path.
    std::string url(const std::string& path) const;
    /// The heads of the requests received so far.
    std::vector<std::string> requests() const;

    /// A script that answers every request with these bytes and closes.
    static script reply(std::string raw_response);
    /// A complete response with a Content-Length header.
    static std::string response(const std::string& status_line, const std::string& body);

private:
    void run();

    script serve_;
    int listen_fd_ = -1;
    int wake_pipe_[2] = {-1, -1};
    unsigned short port_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

/// A port on 127.0.0.1 that refuses connections: bound, so nobody else gets
/// it while the object lives, but not listening.
class refusing_port {
public:
    refusing_port();
    ~refusing_port();
    refusing_port(const refusing_port&) = delete;
    refusing_port& operator=(const refusing_port&) = delete;
    unsigned short port() const { return port_; }

private:
    int fd_ = -1;
    unsigned short port_ = 0;
};

/// A port on 127.0.0.1 whose accept queue is full: new connections hang in
/// the handshake (the system drops their requests). After ten seconds the
/// port stops listening, so a client without a connect time-out gets a
/// refusal instead of hanging the test.
class full_port {
public:
    full_port();
    ~full_port();
    full_port(const full_port&) = delete;
    full_port& operator=(const full_port&) = delete;
    unsigned short port() const { return port_; }

private:
    int listen_fd_ = -1;
    int filler_fd_ = -1;
    unsigned short port_ = 0;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread closer_;
};

} // namespace kestrix::test
