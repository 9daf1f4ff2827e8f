#pragma once
// The modal dialog in which an update job runs: a text, a gauge and an
// "&OK" button that only works once the job is over. The job starts on the
// dialog's first idle event and runs exactly once; its outcome is the text
// "Update complete!" or a message box that tells what went wrong.

#include "kestrix/calendar_date.hpp"
#include "vorel/wx/GaugeProgressIndicator.hpp"

#include <wx/dialog.h>

#include <functional>

class wxBoxSizer;
class wxButton;
class wxGauge;
class wxIdleEvent;
class wxStaticText;

class UpdateProgressDialog : public wxDialog {
public:
    /// An update job: reports progress 0 ... range through the callback.
    using Job = std::function<void(const std::function<void(int)>& progress, unsigned range)>;

    enum State : int { ready = 0, running = 1, done = 2 };
    enum : int { ID_OK_BUTTON = 480 };
    static constexpr int gauge_range = 1000;

    /// last_update: the date of the data in use, copied now, for the
    /// failure text of a parse error.
    UpdateProgressDialog(const kestrix::detail::calendar_date* last_update, Job job);
    ~UpdateProgressDialog() override;

    int GetState() const { return m_state; }
    wxStaticText* GetText() const { return m_text; }
    wxGauge* GetGauge() const { return m_gauge; }
    wxButton* GetOKButton() const { return m_ok_button; }

    /// The text of the "Update failed" box for the exception being handled
    /// (call inside a catch block).
    static wxString FailureText(const kestrix::detail::calendar_date& last_update);

private:
    void OnIdle(wxIdleEvent& event);
    void OnOK(wxCommandEvent& event);
    void RunJob();

    kestrix::detail::calendar_date m_last_update;
    Job m_job;
    int m_state = ready;
    wxBoxSizer* m_sizer;
    wxStaticText* m_text;
    wxGauge* m_gauge;
    wxButton* m_ok_button;
    vorel::mediator::GaugeCancellableProgressIndicator m_indicator;
};
