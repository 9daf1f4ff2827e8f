#pragma once
// The program's website for the update tests: a real HTTP server on
// 127.0.0.1 that serves the files a test puts into it under "/" + name, and
// answers 404 for anything else.

#include "loopback_server.hpp"

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kestrix::test {

class website_server {
public:
    website_server()
        : server_([this](server_connection& connection) { serve(connection); }) {}

    /// Serves body under name from now on (replacing an earlier body).
    void put(const std::string& name, std::string body) {
        std::lock_guard lock(mutex_);
        files_[name] = std::move(body);
    }
    void remove(const std::string& name) {
        std::lock_guard lock(mutex_);
        files_.erase(name);
    }
    /// Answers requests for name only after waiting this long (a slow server).
    void delay(const std::string& name, std::chrono::milliseconds wait) {
        std::lock_guard lock(mutex_);
        delays_[name] = wait;
    }

    /// "http://127.0.0.1:<port>/": the website base URL.
    std::string base_url() const { return server_.url("/"); }

    /// The names asked for so far, in order, without the leading "/".
    std::vector<std::string> requested() const {
        std::vector<std::string> names;
        for (const auto& head : server_.requests())
            names.push_back(path_of(head));
        return names;
    }

private:
    static std::string path_of(const std::string& head) {
        const auto start = head.find(' ');
        const auto end = head.find(' ', start + 1);
        if (start == std::string::npos || end == std::string::npos)
            return "";
        const std::string target = head.substr(start + 1, end - start - 1);
        return target.empty() ? target : target.substr(1);
    }

    void serve(server_connection& connection) {
        const std::string name = path_of(connection.request());
        std::chrono::milliseconds wait{0};
        {
            std::lock_guard lock(mutex_);
            if (const auto slow = delays_.find(name); slow != delays_.end())
                wait = slow->second;
        }
        if (wait.count() > 0 && !connection.pause(wait))
            return;
        std::string response;
        {
            std::lock_guard lock(mutex_);
            const auto found = files_.find(name);
            response = found == files_.end()
                           ? loopback_server::response("HTTP/1.1 404 Not Found", "<html>Not Found</html>")
                           : loopback_server::response("HTTP/1.1 200 OK", found->second);
        }
        connection.send(response);
    }

    mutable std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::map<std::string, std::chrono::milliseconds> delays_;
    loopback_server server_; // last: its thread uses the members above
};

} // namespace kestrix::test
