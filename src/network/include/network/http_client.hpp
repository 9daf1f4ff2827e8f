#pragma once
// HTTP/1.1 downloads over plain http. The client does its socket work on an
// input/output thread of its own; a caller waits until the whole response
// has arrived, the request has failed, or the caller stops it (through a
// tick, kestrix/download_tick.hpp). The network library stays inside
// http_client.cpp: this header is cheap to include.

#include "kestrix/download_tick.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kestrix::detail {

class http_client {
public:
    struct options {
        /// Longest wait for name resolution, the connection, sending the
        /// request, and each piece of the response.
        std::chrono::milliseconds timeout;
        /// Largest response body accepted.
        std::uint64_t max_body_bytes;
        /// Longest time a whole request may take, from resolution to the last
        /// byte, however steadily the data arrives.
        std::chrono::milliseconds deadline;
    };

    /// The build-time settings KESTRIX_HTTP_TIMEOUT_SECONDS,
    /// KESTRIX_HTTP_MAX_BYTES and KESTRIX_HTTP_DEADLINE_SECONDS.
    static options default_options();

    /// Starts the input/output thread.
    explicit http_client(options settings = default_options());
    /// Waits for requests still running (each ends within its time-outs) and
    /// joins the thread.
    ~http_client();
    http_client(const http_client&) = delete;
    http_client& operator=(const http_client&) = delete;

    const options& settings() const;

    /// The body of one GET of url, unchanged. Only "http://host[:port]/path"
    /// addresses are accepted. Every failure throws network_error_t "Unable
    /// to download file " + url, source "download_file_impl", its reason
    /// saying why: an address of another form, the system's text for a
    /// failed name resolution, connection or transfer (a time-out included),
    /// the deadline passed, a status other than 2xx (the status in the
    /// reason), or a body larger than the limit. While it waits it calls
    /// tick (when given, otherwise this thread's scoped_download_tick, if
    /// any); what the tick throws ends the download and propagates
    /// unchanged. Safe to call from several threads at once.
    std::string get(const std::string& url, const download_tick& tick = {}) const;

    /// True when the server at url answers with an HTTP response of any
    /// status; false when the address is refused or nothing answers (no such
    /// host, no connection, time-out, deadline). The body is not kept. Ticks
    /// as get() does.
    bool server_answers(const std::string& url, const download_tick& tick = {}) const;

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

/// The process-wide client with the build-time settings, created on first use
/// and shut down at the end of the program.
http_client& default_http_client();

/// One GET of url with the process-wide client and this thread's tick:
/// http_client::get.
std::string download_file_impl(const std::string& url);

/// A file name as one segment of a URL path: every byte other than the
/// letters, digits and "-._~" percent-encoded ("q?x=1" becomes "q%3Fx%3D1"),
/// so that a name can never turn into a query, a fragment or another path.
std::string url_encode_file_name(std::string_view name);

} // namespace kestrix::detail
