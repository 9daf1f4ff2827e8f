/*
 * Runs the generation of timetables from the idle handler once the page is on screen. Progress
 * reports and statistics updates are throttled during the run, and afterwards the page shows the
 * outcome: the complete prompt with any incomplete-generation notice, the failure prompt, or a
 * deferred Back. Page changes and Cancel during a run only request a stop through indicator_. The
 * flags running_, generation_started_, back_after_stop_ and back_confirmed_ pass the rest between
 * handlers. Each arrival at the page rearms a run, and UndoToPreviousPage rolls the course load
 * back according to which page is the previous one.
 */
#include "CourseSelectionWizardTimetableGenerationPage.hpp"

#include "CourseSelectionWizardConfigurationHintsPage.hpp"
#include "CourseSelectionWizardConfigurationSelectionPage.hpp"
#include "CourseSelectionWizardCourseSelectionPage.hpp"
#include "incomplete_timetables.hpp"
#include "stoppable_run.hpp"
#include "text_conversion.hpp"

#include "kestrix/course_load.hpp"
#include "kestrix/course_load_state.hpp"
#include "vorel/core/error.hpp"

#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <string>

using kestrix::detail::course_load_state;
using kestrix::detail::GenerationStatistics;

namespace {

const char* const waiting_prompt = "Please wait while timetables are generated...";
const char* const complete_prompt = "Generation Complete!";
const char* const failed_prompt = "The timetables could not be generated.\nGo back to change your selection, or "
                                  "press 'Cancel'.";

wxStaticText* Text(wxWindow* parent, const wxString& label, long style = 0) {
    return new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, style, "staticText");
}

} // namespace

CourseSelectionWizard::TimetableGenerationPage::TimetableGenerationPage(CourseSelectionWizard* wizard,
                                                                        kestrix::detail::CourseLoad& course_load)
    : CourseSelectionWizardPage(wizard, course_load),
      gauge_(new wxGauge(this, wxID_ANY, 1000, wxDefaultPosition, wxDefaultSize, wxGA_SMOOTH | wxGA_HORIZONTAL,
                         wxDefaultValidator, "gauge")),
      count_text_(Text(this, "Timetables Generated: 0")), elapsed_text_(Text(this, "Elapsed Time: 0:00")),
      speed_text_(Text(this, "Average Generation Speed: 0 timetables/sec")),
      notice_(Text(this, wxEmptyString, wxALIGN_CENTRE_HORIZONTAL)),
      indicator_(vorel::mediator::GaugeProgressIndicator(gauge_)) {
    wxBoxSizer* sizer = BuildTop("Step 4: Timetable Generation", waiting_prompt);
    sizer->Add(gauge_, 0, wxEXPAND);
    sizer->Add(count_text_, 0, wxALL | wxALIGN_CENTER, 10);
    sizer->Add(elapsed_text_, 0, wxBOTTOM | wxALIGN_CENTER, 10);
    sizer->Add(speed_text_, 0, wxALIGN_CENTER);
    sizer->Add(notice_, 0, wxALL | wxALIGN_CENTER, 10);
    // The notice stays hidden until a completed run has something to report.
    notice_->Hide();
    SetSizerAndFit(sizer);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &TimetableGenerationPage::OnLoadPage, this);
    // PAGE_CHANGING covers both directions: Finish when going forward, Back when not.
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &TimetableGenerationPage::OnBackOrFinish, this);
    Bind(wxEVT_WIZARD_CANCEL, &TimetableGenerationPage::OnWizardCancel, this);
    Bind(wxEVT_IDLE, &TimetableGenerationPage::OnIdle, this);
}

CourseSelectionWizard::TimetableGenerationPage::~TimetableGenerationPage() = default;

