/*
 * Drives the update flow of the window program. The constructor fixes today's date and the LUT.
 * RunCheck (through CheckForUpdates) and ShowUpdateDialog download the website's change record and
 * compare its last change date with the LUT, and UpdateFromWebsite or DirectUpdate hand the
 * matching job to an UpdateProgressDialog. The flag m_user_prompted is shared by both yes/no
 * questions: once the user has been asked anything, later questions answer yes on their own. A
 * vm::network_error_t picks the fallback route (faculty reachability, retry, message), while other
 * std::exception failures end the check with one error box.
 */
#include "update/UpdateManager.hpp"

#include "text_conversion.hpp"
#include "update/LUTPromptSequence.hpp"
#include "update/NetworkWait.hpp"
#include "update/UpdateDialog.hpp"
#include "update/UpdateEnvironment.hpp"
#include "update/UpdateProgressDialog.hpp"

#include "kestrix/faculty_website.hpp"
#include "kestrix/last_update_record.hpp"
#include "kestrix/timetable_manager.hpp"
#include "kestrix/update_jobs.hpp"
#include "kestrix/website_check.hpp"
#include "vorel/core/error.hpp"

#include <wx/msgdlg.h>
#include <wx/statusbr.h>

#include <exception>
#include <filesystem>
#include <memory>

namespace vm = vorel::mediator;
using kestrix::detail::calendar_date;
using kestrix::ui::GetUpdateEnvironment;
using kestrix::ui::ToWx;

namespace {

// A status text shown for as long as the object lives, or until Pop.
class StatusText {
public:
    // A null bar makes the object do nothing. The text is pushed onto field 0 above what was
    // there, so the pop brings the earlier text back.
    StatusText(wxStatusBar* bar, const wxString& text) : bar_(bar) {
        if (bar_ != nullptr)
            bar_->PushStatusText(text, 0);
    }
    ~StatusText() { Pop(); }
    // Clearing bar_ after popping makes a second call do nothing, so an explicit Pop followed by
    // the destructor pops only once.
    void Pop() {
        if (bar_ != nullptr)
            bar_->PopStatusText(0);
        bar_ = nullptr;
    }
    StatusText(const StatusText&) = delete;
    StatusText& operator=(const StatusText&) = delete;

private:
    wxStatusBar* bar_;
};

// Only wxYES counts as agreement; any other result of the box is a no.
bool AskYesNo(const wxString& text, const wxString& caption) {
    return wxMessageBox(text, caption, wxYES_NO | wxICON_QUESTION) == wxYES;
}

// Runs a job and records what it did in updated, also when it fails: data
// replaced before a later step failed is new data all the same.
template <typename Job>
void RunRecordingJob(bool& updated, Job job) {
    // The job fills report as it goes, so data_replaced is already true if a later step throws.
    kestrix::detail::update_job_report report;
    try {
        job(report);
    } catch (...) {
        // Recorded before rethrowing, so the failure path still counts data that was replaced.
        // updated is only raised, never cleared, so a failed job after a successful one keeps the
        // earlier true.
        updated = updated || report.data_replaced;
        throw;
    }
    updated = updated || report.data_replaced;
}

} // namespace

namespace kestrix::ui {

void ShowUnexpectedCheckError() {
    wxMessageBox("An unexpected error occurred while checking for updated timetable data!", "Error",
                 wxOK | wxICON_ERROR);
}

} // namespace kestrix::ui

// The members are initialised in declaration order, and m_user_prompted is declared before m_lut,
// so GetLUT runs after the flag has its default. If the members were reordered, the default false
// would overwrite the true that GetLUT may set. m_today is read once, so every comparison during
// this manager's life uses the same date.
UpdateManager::UpdateManager(kestrix::detail::TimetableManager* manager, wxStatusBar* status_bar,
                             PrepareForUpdate prepare_for_update)
    : m_manager(manager), m_today(GetUpdateEnvironment().today()), m_lut(GetLUT()), m_status_bar(status_bar),
      m_prepare_for_update(std::move(prepare_for_update)) {}

