/*
 * Runs test endpoints on the loopback interface. loopback_server binds a port the system picks and
 * listens on it. A background thread then accepts connections one at a time. For each one it reads
 * the request head up to the blank line, records it under the mutex, hands the socket to the
 * test's script and closes it. A self-pipe wakes every blocked poll in that thread and in each
 * server_connection, so destruction returns promptly even in the middle of a script. refusing_port
 * only binds; full_port fills its zero backlog with its own connection, and a second thread shuts
 * the listener down after ten seconds or at destruction.
 */
#include "loopback_server.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace kestrix::test {

namespace {

// The message reads errno, so it must be called straight after the failing call, before anything
// else can change errno.
[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + std::strerror(errno)); }

// A socket bound to 127.0.0.1 on a port the system picks.
int bound_socket(unsigned short& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        fail("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets bind choose a free port; getsockname then reads the chosen one back, in network
    // byte order.
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        fail("bind");
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        fail("getsockname");
    port = ntohs(address.sin_port);
    return fd;
}

// Waits for fd to become readable, or for the wake pipe; false on the latter
// or after the time-out.
bool wait_readable(int fd, int wake_fd, int timeout_ms) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeout_ms);
    // The wake pipe takes priority: if it is readable the result is false even when fd is readable
    // too. POLLHUP and POLLERR count as readable so the next recv sees the close or error instead
    // of waiting. A poll error (-1) or time-out (0) also gives false.
    return ready > 0 && (fds[1].revents & POLLIN) == 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

} // namespace

bool server_connection::send(std::string_view data) {
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error rather than a SIGPIPE
        // that would kill the test process; partial writes loop on the remaining bytes.
        const ssize_t written = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        // A zero-byte write or any error other than EINTR ends the attempt; bytes already sent
        // stay sent.
        if (written <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool server_connection::pause(std::chrono::milliseconds time) {
    pollfd wake{wake_fd_, POLLIN, 0};
    // poll returns 0 only when the time ran out with the wake pipe unread. The destructor's byte
    // is never drained, so once stopping begins every pause returns false at once.
    return ::poll(&wake, 1, static_cast<int>(time.count())) == 0;
}

loopback_server::loopback_server(script serve) : serve_(std::move(serve)) {
    // All descriptors are set up before the thread starts, so run never sees an unopened one.
    listen_fd_ = bound_socket(port_);
    if (::listen(listen_fd_, 16) != 0)
        fail("listen");
    if (::pipe2(wake_pipe_, O_CLOEXEC) != 0)
        fail("pipe2");
    thread_ = std::thread([this] { run(); });
}

loopback_server::~loopback_server() {
    const char stop = 'x';
    // The single byte stays unread, so the pipe remains readable and every wait in run and pause
    // returns immediately; join then waits only for the current script to unwind.
    [[maybe_unused]] const auto ignored = ::write(wake_pipe_[1], &stop, 1);
    thread_.join();
    ::close(listen_fd_);
    ::close(wake_pipe_[0]);
    ::close(wake_pipe_[1]);
}

std::string loopback_server::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> loopback_server::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

loopback_server::script loopback_server::reply(std::string raw_response) {
    return [raw_response](server_connection& connection) { connection.send(raw_response); };
}

std::string loopback_server::response(const std::string& status_line, const std::string& body) {
    return status_line + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

void loopback_server::run() {
    for (;;) {
        // A time-out of -1 waits without limit, so only the wake pipe or a poll error ends the
        // loop.
        if (!wait_readable(listen_fd_, wake_pipe_[0], -1))
            return;
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept is skipped rather than stopping the server.
        if (fd < 0)
            continue;
        // The request head, up to the empty line (the client sends no body).
        std::string head;
        char buffer[4096];
        // Reading stops at the blank line, after 65536 bytes, after 10 seconds of silence, on
        // close or error, or on wake. Whatever arrived, possibly nothing, is recorded. A chunk can
        // run past the blank line, and those extra bytes stay in head.
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
            if (!wait_readable(fd, wake_pipe_[0], 10000))
                break;
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            head.append(buffer, static_cast<std::size_t>(got));
        }
        {
            std::lock_guard lock(mutex_);
            // The head is recorded before the script runs, so requests() lists it even while a
            // script is still pausing.
            requests_.push_back(head);
        }
        server_connection connection(fd, wake_pipe_[0], head);
        serve_(connection);
        ::close(fd);
    }
}

// The socket is bound but never listens, so the port stays reserved while connection attempts to
// it are refused.
refusing_port::refusing_port() { fd_ = bound_socket(port_); }

refusing_port::~refusing_port() { ::close(fd_); }

full_port::full_port() {
    listen_fd_ = bound_socket(port_);
    // A backlog of 0 leaves room for one connection, which the filler takes.
    if (::listen(listen_fd_, 0) != 0)
        fail("listen");
    // The filler's handshake completes into the only backlog slot and is never accepted, so later
    // connects cannot complete.
    filler_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port_);
    if (filler_fd_ < 0 || ::connect(filler_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        fail("connect");
    closer_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        // The predicate covers a notify sent before the wait began and spurious wake-ups; the wait
        // ends after 10 seconds at the latest.
        stop_.wait_for(lock, std::chrono::seconds(10), [this] { return stopping_; });
        ::shutdown(listen_fd_, SHUT_RDWR);
    });
}

full_port::~full_port() {
    {
        std::lock_guard lock(mutex_);
        // Setting the flag under the mutex keeps the closer from missing it between checking the
        // predicate and starting to wait.
        stopping_ = true;
    }
    stop_.notify_all();
    // Joining before the closes ensures shutdown never runs on a descriptor that is already
    // closed.
    closer_.join();
    ::close(filler_fd_);
    ::close(listen_fd_);
}

} // namespace kestrix::test
