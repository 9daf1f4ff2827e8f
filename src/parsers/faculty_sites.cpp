#include "kestrix/faculty_sites.hpp"

#include "kestrix/build_settings.hpp"

#include <mutex>
#include <optional>
#include <utility>

namespace kestrix::detail {

namespace {

std::mutex sites_mutex;
std::optional<faculty_site_urls> replaced_sites;

} // namespace

faculty_site_urls faculty_site_urls::from_build_settings() {
    return {build_settings::artsci_fallwinter_url(), build_settings::artsci_summer_url(),
            build_settings::engineering_fall_url(), build_settings::engineering_winter_url()};
}

faculty_site_urls faculty_sites() {
    const std::lock_guard lock(sites_mutex);
    return replaced_sites ? *replaced_sites : faculty_site_urls::from_build_settings();
}

void set_faculty_sites(faculty_site_urls urls) {
    const std::lock_guard lock(sites_mutex);
    replaced_sites = std::move(urls);
}

void reset_faculty_sites() {
    const std::lock_guard lock(sites_mutex);
    replaced_sites.reset();
}

} // namespace kestrix::detail