calendar_date UpdateManager::GetLUT() {
    if (const auto recorded = kestrix::detail::read_last_update_date(m_manager->data_directory()))
        return *recorded;
    // The prompt sequence runs during construction, before any check or dialog has started.
    kestrix::ui::RunLUTPromptSequence();
    m_user_prompted = true;
    // Returning 2007-01-01 makes m_lut < last_change_date() true for any later change date. With
    // m_user_prompted set, RunCheck then starts UpdateFromWebsite without a question.
    return calendar_date(2007, 1, 1);
}

void UpdateManager::ReadUpdateFile(const std::string& contents) {
    m_update_file = kestrix::detail::read_update_file(contents);
}

void UpdateManager::DownloadUpdateFile() {
    const std::string& website = GetUpdateEnvironment().sites.website;
    // m_update_file is assigned only after the download returns, so a vm::network_error_t leaves
    // the previous record in place and reaches the caller.
    m_update_file = kestrix::ui::WaitForNetwork([&website] { return kestrix::detail::download_update_file(website); });
}

bool UpdateManager::FacultyWebsiteReachable() const {
    const std::string& url = GetUpdateEnvironment().sites.faculty;
    // Asked only after the website gave no answer, to tell a website that is down from no
    // connection at all.
    return kestrix::ui::WaitForNetwork([&url] { return kestrix::detail::faculty_website_reachable(url); });
}

void UpdateManager::CheckForUpdates() {
    // Exceptions not derived from std::exception are not caught here and pass on to the caller.
    try {
        RunCheck();
    } catch (const std::exception&) {
        // The program's own errors (a short change record, a data directory
        // that cannot be written) and any other failure alike: the check
        // ends, the program goes on with the data it has.
        kestrix::ui::ShowUnexpectedCheckError();
    }
}

void UpdateManager::RunCheck() {
    // The loop repeats only through the continue after AskToUpdate, and m_retry_allowed is cleared
    // before that, so the website is asked at most twice.
    for (;;) {
        bool answered = true;
        try {
            DownloadUpdateFile();
        } catch (const vm::network_error_t&) {
            answered = false;
        }
        if (answered) {
            if (m_lut < m_update_file.last_change_date()) {
                // A user already prompted (for example by GetLUT's prompt sequence) gets the
                // update without this question.
                bool yes = m_user_prompted;
                if (!yes) {
                    m_user_prompted = true;
                    yes = AskYesNo("The Arts and Science timetable data has changed since the program last downloaded "
                                   "it.\nIt is recommended that you download the new timetable data.\n\nWould you "
                                   "like to download the new timetable data now?",
                                   "Timetable Data Update");
                }
                if (yes)
                    UpdateFromWebsite();
                return;
            }
            // Both the local data and the website's last check must be older than stale_data_days
            // before the Direct Update is offered. A recent website check alone keeps the
            // website's data trusted.
            if (m_today - m_lut > kestrix::detail::stale_data_days &&
                m_today - m_update_file.last_check_date() > kestrix::detail::stale_data_days) {
                // The website has fallen behind the faculty pages.
                OfferDirectUpdate();
            } else if (m_user_prompted) {
                // Shown only to a user who was already prompted, so a start-up check that finds
                // fresh data stays silent.
                wxMessageBox("The program's timetable data is up to date!", "Timetable Data Update",
                             wxOK | wxICON_INFORMATION);
            }
            return;
        }
        // With no answer from the website, data no older than stale_data_days is kept without any
        // message.
        if (m_today - m_lut <= kestrix::detail::stale_data_days)
            return;
        if (FacultyWebsiteReachable()) {
            OfferDirectUpdate();
            return;
        }
        if (m_retry_allowed) {
            // The user may connect before answering: yes checks once more.
            m_retry_allowed = false;
            if (AskToUpdate())
                continue;
            return;
        }
        wxMessageBox("Kestrix was unable to check for new timetable data. Please ensure you're connected to the "
                     "Internet and try again by selecting File->Update.",
                     "Error", wxOK | wxICON_ERROR);
        return;
    }
}

