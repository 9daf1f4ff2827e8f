/*
 * Serves the website's timetable files as one reused stream: each request downloads base URL plus
 * encoded name and turns "\r\n" into "\n".
 */
#include "kestrix_website_source.hpp"

#include "line_breaks.hpp"
#include "network/http_client.hpp"

#include <utility>

namespace kestrix::detail {

KestrixWebsiteSource::KestrixWebsiteSource(std::string base_url) : base_url_(std::move(base_url)) {}

std::istream& KestrixWebsiteSource::GetTimetableFile(const std::string& name) {
    // Resets the flags a previous file's read left, such as end-of-file, so the new text reads
    // from its start; earlier returned streams now read this file.
    stream_.clear();
    std::string text = with_unix_line_breaks(download_file_impl(base_url_ + url_encode_file_name(name)));
    stream_.str(std::move(text));
    stream_.clear();
    return stream_;
}

} // namespace kestrix::detail
