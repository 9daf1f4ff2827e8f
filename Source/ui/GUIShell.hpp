#pragma once
// The program's only top-level frame: menus, status line, the start panel,
// the at most one open course load and the timetable display. It turns the
// user's commands into course-load operations of the core.

#include "TimetableViewer.hpp"

#include "kestrix/configuration_description.hpp"
#include "kestrix/course_load.hpp"
#include "kestrix/course_load_records.hpp"
#include "kestrix/missing_entries.hpp"
#include "vorel/wx/DelayedInitFrame.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class wxBoxSizer;
class wxMenu;
class wxMenuBar;
class wxPanel;
class wxAboutDialogInfo;

namespace kestrix::detail {
class TimetableManager;
class TimetableSnapshot;
} // namespace kestrix::detail

class GUIShell : public vorel::mediator::DelayedInitFrame {
public:
    class CommonTasksPanel;
    class VersionUpdateDialog;
    class UnsupportedVersionUpdateDialog;

    /// Command ids of the main window.
    enum : int {
        ID_COMMON_NEW = 445,
        ID_COMMON_OPEN = 446,
        ID_FILE_NEW = 447,
        ID_FILE_OPEN = 448,
        ID_FILE_SAVE = 449,
        ID_CHANGE_COURSES = 450,
        ID_FILE_UPDATE = 451,
        ID_FILE_EXIT = 452,
        ID_HELP_FAQ = 453,
        ID_HELP_WEBSITE = 454,
        ID_HELP_ABOUT = 455,
    };

    using ConfigurationList = std::vector<kestrix::detail::configuration_description>;

    /// Builds and shows the window with its menus disabled; a non-empty
    /// path is opened as a course load at once (its wizard runs later, on
    /// the first idle event).
    GUIShell(kestrix::detail::TimetableManager* manager, const std::string& course_load_path);
    ~GUIShell() override;

    /// First idle event: the version and data checks, the menus enabled,
    /// and the wizard on a course load named at start-up.
    void DelayedInit() override;

    /// Reads a course load file; true when a course load is now open. Any
    /// failure is shown in the "Unable to open course load" box and leaves
    /// the window as it was.
    bool OpenCourseLoadInBackend(const std::string& path);

    /// Runs the course selection wizard on the open course load, first
    /// reporting courses and offerings a file named that the data lacks.
    /// configurations: the ones the wizard pre-checks.
    void RunWizard(const std::optional<ConfigurationList>& configurations = std::nullopt);

    /// Closes the open course load after asking to save unsaved changes.
    /// Returns wxID_OK or, when the user cancelled, wxID_CANCEL.
    int CloseCourseLoad(bool allow_cancel);

    /// Writes the open course load to its file, asking for a name when it
    /// has none. Returns wxID_OK or wxID_CANCEL.
    int SaveCourseLoad();

    /// The save-status callback of every course load: window title and the
    /// Save item.
    void OnFileSaveStatusChanged(const kestrix::detail::FileSaveStatus& status);

    /// Enables or disables every menu and the main panel.
    void EnableControls(bool enable);

    /// Takes a new snapshot of the manager's data. Throws error_t while a
    /// course load is open.
    void RefreshTimetableData();

    /// Called before timetable data is replaced; false cancels the update.
    bool PrepareForManualUpdate();
    bool PrepareForAutomaticUpdate();

    /// What a finished wizard leads to: the start panel goes for good, the
    /// display shows the open course load's timetables, the frame becomes
    /// 700 x 500.
    void DisplayCourseLoad();

    /// The open course load, or null.
    kestrix::detail::CourseLoad* GetCourseLoad() { return course_load_ ? &*course_load_ : nullptr; }
    TimetableViewer& GetTimetableViewer() { return viewer_; }
    /// The start panel, or null once the first wizard has finished.
    CommonTasksPanel* GetCommonTasksPanel() const { return common_tasks_; }
    wxPanel* GetMainPanel() const { return main_panel_; }

    /// The content of the About box.
    static wxAboutDialogInfo MakeAboutInfo();

private:
    void OnNewCourseLoad(wxCommandEvent& event);
    void OnOpenCourseLoad(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnChangeCourses(wxCommandEvent& event);
    void OnUpdate(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnFaq(wxCommandEvent& event);
    void OnWebsite(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    /// The start-up check of the program's version against the website's.
    /// False when the user chose to leave for the website: the window is
    /// closing then.
    bool CheckForNewVersion();
    /// The start-up check for new timetable data. True when the data was
    /// replaced.
    bool CheckForNewTimetableData();

    /// Destroys the open course load, if any; its final notification then
    /// finds no course load open.
    void DestroyCourseLoad();
    kestrix::detail::CourseLoad::SaveStatusCallback SaveStatusCallback();

    wxMenuBar* menu_bar_;
    wxMenu* file_menu_;
    wxMenu* help_menu_;
    wxPanel* main_panel_;
    wxBoxSizer* main_sizer_;
    CommonTasksPanel* common_tasks_;
    TimetableViewer viewer_;
    kestrix::detail::TimetableManager* manager_;
    std::unique_ptr<kestrix::detail::TimetableSnapshot> snapshot_;
    std::optional<kestrix::detail::CourseLoad> course_load_;
    std::string course_load_path_;
    /// Filled while a course load file is read, reported and emptied by
    /// RunWizard.
    kestrix::detail::missing_entries missing_;
};
