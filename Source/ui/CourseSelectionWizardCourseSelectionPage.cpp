/*
 * The page's own panel lists the courses of the course load's current study session, and the user
 * moves them into a "Selected" list that becomes the course selection. When the wizard changes to
 * the page, OnLoadPage reads the session name and catalogue and passes the catalogue to
 * CourseSelectionPanel::Fill, which puts each course on its department's page of DepartmentsPanel,
 * or in "Selected" when it is pre-selected. Every list item keeps a pointer into the panel's
 * catalogue_ as client data, so Fill empties all lists before it replaces the catalogue. The add
 * and remove buttons move items between the shown department page and "Selected" through
 * SelectedItems and DeleteSelectedItems. Next passes the keys of "Selected" to the course load,
 * and the state that results chooses the next page.
 */
#include "CourseSelectionWizardCourseSelectionPage.hpp"

#include "CourseSelectionWizardConfigurationHintsPage.hpp"
#include "CourseSelectionWizardTimetableGenerationPage.hpp"
#include "text_conversion.hpp"

#include "kestrix/course_load.hpp"
#include "kestrix/course_load_state.hpp"
#include "vorel/core/error.hpp"
#include "vorel/wx/BackForthButtonPanel.hpp"
#include "vorel/wx/ListBoxWithLabel.hpp"
#include "vorel/wx/MaxSizeRespecting.hpp"

#include <wx/listbook.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <set>

using kestrix::detail::course_load_state;
using kestrix::detail::course_record;
using kestrix::ui::ToWx;
using CourseSelectionPanel = CourseSelectionWizard::CourseSelectionPage::CourseSelectionPanel;
using DepartmentsPanel = CourseSelectionPanel::DepartmentsPanel;

namespace {

// Reads back the course_record pointer stored as the item's client data. It stays valid only while
// the catalogue_ of the panel that filled the list is unchanged.
const course_record* RecordOf(const wxListBox& list, unsigned index) {
    return static_cast<const course_record*>(list.GetClientData(index));
}

void Append(wxListBox& list, const CourseListItem& item) {
    // wxListBox stores client data as a non-const void*, hence the const_cast. Readers get the
    // record back as const through RecordOf.
    list.Append(item.first, const_cast<course_record*>(item.second));
}

} // namespace

std::vector<CourseListItem> SelectedItems(const wxListBox& list) {
    wxArrayInt selections;
    list.GetSelections(selections);
    std::vector<CourseListItem> items;
    // Counting down with "i-- > 0" avoids unsigned wraparound. With three selections, i takes the
    // values 2, 1 and 0.
    for (auto i = selections.size(); i-- > 0;) {
        const auto index = static_cast<unsigned>(selections[i]);
        items.emplace_back(list.GetString(index), RecordOf(list, index));
    }
    return items;
}

// Deletes from the last reported selection back to the first. With indices reported in ascending
// order, each deletion shifts only items already handled: deleting 5 before 2 leaves index 2 where
// it was.
void DeleteSelectedItems(wxListBox& list) {
    wxArrayInt selections;
    list.GetSelections(selections);
    for (auto i = selections.size(); i-- > 0;)
        list.Delete(static_cast<unsigned>(selections[i]));
}

CourseSelectionWizard::CourseSelectionPage::CourseSelectionPage(CourseSelectionWizard* wizard,
                                                                kestrix::detail::CourseLoad& course_load)
    : CourseSelectionWizardPage(wizard, course_load) {
    wxBoxSizer* sizer = BuildTop("Step 2: Course Selection", "Choose courses to include in timetable: ");
    // The panel is created with this page as its wx parent, so the window hierarchy destroys it
    // with the page.
    panel_ = new CourseSelectionPanel(this, wizard, course_load);
    sizer->Add(panel_, 1, wxEXPAND);
    SetSizerAndFit(sizer);
    // The lists are rebuilt on the page-changed event, and the wizard is resized only once the
    // page is actually shown.
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &CourseSelectionPage::OnLoadPage, this);
    Bind(wxEVT_WIZARD_PAGE_SHOWN, &CourseSelectionPage::OnPageShown, this);
}

// Either direction: the lists are built again only for another study
// session; for the same one they stay exactly as the user left them.
void CourseSelectionWizard::CourseSelectionPage::OnLoadPage(wxWizardEvent& event) {
    // Skipping lets the event go on to other handlers after this one.
    event.Skip();
    std::string name;
    // If the name cannot be read, or it is the session the lists were built for, the lists and
    // their selections are left alone.
    if (!Wizard()->Attempt([&] { name = Load().GetStudySessionName(); }) || name == session_name_)
        return;
    // If GetCourseCatalogue fails, this map stays empty and Fill empties every list. session_name_
    // is then cleared, so the next page change tries again even for the same session.
    std::map<std::string, std::vector<course_record>> catalogue;
    if (Wizard()->Attempt([&] { catalogue = Load().GetCourseCatalogue(); }))
        session_name_ = name;
    else
        session_name_.clear();
    panel_->Fill(std::move(catalogue));
    Layout();
    // Recomputes the page's minimum size after the lists change.
    sizer_->SetSizeHints(this);
}