void CourseSelectionWizard::TimetableGenerationPage::OnLoadPage(wxWizardEvent& event) {
    event.Skip();
    // While a run is on the stack, its flags and gauge are left untouched.
    if (running_)
        return;
    // Clearing generation_started_ arms OnIdle to start a fresh run on the next idle event while
    // the page is shown.
    generation_started_ = false;
    complete_ = false;
    indicator_.Reset();
    GetPromptText()->SetLabel(waiting_prompt);
    notice_->Hide();
    Layout();
}

void CourseSelectionWizard::TimetableGenerationPage::OnIdle(wxIdleEvent& event) {
    event.Skip();
    // The progress reports process idle events too: the flags keep the run
    // from starting inside itself.
    if (!IsShownOnScreen() || generation_started_ || running_)
        return;
    generation_started_ = true;
    Generate();
}

void CourseSelectionWizard::TimetableGenerationPage::Generate() {
    running_ = true;
    statistics_ = {};
    statistics_shown_ = {};
    // Reports come up to a thousand times a run, some microseconds apart on a
    // fast search: drawing and event processing are kept to one report per
    // interval (and the last). A stop can only be requested while events are
    // processed, and each report that processes them checks for it next, so
    // no stop waits for a skipped report.
    const unsigned range = static_cast<unsigned>(gauge_->GetRange());
    // The epoch time point makes the first report always draw.
    auto last_report = clock::time_point{};
    const kestrix::detail::ProgressIndicator progress{
        [this, range, &last_report](int value) {
            const auto now = clock::now();
            // The final report, value equal to range, always draws. With a range of 1000, value
            // 1000 draws even 1 ms after the last draw, while value 500 only 10 ms after one is
            // skipped.
            if (static_cast<unsigned>(value) != range && now - last_report < report_interval)
                return;
            last_report = now;
            indicator_(value);
        },
        range};
    const auto start = clock::now();
    const auto outcome = kestrix::ui::RunStoppable([&] {
        Load().GenerateTimetables(progress, [this](GenerationStatistics statistics) { OnStatistics(statistics); });
    });
    // running_ is cleared before the deferred Back below, so OnBackOrFinish, which the ShowPage
    // call triggers, does not take its running branch.
    running_ = false;
    // Shows the latest statistics whatever the throttle skipped.
    ShowStatistics(statistics_);

    switch (outcome) {
    case kestrix::ui::run_outcome::completed: {
        // Only a completed run updates last_run_.
        last_run_ = clock::now() - start;
        complete_ = true;
        GetPromptText()->SetLabel(complete_prompt);
        const std::string notice = kestrix::ui::IncompleteGenerationText(Load(), statistics_.storage_budget_reached);
        if (!notice.empty()) {
            notice_->SetLabel(kestrix::ui::ToWx(notice));
            // Example: a client width of 600 wraps at 580, while a width of 150 wraps at 500.
            notice_->Wrap(GetClientSize().x > 200 ? GetClientSize().x - 20 : 500);
            notice_->Show();
        }
        break;
    }
    case kestrix::ui::run_outcome::stopped:
        // Stopped by Cancel (the wizard is closing) or by Back, carried out
        // now that nothing of the run is left on the stack.
        if (back_after_stop_) {
            back_after_stop_ = false;
            // Skipped when the wizard has been closed or the page has no previous page.
            if (Wizard()->IsShown() && GetPrev() != nullptr) {
                // Set only around ShowPage, so that OnBackOrFinish asks no second confirmation and
                // goes straight to UndoToPreviousPage.
                back_confirmed_ = true;
                Wizard()->ShowPage(GetPrev(), false);
                back_confirmed_ = false;
            }
        }
        break;
    case kestrix::ui::run_outcome::failed:
        // RunStoppable has shown what went wrong.
        GetPromptText()->SetLabel(failed_prompt);
        break;
    }
    Layout();
}

void CourseSelectionWizard::TimetableGenerationPage::OnStatistics(const GenerationStatistics& statistics) {
    // The latest statistics are always kept, even when the display is not updated, so the final
    // ShowStatistics after the run has them.
    statistics_ = statistics;
    const auto now = clock::now();
    if (now - statistics_shown_ < statistics_interval)
        return;
    statistics_shown_ = now;
    ShowStatistics(statistics);
}

