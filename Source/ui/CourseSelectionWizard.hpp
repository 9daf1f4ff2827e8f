#pragma once
// The course selection wizard: takes the open course load through choosing a
// study session, courses, term hints and configurations to generated
// timetables.

#include "kestrix/configuration_description.hpp"

#include <optional>
#include <vector>

class wxWindow;

namespace kestrix::detail {
class CourseLoad;
class TimetableManager;
} // namespace kestrix::detail

class CourseSelectionWizard {
public:
    using ConfigurationList = std::vector<kestrix::detail::configuration_description>;

    /// configurations: the ones to pre-check on the configuration page.
    CourseSelectionWizard(wxWindow* parent, kestrix::detail::TimetableManager* manager,
                          kestrix::detail::CourseLoad& course_load,
                          const std::optional<ConfigurationList>& configurations);

    /// Runs the wizard modally from the first page it chose; true when the
    /// user finished it with timetables generated, false when cancelled.
    bool Run();

private:
    wxWindow* parent_;
    kestrix::detail::TimetableManager* manager_;
    kestrix::detail::CourseLoad& course_load_;
    std::optional<ConfigurationList> configurations_;
};