void CourseSelectionWizard::CourseSelectionPage::OnPageShown(wxWizardEvent& event) {
    event.Skip();
    // Fitting waits for the shown event, when the filled page has its final layout.
    FitWizard();
}

bool CourseSelectionWizard::CourseSelectionPage::OnBackButton() {
    // Pre-selections are dropped only once the course load has left the session; a failed unselect
    // leaves both untouched. session_name_ is kept, so coming back to the same session keeps the
    // lists as they were.
    if (!Wizard()->Attempt([&] { Load().UnselectStudySession(); }))
        return false;
    panel_->ForgetPreselectedCourses();
    return true;
}

bool CourseSelectionWizard::CourseSelectionPage::OnNextButton() {
    // ApplySelection has already told the user why when it returns false.
    if (!panel_->ApplySelection())
        return false;
    // The state that SelectCourses leaves the course load in decides which page follows.
    switch (Load().GetState()) {
    case course_load_state::courses_selected:
        SetNext(Wizard()->GetHintsPage());
        return true;
    case course_load_state::configs_selected:
        // No course needs a term: the course load chose every configuration.
        SetNext(Wizard()->GetGenerationPage());
        // Setting this page as previous makes a later Back from generation return here, where
        // UndoToPreviousPage unselects both configurations and courses.
        Wizard()->GetGenerationPage()->SetPrev(this);
        return true;
    default:
        // Any other state keeps the wizard on this page.
        wxMessageBox("Unexpected course load state", "Message", wxOK | wxCENTRE);
        return false;
    }
}

CourseSelectionPanel::CourseSelectionPanel(wxWindow* parent, CourseSelectionWizard* wizard,
                                           kestrix::detail::CourseLoad& course_load)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"), wizard_(wizard),
      course_load_(course_load) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    departments_ = new DepartmentsPanel(this);
    // The two buttons send ID_ADD and ID_REMOVE, which are bound to OnAdd and OnRemove below.
    buttons_ = new vorel::mediator::BackForthButtonPanel(this, ID_ADD, ID_REMOVE);
    // wxLB_SORT keeps items ordered by text wherever they are appended, and wxLB_MULTIPLE allows
    // moving several at once.
    selected_ = new vorel::mediator::ListBoxWithLabel(this, "Selected", wxLB_MULTIPLE | wxLB_SORT | wxLB_HSCROLL);
    selected_->list_box->SetMinSize(wxSize(300, 300));
    sizer->Add(departments_, 0, wxEXPAND);
    sizer->Add(buttons_, 0, wxALIGN_CENTER);
    sizer->Add(selected_, 0, wxEXPAND);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, &CourseSelectionPanel::OnAdd, this, ID_ADD);
    Bind(wxEVT_BUTTON, &CourseSelectionPanel::OnRemove, this, ID_REMOVE);
}

CourseSelectionPanel::~CourseSelectionPanel() = default;

wxListBox* CourseSelectionPanel::GetSelectedList() const { return selected_->list_box; }

// For example, code "CSC108" with title "Intro" gives "CSC108 - Intro", and with an empty title
// just "CSC108". DepartmentsPanel::AddItems finds a course's page from the first three characters
// of this text.
wxString CourseSelectionPanel::DisplayText(const course_record& course) {
    return ToWx(course.title.empty() ? course.code : course.code + " - " + course.title);
}

void CourseSelectionPanel::SetPreselectedCourses(std::vector<course_record> courses) {
    // Takes effect only at the next Fill; the current lists are not changed.
    preselected_ = std::move(courses);
}

void CourseSelectionPanel::Fill(std::map<std::string, std::vector<course_record>> catalogue) {
    // Both list sets are emptied before catalogue_ is replaced, so no list holds a pointer into
    // records that are being freed.
    departments_->Clear();
    selected_->list_box->Clear();
    catalogue_ = std::move(catalogue);
    // Pre-selected courses are matched to catalogue entries by key, not by position or text.
    std::set<std::string> preselected;
    for (const auto& course : preselected_)
        preselected.insert(course.key);
    wxArrayString chosen_texts;
    std::vector<void*> chosen_records;
    // The std::map yields departments in key order. Each department gets a page, which stays empty
    // when all its courses are pre-selected.
    for (const auto& [department, courses] : catalogue_) {
        wxListBox* list = departments_->AddDepartment(department);
        wxArrayString texts;
        std::vector<void*> records;
        for (const auto& course : courses) {
            const bool chosen = preselected.count(course.key) != 0;
            (chosen ? chosen_texts : texts).push_back(DisplayText(course));
            (chosen ? chosen_records : records).push_back(const_cast<course_record*>(&course));
        }
        // Bulk Append takes the texts with a parallel array of client data, and is skipped when
        // there is nothing to add.
        if (!texts.empty())
            list->Append(texts, records.data());
    }
    if (!chosen_texts.empty())
        selected_->list_box->Append(chosen_texts, chosen_records.data());
    Layout();
    // Lets the panel's minimum size follow the new contents.
    GetSizer()->SetSizeHints(this);
}

