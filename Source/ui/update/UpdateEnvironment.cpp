/*
 * Holds the process-wide update environment and run memory in one function-local static, created
 * with the default environment on first use. ScopedUpdateEnvironment swaps in another environment
 * with fresh run memory for its lifetime and restores both when destroyed, so nested scopes must
 * end in reverse order of creation.
 */
#include "update/UpdateEnvironment.hpp"

#include "text_conversion.hpp"

#include <wx/utils.h>

#include <utility>

namespace kestrix::ui {

namespace {

struct Current {
    UpdateEnvironment environment = UpdateEnvironment::Defaults();
    UpdateRunMemory memory;
};

Current& CurrentState() {
    static Current current;
    return current;
}

} // namespace

UpdateEnvironment UpdateEnvironment::Defaults() {
    UpdateEnvironment environment;
    environment.sites = kestrix::detail::update_sites::defaults();
    environment.faculty_pages = kestrix::detail::faculty_site_urls::from_build_settings();
    environment.today = [] { return kestrix::detail::calendar_date::local_today(); };
    environment.open_browser = [](const std::string& url) { wxLaunchDefaultBrowser(ToWx(url)); };
    return environment;
}

const UpdateEnvironment& GetUpdateEnvironment() { return CurrentState().environment; }

UpdateRunMemory& GetUpdateRunMemory() { return CurrentState().memory; }

struct ScopedUpdateEnvironment::Saved {
    Current previous;
};

ScopedUpdateEnvironment::ScopedUpdateEnvironment(UpdateEnvironment environment)
    : saved_(std::make_unique<Saved>(Saved{std::move(CurrentState())})) {
    CurrentState() = Current{std::move(environment), {}};
}

ScopedUpdateEnvironment::~ScopedUpdateEnvironment() {
    CurrentState() = std::move(saved_->previous);
}

} // namespace kestrix::ui
