#pragma once
// Step 4 of the course selection wizard: generates the timetables of the
// selected configurations once the page is shown, with a gauge and live
// statistics.
//
// The generation runs inside the page's idle handler and keeps the wizard
// working through the progress indicator's event processing, so Back, Finish
// and Cancel are handled while it is on the stack. Those handlers only ask it
// to stop: a confirmed Back changes the page once the run has unwound, a
// confirmed Cancel ends the wizard's modal loop, which returns only after the
// idle handler has. No second run starts and no page goes away under a
// running one.

#include "CourseSelectionWizard.hpp"

#include "kestrix/generation_statistics.hpp"
#include "vorel/wx/GaugeProgressIndicator.hpp"

#include <array>
#include <chrono>
#include <string>

class wxGauge;
class wxIdleEvent;
class wxStaticText;

class CourseSelectionWizard::TimetableGenerationPage : public CourseSelectionWizardPage {
public:
    using clock = std::chrono::steady_clock;

    TimetableGenerationPage(CourseSelectionWizard* wizard, kestrix::detail::CourseLoad& course_load);
    ~TimetableGenerationPage() override;

    /// The run is on the stack.
    bool IsGenerating() const { return running_; }
    /// The last run finished: Finish is allowed.
    bool IsComplete() const { return complete_; }
    /// How long the last run that was not stopped took.
    clock::duration LastRunDuration() const { return last_run_; }

    wxGauge* GetGauge() const { return gauge_; }
    wxStaticText* GetCountText() const { return count_text_; }
    wxStaticText* GetElapsedText() const { return elapsed_text_; }
    wxStaticText* GetSpeedText() const { return speed_text_; }
    /// Says which configurations are incomplete, and why; hidden when none is.
    wxStaticText* GetNoticeText() const { return notice_; }

    /// The three statistics texts: "Timetables Generated: 1234", "Elapsed
    /// Time: 1:05", "Average Generation Speed: 5600 timetables/sec".
    static std::array<std::string, 3> StatisticsTexts(const kestrix::detail::GenerationStatistics& statistics);

    /// The longest the event loop waits between two turns for the run's
    /// progress reports (each report draws the gauge and processes events).
    static constexpr clock::duration report_interval = std::chrono::milliseconds(15);
    /// The statistics texts change at most this often.
    static constexpr clock::duration statistics_interval = std::chrono::milliseconds(100);

private:
    void OnLoadPage(wxWizardEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnBackOrFinish(wxWizardEvent& event);
    void OnWizardCancel(wxWizardEvent& event);

    void Generate();
    void OnStatistics(const kestrix::detail::GenerationStatistics& statistics);
    void ShowStatistics(const kestrix::detail::GenerationStatistics& statistics);
    /// Takes the course load back to the state of the previous page.
    void UndoToPreviousPage();

    wxGauge* gauge_;
    wxStaticText* count_text_;
    wxStaticText* elapsed_text_;
    wxStaticText* speed_text_;
    wxStaticText* notice_;
    vorel::mediator::GaugeCancellableProgressIndicator indicator_;
    /// Set from construction until the page is shown, so that nothing runs
    /// before, and again once a run has begun.
    bool generation_started_ = true;
    bool running_ = false;
    bool complete_ = false;
    /// Back was confirmed while the run was on the stack: the page goes back
    /// once the run has unwound.
    bool back_after_stop_ = false;
    /// The page change that carries out that Back, asked nothing again.
    bool back_confirmed_ = false;
    kestrix::detail::GenerationStatistics statistics_;
    clock::time_point statistics_shown_;
    clock::duration last_run_{};
};
