#pragma once
// Step 2 of the course selection wizard: the courses. Available courses are
// listed per department; "-->" and "<--" move them to and from the
// "Selected" list.

#include "CourseSelectionWizard.hpp"

#include "kestrix/course_load_records.hpp"

#include <wx/panel.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

class wxListBox;
class wxListbook;
class wxStaticText;

namespace vorel::mediator {
class BackForthButtonPanel;
class ListBoxWithLabel;
} // namespace vorel::mediator

class CourseSelectionWizard::CourseSelectionPage : public CourseSelectionWizardPage {
public:
    class CourseSelectionPanel;

    CourseSelectionPage(CourseSelectionWizard* wizard, kestrix::detail::CourseLoad& course_load);

    /// Forgets the pre-selected courses and returns the course load to no
    /// session (session_selected -> empty).
    bool OnBackButton() override;
    /// Selects the courses of the "Selected" list in the course load and
    /// chooses the next page: the hints page, or the generation page when no
    /// course needs a term choice.
    bool OnNextButton() override;

    CourseSelectionPanel* GetPanel() const { return panel_; }

private:
    void OnLoadPage(wxWizardEvent& event);
    void OnPageShown(wxWizardEvent& event);

    CourseSelectionPanel* panel_;
    /// The study session the lists were built for ("" before the first).
    std::string session_name_;
};

/// One item of a course list: its display text and its course record.
using CourseListItem = std::pair<wxString, const kestrix::detail::course_record*>;

class CourseSelectionWizard::CourseSelectionPage::CourseSelectionPanel : public wxPanel {
public:
    class DepartmentsPanel;

    enum : int { ID_ADD = 2513, ID_REMOVE = 2514 };

    CourseSelectionPanel(wxWindow* parent, CourseSelectionWizard* wizard, kestrix::detail::CourseLoad& course_load);
    ~CourseSelectionPanel() override;

    /// Courses that go to "Selected" instead of their department the next
    /// time the lists are filled.
    void SetPreselectedCourses(std::vector<kestrix::detail::course_record> courses);
    void ForgetPreselectedCourses() { preselected_.clear(); }

    /// Empties the department pages and "Selected", then lists the courses
    /// of the catalogue (department -> courses): pre-selected ones in
    /// "Selected", the others in their department's page.
    void Fill(std::map<std::string, std::vector<kestrix::detail::course_record>> catalogue);

    /// Selects the courses of "Selected" in the course load. False, after
    /// telling the user why, when there are none or the course load refused.
    bool ApplySelection();

    DepartmentsPanel* GetDepartments() const { return departments_; }
    wxListBox* GetSelectedList() const;
    vorel::mediator::BackForthButtonPanel* GetButtons() const { return buttons_; }

    /// The display text of a course: its code, then " - " and its title.
    static wxString DisplayText(const kestrix::detail::course_record& course);

private:
    void OnAdd(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);

    CourseSelectionWizard* wizard_;
    kestrix::detail::CourseLoad& course_load_;
    DepartmentsPanel* departments_;
    vorel::mediator::BackForthButtonPanel* buttons_;
    vorel::mediator::ListBoxWithLabel* selected_;
    /// The lists' items point into it.
    std::map<std::string, std::vector<kestrix::detail::course_record>> catalogue_;
    std::vector<kestrix::detail::course_record> preselected_;
};

class CourseSelectionWizard::CourseSelectionPage::CourseSelectionPanel::DepartmentsPanel : public wxPanel {
public:
    explicit DepartmentsPanel(wxWindow* parent);

    /// Removes every department page.
    void Clear();
    /// Adds an empty page for a department (not selected).
    wxListBox* AddDepartment(const std::string& department);
    /// Gives each item back to the page of its department (the first three
    /// characters of its text). Throws error_t ("Dept not found") when one
    /// has no page, before any item is added.
    void AddItems(const std::vector<CourseListItem>& items);

    /// The department page shown, or null when there is none.
    wxListBox* GetCurrentList() const;
    wxListbook* GetBook() const { return book_; }

private:
    wxStaticText* header_;
    wxListbook* book_;
};

/// The selected items of a list, last index first.
std::vector<CourseListItem> SelectedItems(const wxListBox& list);
/// Deletes the selected items of a list.
void DeleteSelectedItems(wxListBox& list);
