/*
 * Builds the default update sites from build settings: the website URL, then the artsci
 * fall-winter URL.
 */
#include "kestrix/update_sites.hpp"

#include "kestrix/build_settings.hpp"

namespace kestrix::detail {

update_sites update_sites::defaults() {
    return {build_settings::website_url(), build_settings::artsci_fallwinter_url()};
}

} // namespace kestrix::detail
