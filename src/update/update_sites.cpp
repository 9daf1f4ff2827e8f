#include "kestrix/update_sites.hpp"

#include "kestrix/faculty_sites.hpp"
#include "kestrix/build_settings.hpp"

namespace kestrix::detail {

update_sites update_sites::defaults() { return {build_settings::website_url(), faculty_sites().artsci_fallwinter}; }

} // namespace kestrix::detail
