#include "update/faculty_website.hpp"

#include "update/build_settings.hpp"
#include "update/http_client.hpp"

namespace kestrix::detail {

bool faculty_website_reachable() {
    return default_http_client().server_answers(build_settings::artsci_fallwinter_url());
}

} // namespace kestrix::detail
