/*
 * Runs the main frame's course-load life cycle on top of one timetable snapshot, with at most one
 * course load held in an optional. New, Open and Change Courses first close any displayed load,
 * then create or read a load and pass it to RunWizard. A finished wizard moves the frame to the
 * timetable display; a cancelled one destroys the load. Every load reports save-status changes
 * back through OnFileSaveStatusChanged, which keeps the title and the Save item in step. missing_
 * collects the entries a file read could not match, is reported by the next wizard run and is
 * cleared whenever a load closes. The snapshot is only replaced while no course load is open.
 */
#include "GUIShell.hpp"

#include "CommonTasksPanel.hpp"
#include "CourseSelectionWizard.hpp"
#include "FileDialog.hpp"
#include "exception_text.hpp"
#include "startup_trace.hpp"
#include "text_conversion.hpp"

#include "kestrix/build_settings.hpp"
#include "kestrix/course_load_state.hpp"
#include "kestrix/missing_entries.hpp"
#include "kestrix/program_info.hpp"
#include "kestrix/timetable_manager.hpp"
#include "kestrix/version.hpp"
#include "vorel/core/error.hpp"

#include <wx/aboutdlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#ifndef KESTRIX_CAMPUS
// Joined into the About box text by string-literal concatenation; a build can define its own
// value.
#define KESTRIX_CAMPUS "the main campus"
#endif

namespace vm = vorel::mediator;
using kestrix::detail::course_load_state;
using kestrix::detail::CourseLoad;
using kestrix::detail::FileSaveStatus;
using kestrix::ui::FileNameToWx;
using kestrix::ui::ToWx;
using kestrix::ui::WxToFileName;

namespace {

const wxString course_load_wildcard = "Course load files (*.cld)|*.cld";

// Case-sensitive suffix test: "fall.cld" matches, but "fall.CLD" does not, so SaveCourseLoad would
// write "fall.CLD.cld". Names shorter than four characters never match.
bool ends_with_cld(const std::string& name) { return name.size() >= 4 && name.compare(name.size() - 4, 4, ".cld") == 0; }

} // namespace

