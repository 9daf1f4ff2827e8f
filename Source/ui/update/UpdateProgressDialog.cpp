/*
 * Runs one update job inside a modal dialog that holds a text, a gauge and an OK button. The job
 * starts from the first idle event after the dialog appears and reports into the gauge through a
 * cancellable indicator. On success the text changes and the OK button becomes the only way to
 * close the dialog. Any other outcome shows a box whose text FailureText chooses by exception
 * type, and the dialog ends with wxID_CANCEL. m_state moves from ready to running to done and
 * guards both the idle handler and the OK button.
 */
#include "update/UpdateProgressDialog.hpp"

#include "stoppable_run.hpp"
#include "text_conversion.hpp"
#include "update/NetworkWait.hpp"

#include "kestrix/build_settings.hpp"
#include "vorel/core/error.hpp"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace vm = vorel::mediator;
using kestrix::ui::ToWx;

// last_update is dereferenced and copied here, so the pointer needs to be valid only during
// construction. m_indicator can wrap m_gauge because m_gauge is declared, and so built, before it.
UpdateProgressDialog::UpdateProgressDialog(const kestrix::detail::calendar_date* last_update, Job job)
    : wxDialog(nullptr, wxID_ANY, "Timetable Data Update", wxDefaultPosition, wxDefaultSize, wxCAPTION, "dialog"),
      m_last_update(*last_update), m_job(std::move(job)), m_sizer(new wxBoxSizer(wxVERTICAL)),
      m_text(new wxStaticText(this, wxID_ANY, "Downloading timetable data...", wxDefaultPosition, wxDefaultSize,
                              wxALIGN_CENTRE_HORIZONTAL, "staticText")),
      m_gauge(new wxGauge(this, wxID_ANY, gauge_range, wxDefaultPosition, wxDefaultSize,
                          wxGA_HORIZONTAL | wxGA_SMOOTH, wxDefaultValidator, "gauge")),
      m_ok_button(new wxButton(this, ID_OK_BUTTON, "&OK", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                               "button")),
      m_indicator(vm::GaugeProgressIndicator(m_gauge)) {
    m_sizer->AddSpacer(15);
    m_sizer->Add(m_text, 0, wxALIGN_CENTER);
    m_sizer->AddSpacer(15);
    m_sizer->Add(m_gauge, 0, wxEXPAND | wxLEFT | wxRIGHT, 15);
    m_sizer->AddSpacer(15);
    // The 100-pixel side borders keep the button narrower than the gauge.
    m_sizer->Add(m_ok_button, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT, 100);
    m_sizer->AddSpacer(15);
    SetSizer(m_sizer);
    m_sizer->Fit(this);

    // The job waits for idle rather than starting here, so it runs only once the modal loop is
    // showing the dialog.
    Bind(wxEVT_IDLE, &UpdateProgressDialog::OnIdle, this);
    Bind(wxEVT_BUTTON, &UpdateProgressDialog::OnOK, this, ID_OK_BUTTON);
}

UpdateProgressDialog::~UpdateProgressDialog() = default;

void UpdateProgressDialog::OnOK(wxCommandEvent&) {
    if (m_state == done)
        EndModal(wxID_OK);
}

void UpdateProgressDialog::OnIdle(wxIdleEvent& event) {
    // Skip lets other handlers of the idle event run too.
    event.Skip();
    // Idle events keep arriving during and after the job; this check makes the job run once.
    if (m_state != ready)
        return;
    RunJob();
}

void UpdateProgressDialog::RunJob() {
    // The state becomes running before the job starts, so idle events handled while the job waits
    // do not start it a second time.
    m_state = running;
    m_ok_button->Disable();
    Layout();

    const auto outcome = kestrix::ui::RunStoppable(
        [this] {
            // The dialog is modal: while a download waits, only it answers.
            kestrix::ui::ResponsiveNetworkWait responsive(false);
            // A copy of the indicator is taken, and the progress callback captures it by value.
            const vm::GaugeCancellableProgressIndicator indicator = m_indicator;
            m_job([indicator](int value) { indicator(value); }, gauge_range);
        },
        [this] { wxMessageBox(FailureText(m_last_update), "Update failed", wxOK | wxICON_ERROR); });
    // The job's gauge_range of 1000 matches the gauge's range, so a progress value of 500 fills
    // half of it.
    if (outcome != kestrix::ui::run_outcome::completed) {
        EndModal(wxID_CANCEL);
        return;
    }
    m_text->SetLabel("Update complete!");
    // On failure m_state stays running, so OnOK never ends a failed dialog; EndModal above has
    // already done so.
    m_state = done;
    m_ok_button->Enable();
    m_ok_button->SetFocus();
    Layout();
}

wxString UpdateProgressDialog::FailureText(const kestrix::detail::calendar_date& last_update) {
    try {
        // The bare throw rethrows the exception being handled, and the catch clauses sort it. With
        // no exception active, std::terminate ends the program.
        throw;
    } catch (const vm::network_error_t&) {
        return "Kestrix was unable to download the updated timetable data.\nPlease ensure that you have a working "
               "internet connection and try again.";
    } catch (const vm::parser_error_t&) {
        return ToWx("A parsing error occurred while trying to update the database of course timetables.\nPlease "
                    "notify the author at " +
                    kestrix::detail::build_settings::contact_address() +
                    ", who will rectify the problem\nas soon as possible, and release a new version of the program "
                    "with the problem\nfixed. Until then, please refrain from attempting to update the database,\nas "
                    "the problem is likely to re-occur. Timetable data obtained on " +
                    last_update.text() + "\nwill be used to generate your timetables.");
    } catch (...) {
        // Any other failure, the program's own or not (memory, the file
        // system): the job's own safety has left the data as it was.
        return "An unexpected error occurred while trying update the database of corse timetables.\nPlease try "
               "again.";
    }
}
