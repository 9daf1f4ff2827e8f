#pragma once
// The program's website as a source of inventory files for a data update.

#include "timetable_manager/timetable_data_source.hpp"

#include <sstream>
#include <string>

namespace kestrix::detail {

class KestrixWebsiteSource final : public ITimetableDataSource {
public:
    /// base_url: plain http, ending in "/"; file names are appended to it.
    explicit KestrixWebsiteSource(std::string base_url);

    /// Downloads base URL + name (the name percent-encoded,
    /// url_encode_file_name; download_file_impl, whose network_error_t
    /// propagates), turns every "\r\n" into "\n", and returns the one string
    /// stream of this source holding that text, its error state cleared. The
    /// stream's content is replaced by the next call.
    std::istream& GetTimetableFile(const std::string& name) override;

    const std::string& base_url() const { return base_url_; }

private:
    std::string base_url_;
    std::istringstream stream_;
};

} // namespace kestrix::detail
