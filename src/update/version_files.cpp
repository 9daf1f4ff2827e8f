/*
 * Compares the running program's version with the minimum and latest versions a website publishes.
 * Each of these is fetched as its own file under the site address. The file also turns a version
 * into the text that such a file holds.
 */
#include "kestrix/version_files.hpp"

#include "network/http_client.hpp"

namespace kestrix::detail {

version_advice advise(const version& program, const published_versions& published) {
    // Below the minimum wins over below the latest, so a version older than both is reported as
    // unsupported, not as newer.
    if (program < published.minimum)
        return version_advice::unsupported;
    if (program < published.latest)
        return version_advice::newer;
    return version_advice::current;
}

published_versions download_published_versions(const std::string& website) {
    published_versions published;
    published.minimum = version(download_file_impl(website + std::string(minimum_version_file_name)));
    published.latest = version(download_file_impl(website + std::string(latest_version_file_name)));
    return published;
}

std::string version_file_text(const version& v) { return to_string(v); }

} // namespace kestrix::detail