void UpdateManager::OfferDirectUpdate() {
    if (AskToUpdate())
        DirectUpdate();
}

bool UpdateManager::AskToUpdate() {
    // The text lives in the run memory, so every manager of the same run reuses the date of the
    // first LUT that composed it, even after a job has written a newer LUT.
    auto& text = kestrix::ui::GetUpdateRunMemory().ask_to_update_text;
    if (!text) {
        const std::string date = m_lut.text();
        text = "The database of course timetables was last updated on " + date +
               ". Since changes are made to the timetables from time to time, it is recommended that you update this "
               "database periodically.\nWould you like to update the database now?\n\nPress YES if you wish to "
               "update the database now (be sure you're connected to the Intenet).\nDepending on your connection "
               "speed, the update process may take a few minutes.\n\nPress NO if you do not wish to update the "
               "database now. Timetable data obtained on " +
               date + " will be used to generate your timetables.";
    }
    // The text is composed before this early return, so the first call fixes it even when the
    // answer is automatic.
    if (m_user_prompted)
        return true;
    m_user_prompted = true;
    return AskYesNo(ToWx(*text), "Update course timetables");
}

bool UpdateManager::ShowUpdateDialog() {
    // Reset once per command. Across the rounds of the loop m_updated only gathers, so an update
    // in any round is reported.
    m_updated = false;
    for (bool again = true; again;) {
        again = false;
        // Each round gets its own status text. It is popped before ShowModal so it does not stay
        // up behind the dialog, and popped in the catch path too.
        StatusText status(m_status_bar, "Initializing update dialog...");
        try {
            DialogKind kind = not_connected;
            try {
                DownloadUpdateFile();
                kind = m_lut < m_update_file.last_change_date() ? new_data : up_to_date;
            } catch (const vm::network_error_t&) {
                kind = FacultyWebsiteReachable() ? website_down : not_connected;
            }
            // UpdateDialog is a wx window, so the deleter calls Destroy instead of delete when the
            // pointer leaves the try block, both on success and when an exception unwinds.
            const std::shared_ptr<UpdateDialog> dialog(new UpdateDialog(this, kind),
                                                       [](UpdateDialog* shown) { shown->Destroy(); });
            status.Pop();
            dialog->ShowModal();
            again = dialog->CheckAgainRequested();
        } catch (const std::exception&) {
            status.Pop();
            kestrix::ui::ShowUnexpectedCheckError();
            // A failure in a later round still returns what earlier rounds replaced.
            return m_updated;
        }
    }
    return m_updated;
}

void UpdateManager::UpdateFromWebsite() { RunInProgressDialog(&UpdateManager::WebsiteUpdateJob); }

void UpdateManager::DirectUpdate() { RunInProgressDialog(&UpdateManager::DirectUpdateJob); }

void UpdateManager::RunInProgressDialog(Job job) {
    // A false from the callback means no dialog and no job, and m_updated keeps its value.
    if (!m_prepare_for_update())
        return;
    // The dialog copies m_lut for its failure text. The lambda calls the chosen member job on this
    // manager through the pointer to member.
    UpdateProgressDialog dialog(&m_lut, [this, job](const std::function<void(int)>& progress, unsigned range) {
        (this->*job)(progress, range);
    });
    dialog.ShowModal();
}

void UpdateManager::WebsiteUpdateJob(const std::function<void(int)>& progress, unsigned range) const {
    // The job is const yet records into m_updated, which is declared mutable for this reason.
    RunRecordingJob(m_updated, [&](kestrix::detail::update_job_report& report) {
        kestrix::detail::website_update_job(*m_manager, GetUpdateEnvironment().sites, m_update_file,
                                            {progress, range}, report);
    });
}

void UpdateManager::DirectUpdateJob(const std::function<void(int)>& progress, unsigned range) const {
    RunRecordingJob(m_updated, [&](kestrix::detail::update_job_report& report) {
        kestrix::detail::direct_update_job(*m_manager, GetUpdateEnvironment().faculty_pages, {progress, range}, report);
    });
}
