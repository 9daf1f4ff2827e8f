/*
 * Asks the default HTTP client whether a server answers at a URL, by default
 * build_settings::artsci_fallwinter_url().
 */
#include "kestrix/faculty_website.hpp"

#include "kestrix/build_settings.hpp"
#include "network/http_client.hpp"

namespace kestrix::detail {

bool faculty_website_reachable() { return faculty_website_reachable(build_settings::artsci_fallwinter_url()); }

bool faculty_website_reachable(const std::string& url) { return default_http_client().server_answers(url); }

} // namespace kestrix::detail
