#pragma once
// Nested progress: turns a recursive or multi-stage computation into one
// fraction of the whole job between 0 and 1.

#include <deque>
#include <functional>
#include <stdexcept>
#include <utility>

namespace vorel::mediator {

/// Reports fractions to an indicator I (anything callable with a double).
/// Use for a recursive search: BeginSubtasks(n) on entering a level with n
/// alternatives, CompleteSubtask() after each alternative, EndSubtasks() on
/// leaving the level. Every alternative of a level is worth the same share
/// of its enclosing alternative.
///
/// Reports happen at every candidate of a timetable search, so everything
/// here is inline and calls I directly; put a filter such as
/// EfficientProgressIndicator in front of anything expensive.
template <typename I>
class subtaskable_progress_tracker {
public:
    /// Reports a fraction x of the current subtask; refers to the tracker,
    /// which must outlive it.
    class current_task_indicator {
    public:
        explicit current_task_indicator(subtaskable_progress_tracker& tracker) : tracker_(&tracker) {}
        void operator()(double fraction) const {
            tracker_->progress_ = tracker_->base_ + fraction * tracker_->step_;
            tracker_->report();
        }

    private:
        subtaskable_progress_tracker* tracker_;
    };

    explicit subtaskable_progress_tracker(I indicator) : indicator_(std::move(indicator)) {}

    // The current-task indicators point at the tracker.
    subtaskable_progress_tracker(const subtaskable_progress_tracker&) = delete;
    subtaskable_progress_tracker& operator=(const subtaskable_progress_tracker&) = delete;

    /// The current task consists of count subtasks (0 counts as 1). Reports
    /// nothing.
    void BeginSubtasks(unsigned count) {
        if (count == 0)
            count = 1;
        levels_.push_back(count);
        step_ /= count;
    }

    /// One subtask of the innermost level is finished; continues from where
    /// the current-task indicator was handed out, if one was.
    void CompleteSubtask() {
        if (pending_) {
            progress_ = base_ + step_;
            pending_ = false;
        } else {
            progress_ += step_;
        }
        report();
    }

    /// The innermost level is finished. Progress goes back to where the
    /// enclosing subtask started, so that the caller's next CompleteSubtask
    /// adds exactly one enclosing step and rounding errors do not add up.
    /// Ending the outermost level reports the whole job as done.
    void EndSubtasks() {
        if (levels_.empty())
            throw std::logic_error("EndSubtasks called without a matching BeginSubtasks");
        step_ *= levels_.back();
        levels_.pop_back();
        progress_ -= step_;
        if (levels_.empty()) {
            progress_ = 1.0;
            report();
        }
    }

    /// A callable taking the fraction done of the current subtask. The next
    /// CompleteSubtask continues from the progress at this call, whatever
    /// fraction was reported last.
    current_task_indicator GetProgressIndicatorForCurrentTask() {
        pending_ = true;
        base_ = progress_;
        return current_task_indicator(*this);
    }

    double progress() const { return progress_; }
    std::size_t depth() const { return levels_.size(); }
    I& indicator() { return indicator_; }

private:
    void report() { indicator_(progress_); }

    I indicator_;
    double progress_ = 0.0;
    double step_ = 1.0;
    std::deque<unsigned> levels_;
    bool pending_ = false;
    double base_ = 0.0;
};

} // namespace vorel::mediator

namespace kestrix::detail {

/// The tracker of the faculty page parsers: every report reaches the callback.
using ProgressTrackerT = vorel::mediator::subtaskable_progress_tracker<std::function<void(double)>>;

} // namespace kestrix::detail