// manager must be non-null: it is dereferenced here to take the first snapshot, and every course
// load is built against that snapshot. The start panel and the viewer share main_panel_ and
// main_sizer_.
GUIShell::GUIShell(kestrix::detail::TimetableManager* manager, const std::string& course_load_path)
    : DelayedInitFrame(nullptr, wxID_ANY, "Kestrix", wxPoint(50, 50), wxDefaultSize,
                       wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL, "frame"),
      menu_bar_(new wxMenuBar()), file_menu_(new wxMenu()), help_menu_(new wxMenu()),
      main_panel_(new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel")),
      main_sizer_(new wxBoxSizer(wxVERTICAL)),
      common_tasks_(new CommonTasksPanel(main_panel_, ID_COMMON_NEW, ID_COMMON_OPEN)),
      viewer_(main_panel_, main_sizer_, this, ID_CHANGE_COURSES), manager_(manager),
      snapshot_(manager->GetSnapshot()), course_load_path_(course_load_path) {
    CreateStatusBar(1, wxSTB_DEFAULT_STYLE, wxID_ANY, "status_line");

    file_menu_->Append(ID_FILE_NEW, "&New course load...\tCtrl-N",
                       "Run Course Selection Wizard to create a new courseload");
    file_menu_->Append(ID_FILE_OPEN, "&Open course load...\tCtrl-O",
                       "Open an existing course load stored in a *.cld file");
    file_menu_->Append(ID_FILE_SAVE, "&Save course load...\tCtrl-S",
                       "Save the currently open course load to a *.cld file");
    file_menu_->Append(ID_FILE_UPDATE, "U&pdate...\tF3", "Update timetable data");
    file_menu_->Append(ID_FILE_EXIT, "E&xit\tAlt-X", "Exit program");
    help_menu_->Append(ID_HELP_FAQ, "&FAQ\tF9", "View Kestrix FAQ");
    help_menu_->Append(ID_HELP_WEBSITE, "Visit &Website\tF10", "Visit Kestrix website");
    help_menu_->Append(ID_HELP_ABOUT, "&About Kestrix...\tF11", "Information dialog");
    // Save starts disabled; OnFileSaveStatusChanged turns it on once a non-empty load is open.
    file_menu_->Enable(ID_FILE_SAVE, false);
    menu_bar_->Append(file_menu_, "&File");
    menu_bar_->Append(help_menu_, "&Help");
    SetMenuBar(menu_bar_);

    Bind(wxEVT_MENU, &GUIShell::OnNewCourseLoad, this, ID_FILE_NEW);
    Bind(wxEVT_MENU, &GUIShell::OnOpenCourseLoad, this, ID_FILE_OPEN);
    Bind(wxEVT_MENU, &GUIShell::OnSave, this, ID_FILE_SAVE);
    Bind(wxEVT_MENU, &GUIShell::OnUpdate, this, ID_FILE_UPDATE);
    Bind(wxEVT_MENU, &GUIShell::OnExit, this, ID_FILE_EXIT);
    Bind(wxEVT_MENU, &GUIShell::OnFaq, this, ID_HELP_FAQ);
    Bind(wxEVT_MENU, &GUIShell::OnWebsite, this, ID_HELP_WEBSITE);
    Bind(wxEVT_MENU, &GUIShell::OnAbout, this, ID_HELP_ABOUT);

    main_panel_->SetSizer(main_sizer_);
    main_sizer_->Add(common_tasks_, 1, wxALL | wxALIGN_CENTER, 6);
    main_sizer_->Layout();
    main_sizer_->Fit(main_panel_);
    main_sizer_->SetSizeHints(main_panel_);

    // The start panel's buttons reuse the menu handlers. ID_CHANGE_COURSES comes from the viewer,
    // which was given this frame and that id.
    Bind(wxEVT_BUTTON, &GUIShell::OnNewCourseLoad, this, ID_COMMON_NEW);
    Bind(wxEVT_BUTTON, &GUIShell::OnOpenCourseLoad, this, ID_COMMON_OPEN);
    Bind(wxEVT_BUTTON, &GUIShell::OnChangeCourses, this, ID_CHANGE_COURSES);
    Bind(wxEVT_CLOSE_WINDOW, &GUIShell::OnClose, this);

    // Only reads the file. A failure shows its box before the window is shown and leaves
    // course_load_ empty, and DelayedInit then tries the same path again.
    if (!course_load_path_.empty())
        OpenCourseLoadInBackend(course_load_path_);

    // Kept disabled until DelayedInit's checks are done, so no command can run during them.
    EnableControls(false);
    Show(true);
}

GUIShell::~GUIShell() {
    // The course load's last notification still finds the menus in place.
    DestroyCourseLoad();
}

void GUIShell::DelayedInit() {
    if (kestrix::ui::StartupTraceRequested()) {
        if (const auto elapsed = kestrix::ui::MillisecondsSinceProcessStart())
            std::fprintf(stderr, "kestrix: first idle event %.0f ms after process start\n", *elapsed);
        // A traced start measures the way to the first idle event and
        // closes: no checks over the network, no questions.
        CallAfter([this] { Close(true); });
        return;
    }
    // A false return means Close(true) is already under way: the controls stay disabled and no
    // wizard runs.
    if (!CheckForNewVersion())
        return;
    // The data check comes before any wizard runs, because RefreshTimetableData throws while a
    // load is open and the automatic update drops any load that is open.
    if (CheckForNewTimetableData())
        RefreshTimetableData();
    EnableControls(true);
    if (!course_load_path_.empty()) {
        // An automatic data update closes the course load before it
        // replaces the data: read the file again against the new data.
        if (!course_load_ && !OpenCourseLoadInBackend(course_load_path_))
            return;
        RunWizard();
    }
    main_panel_->SetFocus();
}

// Each course load keeps this lambda, which captures the frame; the destructor destroys the open
// load, so no load outlives its frame.
CourseLoad::SaveStatusCallback GUIShell::SaveStatusCallback() {
    return [this](const FileSaveStatus& status) { OnFileSaveStatusChanged(status); };
}

void GUIShell::DestroyCourseLoad() {
    if (!course_load_)
        return;
    // Out of the optional first: the final notification of the destroyed
    // load then finds no course load open and resets title and Save.
    CourseLoad doomed = std::move(*course_load_);
    course_load_.reset();
}

// CloseCourseLoad acts only when a display is up. A load that is open but not displayed is dropped
// without a question by the DestroyCourseLoad that follows.
void GUIShell::OnNewCourseLoad(wxCommandEvent&) {
    if (CloseCourseLoad(true) == wxID_CANCEL)
        return;
    DestroyCourseLoad();
    course_load_.emplace(*snapshot_, SaveStatusCallback());
    // Sets the title and the Save item from the new load's state right away.
    OnFileSaveStatusChanged({course_load_->GetFileName(), course_load_->IsSaved()});
    RunWizard();
}

void GUIShell::OnOpenCourseLoad(wxCommandEvent&) {
    if (CloseCourseLoad(true) == wxID_CANCEL)
        return;
    const wxString chosen =
        FileDialog::Choose("Choose course load file to open", course_load_wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // Choose returns empty on cancel, so an empty path ends the command with nothing changed.
    const std::string path = WxToFileName(chosen);
    if (path.empty())
        return;
    if (OpenCourseLoadInBackend(path))
        RunWizard();
}

bool GUIShell::OpenCourseLoadInBackend(const std::string& path) {
    // Every failure, error_t or not (a file system error, memory), ends in
    // the same box: the open fails and the program goes on.
    const auto failure = kestrix::ui::RunCatchingText([&] {
        // The file is read into a local first, so a throwing read leaves the current load
        // untouched; only a successful read destroys the old load. missing_ is passed so the read
        // can record the entries it could not match.
        CourseLoad opened(*snapshot_, std::filesystem::path(path), SaveStatusCallback(), missing_);
        DestroyCourseLoad();
        course_load_.emplace(std::move(opened));
    });
    if (!failure) {
        OnFileSaveStatusChanged({course_load_->GetFileName(), course_load_->IsSaved()});
        return true;
    }
    // What a failed read reported as missing belongs to no course load.
    missing_.clear();
    wxMessageBox(*failure, "Unable to open course load", wxOK | wxICON_ERROR);
    return false;
}

void GUIShell::RunWizard(const std::optional<ConfigurationList>& configurations) {
    if (!course_load_)
        return;
    if (!missing_.empty()) {
        // When the stored course selection lost every course to missing data, nothing is left to
        // choose from: the load is dropped and the wizard is not opened.
        if (course_load_->GetState() == course_load_state::courses_selected &&
            course_load_->GetSelectedCourses().empty()) {
            wxMessageBox(ToWx(kestrix::detail::all_courses_missing_message), "Message", wxOK | wxCENTRE);
            DestroyCourseLoad();
            missing_.clear();
            return;
        }
        wxMessageBox(ToWx(missing_.report()), "Message", wxOK | wxCENTRE);
        missing_.clear();
    }

    // The inner scope ends the busy cursor and the status text before the modal Run. The outer
    // scope destroys the wizard before DisplayCourseLoad or DestroyCourseLoad acts on the load.
    bool finished = false;
    {
        std::optional<CourseSelectionWizard> wizard;
        {
            wxBusyCursor busy;
            PushStatusText("Initializing Course Selection Wizard...", 0);
            // If the wizard's constructor throws, the pushed status text is still popped before
            // the exception leaves; the busy cursor goes with its scope.
            try {
                wizard.emplace(this, manager_, *course_load_, configurations);
            } catch (...) {
                PopStatusText(0);
                throw;
            }
            PopStatusText(0);
        }
        finished = wizard->Run();
    }
    // A cancelled wizard discards the whole load, even one that was read from a file.
    if (finished)
        DisplayCourseLoad();
    else
        DestroyCourseLoad();
}

void GUIShell::DisplayCourseLoad() {
    if (!course_load_)
        return;
    // The start panel is detached before Destroy so the sizer keeps no pointer to it. Setting
    // common_tasks_ to null marks it as gone, so later calls skip this block.
    if (common_tasks_ != nullptr) {
        main_sizer_->Detach(common_tasks_);
        common_tasks_->Destroy();
        common_tasks_ = nullptr;
    }
    viewer_.DisplayTimetables(*course_load_);
    SetSize(wxSize(700, 500));
}

void GUIShell::OnChangeCourses(wxCommandEvent&) {
    if (!viewer_.IsDisplayed() || !course_load_) {
        wxMessageBox("This shouldn't happen! Let Aldren know about this!");
        return;
    }
    // The display is cleared before the timetables it shows are discarded.
    viewer_.ClearDisplay();
    course_load_->DiscardTimetables();
    // The current configurations are described before UnselectConfigurations clears them, and the
    // wizard gets them to pre-check.
    ConfigurationList selected;
    for (unsigned i = 0; i < course_load_->GetSelectedConfigurationCount(); ++i)
        selected.push_back(course_load_->DescribeSelectedConfiguration(i));
    course_load_->UnselectConfigurations();
    RunWizard(selected);
}

int GUIShell::CloseCourseLoad(bool allow_cancel) {
    // Only a displayed load is asked about and closed. Without a display nothing is destroyed
    // here, and the result is still wxID_OK.
    if (viewer_.IsDisplayed()) {
        if (course_load_ && !course_load_->IsSaved()) {
            // Without allow_cancel only Yes and No are offered, and No closes the load without
            // saving.
            const long style = allow_cancel ? wxYES_NO | wxCANCEL | wxICON_WARNING : wxYES_NO | wxICON_WARNING;
            const int answer =
                wxMessageBox("Would you like to save the currently open course load before closing it?",
                             "Warning: unsaved changes", style);
            if (answer == wxYES) {
                // A save that is cancelled or fails at any step keeps the load open and cancels
                // the close.
                if (SaveCourseLoad() == wxID_CANCEL)
                    return wxID_CANCEL;
            } else if (answer == wxCANCEL) {
                return wxID_CANCEL;
            }
        }
        viewer_.ClearDisplay();
        DestroyCourseLoad();
        missing_.clear();
    }
    return wxID_OK;
}

int GUIShell::SaveCourseLoad() {
    if (!course_load_)
        return wxID_CANCEL;
    // A load that is already saved is not written again.
    if (course_load_->IsSaved())
        return wxID_OK;
    const std::string current = course_load_->GetFileName();
    std::string name = current;
    if (name.empty()) {
        // No wxFD_OVERWRITE_PROMPT: the question below is asked about the
        // name with its extension, the file that will actually be written.
        name = WxToFileName(FileDialog::Choose("Choose file name to save course load as", course_load_wildcard, wxFD_SAVE));
        if (name.empty())
            return wxID_CANCEL;
    }
    // Example: the chosen name "fall" becomes "fall.cld", while "fall.cld" stays as it is. A
    // load's own file name is checked in the same way.
    if (!ends_with_cld(name))
        name += ".cld";
    std::error_code ignored;
    // Asked only when the name differs from the load's own file. An error from exists() counts as
    // the file not existing.
    if (name != current && std::filesystem::exists(name, ignored)) {
        const wxString shown = FileNameToWx(std::filesystem::path(name).filename().string());
        if (wxMessageBox("The file \"" + shown + "\" already exists.\nDo you want to replace it?",
                         "Save course load", wxYES_NO | wxICON_WARNING) != wxYES)
            return wxID_CANCEL;
    }
    // Only error_t is caught and shown here; any other exception propagates to the caller.
    try {
        course_load_->Save(name);
        return wxID_OK;
    } catch (const vm::error_t& error) {
        wxMessageBox(ToWx(error.message()), "Unable to save course load", wxOK | wxICON_WARNING);
        return wxID_CANCEL;
    }
}

void GUIShell::OnSave(wxCommandEvent&) { SaveCourseLoad(); }

void GUIShell::OnFileSaveStatusChanged(const FileSaveStatus& status) {
    // The status may come from a load that is being destroyed. The choice rests on course_load_,
    // which DestroyCourseLoad empties before that load's last notification.
    if (course_load_ && course_load_->GetState() != course_load_state::empty) {
        file_menu_->Enable(ID_FILE_SAVE, true);
        wxString label;
        if (status.file_name.empty()) {
            label = "unsaved course load";
        } else {
            // Only '/' is searched as a separator. Example: "dir/fall.cld" with saved false gives
            // the title "Kestrix [fall.cld*]".
            const auto slash = status.file_name.rfind('/');
            label = FileNameToWx(slash == std::string::npos ? status.file_name : status.file_name.substr(slash + 1));
            if (!status.saved)
                label += "*";
        }
        SetTitle("Kestrix [" + label + "]");
    } else {
        file_menu_->Enable(ID_FILE_SAVE, false);
        SetTitle("Kestrix");
    }
}

void GUIShell::EnableControls(bool enable) {
    for (size_t i = 0; i < menu_bar_->GetMenuCount(); ++i)
        menu_bar_->EnableTop(i, enable);
    main_panel_->Enable(enable);
}

void GUIShell::OnClose(wxCloseEvent& event) {
    const bool can_veto = event.CanVeto();
    // When the close cannot be vetoed, the user gets only Yes or No and the frame is destroyed
    // whatever the answer. A vetoable close that the user cancels is vetoed.
    if (CloseCourseLoad(can_veto) == wxID_OK || !can_veto)
        Destroy();
    else
        event.Veto();
}

// Close(false) lets OnClose veto the close when the user cancels the save question.
void GUIShell::OnExit(wxCommandEvent&) { Close(false); }

void GUIShell::RefreshTimetableData() {
    if (course_load_)
        throw vm::error_t("Course load open while attempting to refresh timetable data = this shouldn't happen!",
                          "unknown", "RefreshTimetableData");
    // Replacing the unique_ptr frees the old snapshot; the check above makes sure no course load
    // is open at this point.
    snapshot_ = manager_->GetSnapshot();
}

bool GUIShell::PrepareForManualUpdate() {
    // With no display up the update goes ahead at once. Otherwise the user is told, then asked to
    // close the load, and cancelling that also cancels the update.
    if (!viewer_.IsDisplayed())
        return true;
    wxMessageBox("You need to close the current course load before updating timetable data.\nIf the current course "
                 "load isn't saved, you will be prompted to save it.",
                 "Timetable Data Update", wxICON_INFORMATION);
    return CloseCourseLoad(true) != wxID_CANCEL;
}

bool GUIShell::PrepareForAutomaticUpdate() {
    // Never asks: an open load is dropped without a save prompt, and DelayedInit reads the
    // start-up file again afterwards.
    if (viewer_.IsDisplayed())
        viewer_.ClearDisplay();
    DestroyCourseLoad();
    missing_.clear();
    return true;
}

void GUIShell::OnFaq(wxCommandEvent&) {
    wxLaunchDefaultBrowser(ToWx(kestrix::detail::build_settings::website_url() + "#faq"));
}

void GUIShell::OnWebsite(wxCommandEvent&) {
    wxLaunchDefaultBrowser(ToWx(kestrix::detail::build_settings::website_url()));
}

wxAboutDialogInfo GUIShell::MakeAboutInfo() {
    wxAboutDialogInfo info;
    info.SetName(ToWx(kestrix::detail::program_name));
    info.SetVersion(ToWx(kestrix::detail::to_string(kestrix::detail::current_version)));
    // The campus name is joined to the literals at compile time, while the contact address is
    // appended at run time.
    info.SetDescription(ToWx("Generates all possible timetables that have no conflicts for a given set of courses.\n"
                             "It was designed for use with the course timetables of " KESTRIX_CAMPUS
                             ";\nother campuses and universities are not supported at this time.\n"
                             "Please send suggestions or report bugs to " +
                             kestrix::detail::build_settings::contact_address() + ".\n"));
    info.SetWebSite(ToWx(kestrix::detail::build_settings::website_url()));
    return info;
}

// The About box is shown with no parent window.
void GUIShell::OnAbout(wxCommandEvent&) { wxAboutBox(MakeAboutInfo(), nullptr); }