void CourseSelectionPanel::OnAdd(wxCommandEvent&) {
    // A study session without courses has no department page: nothing to add.
    wxListBox* list = departments_->GetCurrentList();
    if (list == nullptr)
        return;
    // Items are copied before the deletion, which shifts indices and removes the texts.
    const auto items = SelectedItems(*list);
    DeleteSelectedItems(*list);
    for (const auto& item : items)
        Append(*selected_->list_box, item);
}

void CourseSelectionPanel::OnRemove(wxCommandEvent&) {
    wxListBox& list = *selected_->list_box;
    // If AddItems throws, no item has been added anywhere and "Selected" keeps them all, so no
    // course is lost or duplicated.
    const auto items = SelectedItems(list);
    // Taken out of "Selected" only once they have a place to go back to.
    if (wizard_->Attempt([&] { departments_->AddItems(items); }))
        DeleteSelectedItems(list);
}

bool CourseSelectionPanel::ApplySelection() {
    wxListBox& list = *selected_->list_box;
    // An empty selection is refused here, before anything is passed to the course load.
    if (list.IsEmpty()) {
        wxMessageBox("You must select at least one course!", "Error", wxICON_ERROR);
        return false;
    }
    std::vector<std::string> keys;
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        const wxString text = list.GetString(i);
        // These prefixes only show a message box. The course is still included in the keys either
        // way.
        if (text.StartsWith("MAT157"))
            wxMessageBox("Good for you!", "MAT157, eh?");
        else if (text.StartsWith("MAT257"))
            wxMessageBox("I admire your courage.", "MAT257, eh?");
        // Keys come from the stored records, not from the display text.
        keys.push_back(RecordOf(list, i)->key);
    }
    // Attempt's result becomes this method's result, so a refused selection keeps the wizard on
    // the page.
    return wizard_->Attempt([&] { course_load_.SelectCourses(keys); });
}

DepartmentsPanel::DepartmentsPanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel") {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    header_ = new wxStaticText(this, wxID_ANY, " Dept                Available in selected department",
                               wxDefaultPosition, wxDefaultSize, 0, "staticText");
    book_ = new wxListbook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLB_LEFT);
    sizer->Add(header_, 0, wxALL, 5);
    sizer->Add(book_, 1, wxEXPAND);
    SetSizerAndFit(sizer);
}

void DepartmentsPanel::Clear() { book_->DeleteAllPages(); }

wxListBox* DepartmentsPanel::AddDepartment(const std::string& department) {
    // The page's list gets a fixed 300x300 size, because its minimum and maximum are set equal
    // below.
    auto* list = new vorel::mediator::MaxSizeRespecting<wxListBox>(
        book_, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_MULTIPLE | wxLB_SORT | wxLB_HSCROLL,
        wxDefaultValidator, "listBox");
    list->SetMinSize(wxSize(300, 300));
    list->SetMaxSize(wxSize(300, 300));
    book_->AddPage(list, ToWx(department), false);
    return list;
}

void DepartmentsPanel::AddItems(const std::vector<CourseListItem>& items) {
    // Two passes: every target page is found before any item is appended, so one missing
    // department throws with nothing moved. For example, "CSC108 - Intro" is matched to the page
    // titled "CSC". If the list also held "XYZ100" and no "XYZ" page existed, "CSC108" would not
    // be added either.
    std::vector<wxListBox*> targets;
    for (const auto& item : items) {
        wxListBox* target = nullptr;
        for (size_t page = 0; page < book_->GetPageCount() && target == nullptr; ++page)
            if (book_->GetPageText(page) == item.first.Left(3))
                target = static_cast<wxListBox*>(book_->GetPage(page));
        if (target == nullptr)
            throw vorel::mediator::error_t("Unable to add " + std::string(item.first.utf8_str()) +
                                               " back to available courses",
                                           "Dept not found", "AddItems");
        targets.push_back(target);
    }
    for (std::size_t i = 0; i < items.size(); ++i)
        Append(*targets[i], items[i]);
}

// GetCurrentPage is null when the book has no pages, which OnAdd relies on for a session without
// courses.
wxListBox* DepartmentsPanel::GetCurrentList() const { return static_cast<wxListBox*>(book_->GetCurrentPage()); }
