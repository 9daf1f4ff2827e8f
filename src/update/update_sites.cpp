#include "update/update_sites.hpp"

#include "parsers/faculty_sites.hpp"
#include "update/build_settings.hpp"

namespace kestrix::detail {

update_sites update_sites::defaults() { return {build_settings::website_url(), faculty_sites().artsci_fallwinter}; }

} // namespace kestrix::detail
