#pragma once
// Adapters between fractions of a job (doubles in 0 ... 1) and integer
// progress callbacks.

#include "vorel/core/progress_indicator.hpp"

#include <cmath>
#include <functional>
#include <limits>
#include <type_traits>
#include <utility>

namespace vorel::mediator {

/// Takes a fraction and passes the callback the fraction scaled to range,
/// truncated toward zero, but only when that integer differs from the last
/// one passed. Reports arrive once per candidate of a search; this filter
/// keeps the callback (a gauge redraw and event processing) down to about
/// range calls per operation.
template <typename F>
class EfficientProgressIndicator {
public:
    EfficientProgressIndicator(F callback, unsigned range) : callback_(std::move(callback)), range_(range) {}

    explicit EfficientProgressIndicator(const kestrix::detail::ProgressIndicator& indicator)
        requires std::is_constructible_v<F, const std::function<void(int)>&>
        : callback_(indicator.callback), range_(indicator.range) {}

    void operator()(double fraction) {
        const int scaled = value(fraction);
        if (scaled != last_) {
            callback_(scaled);
            last_ = scaled;
        }
    }

    /// The integer a fraction stands for: scaled to range and truncated
    /// toward zero, clamped to the range of int; last() for NaN, which
    /// passes nothing on. The one conversion of fractions to reports: code
    /// that predicts reports (the timetable search) asks it too.
    int value(double fraction) const {
        const double scaled = fraction * range_;
        if (scaled > -2147483649.0 && scaled < 2147483648.0) [[likely]]
            return static_cast<int>(scaled);
        // Out of the integer range: converting would be undefined.
        if (std::isnan(scaled))
            return last_;
        return scaled > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    }

    unsigned range() const { return range_; }
    /// The last value passed to the callback; -1 before the first one.
    int last() const { return last_; }

private:
    F callback_;
    unsigned range_;
    int last_ = -1;
};

EfficientProgressIndicator(const kestrix::detail::ProgressIndicator&)
    -> EfficientProgressIndicator<std::function<void(int)>>;

/// Takes an integer out of granularity and passes the callback the fraction.
template <typename F>
class GranularProgressIndicator {
public:
    GranularProgressIndicator(F callback, unsigned granularity)
        : callback_(std::move(callback)), granularity_(granularity) {}

    void operator()(int value) { callback_(static_cast<double>(value) / granularity_); }

    unsigned granularity() const { return granularity_; }

private:
    F callback_;
    unsigned granularity_;
};

} // namespace vorel::mediator
