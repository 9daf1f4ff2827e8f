#pragma once
// Progress of a generation run: the nested subtask arithmetic of
// vorel::mediator::subtaskable_progress_tracker, reproduced operation for
// operation, over an EfficientProgressIndicator. A search completes one
// subtask per candidate section at every level, hundreds of millions of
// times per run; this class lets it complete a whole run of candidates at
// once while passing on exactly the integers that one CompleteSubtask per
// candidate would pass on, at the same points.

#include "vorel/core/efficient_progress_indicator.hpp"
#include "vorel/core/progress_indicator.hpp"

#include <cstdint>
#include <functional>

namespace kestrix::detail {

class search_progress {
public:
    explicit search_progress(const ProgressIndicator& indicator);

    /// BeginSubtasks(count).
    void begin(unsigned count) { step_ /= count == 0 ? 1u : count; }

    /// CompleteSubtask().
    void complete() {
        progress_ += step_;
        report();
    }

    /// EndSubtasks() of an inner level begun with count.
    void end(unsigned count) {
        step_ *= count == 0 ? 1u : count;
        progress_ -= step_;
    }

    /// EndSubtasks() of the outermost level: the whole job is done.
    void finish(unsigned count) {
        end(count);
        progress_ = 1.0;
        report();
    }

    /// count CompleteSubtask() calls in a row.
    void complete_many(std::uint64_t count);

    /// The smallest t in 1 .. limit such that the t-th of the next
    /// CompleteSubtask() calls passes a value on; 0 when none of the next
    /// limit calls does.
    std::uint64_t completes_until_report(std::uint64_t limit) const;

    /// count CompleteSubtask() calls that are known to pass nothing on
    /// (count < completes_until_report(count) or that returned 0).
    void skip(std::uint64_t count) { progress_ = advance(progress_, step_, count); }

    double progress() const { return progress_; }
    double step() const { return step_; }

    /// Sets the fraction reached by a run of subtasks whose exact result the
    /// caller computed and which passed nothing on (every value on the way
    /// equal to last()).
    void set_progress(double progress) { progress_ = progress; }
    /// Sets the step that such a run left behind (EndSubtasks of the levels
    /// inside it multiply back the step they divided).
    void set_step(double step) { step_ = step; }

    /// The integer the indicator makes of a fraction, and the last one it
    /// passed on (-1 before the first).
    int value(double fraction) const { return indicator_.value(fraction); }
    int last() const { return indicator_.last(); }

    /// The fraction after count additions of step to progress, rounded after
    /// every addition exactly as count separate additions are.
    static double advance(double progress, double step, std::uint64_t count);

private:
    void report() {
        if (value(progress_) != indicator_.last())
            indicator_(progress_);
    }

    vorel::mediator::EfficientProgressIndicator<std::function<void(int)>> indicator_;
    double progress_ = 0.0;
    double step_ = 1.0;
};

} // namespace kestrix::detail
