#pragma once
// Keeps the course data current from the window program: the start-up check
// for new data, the File > Update command with its dialog, and the two
// update jobs (from the program's website, or "Direct Update" from the
// faculty pages), each run inside an UpdateProgressDialog. It records the
// date of the last update (the LUT) in "update.dat" and leaves the
// rebuilding of the data to the timetable manager.
//
// An UpdateManager lives for one check or one command: the main window
// builds one on the stack and drops it afterwards. Addresses and today's
// date come from the update environment (UpdateEnvironment.hpp).

#include "kestrix/calendar_date.hpp"
#include "kestrix/update_file.hpp"

#include <functional>
#include <string>

class wxStatusBar;

namespace kestrix::detail {
class TimetableManager;
}

class UpdateManager {
public:
    class UpdateDialog;

    /// Called before any update replaces the data; false cancels the update.
    using PrepareForUpdate = std::function<bool()>;

    /// The dialog kinds of File > Update.
    enum DialogKind : int { not_connected = 0, website_down = 1, up_to_date = 2, new_data = 3 };

    /// Reads the LUT (GetLUT, which may run the prompt sequence) and takes
    /// today's date.
    UpdateManager(kestrix::detail::TimetableManager* manager, wxStatusBar* status_bar,
                  PrepareForUpdate prepare_for_update);

    /// The LUT recorded in "update.dat". When it cannot be read (missing,
    /// short or garbled), runs the LUT prompt sequence, counts the user as
    /// asked, and answers 2007-01-01, so that the next comparison offers an
    /// update which then starts without another question.
    /// The jobs record the new LUT themselves (write_last_update_date).
    kestrix::detail::calendar_date GetLUT();

    /// Reads the website's change record from the body of "update2.dat".
    void ReadUpdateFile(const std::string& contents);

    /// The start-up check: asks the website whether its data is newer than
    /// the LUT and offers the fitting update, or none.
    void CheckForUpdates();
    /// File > Update: shows the update dialog of the current situation.
    /// True when the course data was replaced.
    bool ShowUpdateDialog();
    /// The question "Update course timetables"; yes without asking when the
    /// user was asked something already.
    bool AskToUpdate();

    /// Run one update job inside an UpdateProgressDialog, after the
    /// preparation callback agreed.
    void UpdateFromWebsite();
    void DirectUpdate();

    /// The jobs, as the progress dialog runs them.
    void WebsiteUpdateJob(const std::function<void(int)>& progress, unsigned range) const;
    void DirectUpdateJob(const std::function<void(int)>& progress, unsigned range) const;

    /// Today's date when this manager was built.
    const kestrix::detail::calendar_date& GetToday() const { return m_today; }
    /// The LUT this manager was built with.
    const kestrix::detail::calendar_date& GetLastUpdate() const { return m_lut; }
    /// The last change record read from the website (zero until read).
    const kestrix::detail::UpdateFile& GetUpdateFile() const { return m_update_file; }
    /// An update job has replaced the course data.
    bool IsUpdated() const { return m_updated; }
    bool IsUserPrompted() const { return m_user_prompted; }

private:
    using Job = void (UpdateManager::*)(const std::function<void(int)>&, unsigned) const;
    /// Runs job inside an UpdateProgressDialog, once the preparation
    /// callback agreed.
    void RunInProgressDialog(Job job);
    /// CheckForUpdates without its last-resort error box.
    void RunCheck();
    /// The Direct Update route: asks, then updates.
    void OfferDirectUpdate();
    /// Downloads and reads "update2.dat" from the website.
    void DownloadUpdateFile();
    bool FacultyWebsiteReachable() const;

    kestrix::detail::TimetableManager* m_manager;
    bool m_retry_allowed = true;
    bool m_user_prompted = false;
    kestrix::detail::calendar_date m_today;
    kestrix::detail::calendar_date m_lut;
    kestrix::detail::UpdateFile m_update_file;
    wxStatusBar* m_status_bar;
    PrepareForUpdate m_prepare_for_update;
    mutable bool m_updated = false;
};

namespace kestrix::ui {

/// The box for a check that failed in an unforeseen way.
void ShowUnexpectedCheckError();

} // namespace kestrix::ui