std::array<std::string, 3>
CourseSelectionWizard::TimetableGenerationPage::StatisticsTexts(const GenerationStatistics& statistics) {
    // elapsed 65 gives "1:05", with the seconds padded to two digits.
    const auto seconds = statistics.elapsed % 60;
    return {"Timetables Generated: " + std::to_string(statistics.timetables),
            "Elapsed Time: " + std::to_string(statistics.elapsed / 60) + ":" + (seconds < 10 ? "0" : "") +
                std::to_string(seconds),
            "Average Generation Speed: " + std::to_string(statistics.speed) + " timetables/sec"};
}

void CourseSelectionWizard::TimetableGenerationPage::ShowStatistics(const GenerationStatistics& statistics) {
    const auto texts = StatisticsTexts(statistics);
    count_text_->SetLabel(texts[0]);
    elapsed_text_->SetLabel(texts[1]);
    speed_text_->SetLabel(texts[2]);
    Layout();
}

void CourseSelectionWizard::TimetableGenerationPage::OnBackOrFinish(wxWizardEvent& event) {
    // A true direction is Finish, which is allowed only after a completed run.
    if (event.GetDirection()) {
        if (!complete_) {
            wxMessageBox("You cannot click 'Finish' until the generation process is complete.\nIf you'd like to abort "
                         "the generation process, press 'Cancel'.",
                         "Invalid operation", wxOK | wxICON_ERROR);
            event.Veto();
        }
        return;
    }
    if (!back_confirmed_) {
        // Already going back as soon as the run stops.
        if (back_after_stop_) {
            event.Veto();
            return;
        }
        if (wxMessageBox("Are you sure you want to return to the Configuration Selection Page? Timetables generated "
                         "so far will be lost.",
                         "Confirmation", wxYES_NO | wxICON_QUESTION, this) != wxYES) {
            event.Veto();
            return;
        }
        // Stops are requested here, but the page change is left to Generate once the run has
        // returned.
        if (running_) {
            // The course load is in use by the run: it changes, and the page
            // with it, once the run has unwound.
            indicator_.RequestStop();
            back_after_stop_ = true;
            event.Veto();
            return;
        }
    }
    // If undoing fails, the veto keeps the page.
    if (!Wizard()->Attempt([&] { UndoToPreviousPage(); }))
        event.Veto();
}

void CourseSelectionWizard::TimetableGenerationPage::UndoToPreviousPage() {
    auto& load = Load();
    // Timetables are discarded only when they exist; a failed or stopped run may not have produced
    // any.
    if (load.GetState() == course_load_state::timetables_generated)
        load.DiscardTimetables();
    CourseSelectionWizard& wizard = *Wizard();
    // The previous page was set by the page that led here. For example, from the course page both
    // configurations and courses are unselected.
    if (GetPrev() == wizard.GetCoursePage()) {
        load.UnselectConfigurations();
        load.UnselectCourses();
    } else if (GetPrev() == wizard.GetHintsPage()) {
        load.UnselectConfigurations();
        load.UnspecifySessions();
    } else if (GetPrev() == wizard.GetConfigurationPage()) {
        load.UnselectConfigurations();
    } else {
        throw vorel::mediator::error_t("Unexpected previous page for TimetableGenerationPage", "unknown",
                                       "OnBackOrFinish");
    }
    // Finish is blocked again until a new run completes.
    complete_ = false;
}

void CourseSelectionWizard::TimetableGenerationPage::OnWizardCancel(wxWizardEvent& event) {
    if (wxMessageBox("Are you sure you want to cancel the wizard?", "Confirmation", wxYES_NO | wxICON_QUESTION,
                     this) != wxYES) {
        event.Veto();
        return;
    }
    // After a confirmed Cancel the event is not vetoed, and a running run is asked to stop.
    if (running_)
        indicator_.RequestStop();
}
