#include "update/update_sites.hpp"

#include "update/build_settings.hpp"

namespace kestrix::detail {

update_sites update_sites::from_build_settings() {
    return {build_settings::website_url(), build_settings::artsci_fallwinter_url()};
}

} // namespace kestrix::detail
