/*
 * Sorts a course load's selected activities into full-year courses, half courses with a fixed term
 * and half courses that may go in either term. It also keeps fall_target, the number of fall
 * sessions a balanced configuration needs. specify_session and unspecify_sessions move half
 * courses between the fixed and open lists without changing their combined count.
 * make_configurations builds one base configuration from the full-year and fixed sessions and
 * copies it once per way of splitting the open half courses between the terms. When the half
 * courses are odd in number, a placeholder activity joins for the duration of the call so that the
 * split can be even.
 */
#include "generation/activity_load.hpp"

#include "activity/activity.hpp"
#include "generation/combinations.hpp"
#include "vorel/core/error.hpp"
#include "vorel/core/must_find.hpp"

#include <algorithm>
#include <optional>

namespace kestrix::detail {

using vorel::mediator::error_t;

const activity* placeholder_activity() {
    static const activity placeholder("AAA000H1", "", activity_length::half);
    return &placeholder;
}

bool is_placeholder(const activity* a) { return a->code() == "AAA000H1"; }

bool offered_in_both_terms(const activity& a) {
    const auto& sessions = a.sessions();
    if (sessions.size() != 2)
        return false;
    const auto first = sessions[0].type();
    const auto second = sessions[1].type();
    return (first == session_type::fall && second == session_type::spring) ||
           (first == session_type::spring && second == session_type::fall);
}

void activity_load::add_activity(const activity* a) {
    if (a->sessions().empty())
        throw error_t("Unable to select course " + a->code(), "The course has no sessions", "add_activity");
    selected_activities_.push_back(a);
    if (a->length() == activity_length::full) {
        full_year_activities_.push_back(a);
        ++fall_target_;
        return;
    }
    if (offered_in_both_terms(*a))
        unspecified_activities_.push_back(a);
    else
        fixed_sessions_.emplace_back(a, a->sessions().front().type());
    // fall_target_ grows on every second half course. After three half courses the sums are 1, 2,
    // 3 and it has grown only once, so it equals the full-year courses plus half the half courses,
    // rounded down.
    if ((unspecified_activities_.size() + fixed_sessions_.size()) % 2 == 0)
        ++fall_target_;
}

void activity_load::specify_session(const std::string& code, session_type type) {
    const activity* found = vorel::mediator::must_find_if(
        unspecified_activities_, [&](const activity* a) { return a->code() == code; },
        "The course " + code + " is not selected or not offered in both sessions!");
    fixed_sessions_.emplace_back(found, type);
    // Removes only the first occurrence of the pointer must_find_if returned.
    unspecified_activities_.erase(std::find(unspecified_activities_.begin(), unspecified_activities_.end(), found));
}

void activity_load::unspecify_sessions() {
    std::vector<std::pair<const activity*, session_type>> kept;
    for (const auto& fixed : fixed_sessions_) {
        if (offered_in_both_terms(*fixed.first))
            unspecified_activities_.push_back(fixed.first);
        else
            kept.push_back(fixed);
    }
    fixed_sessions_ = std::move(kept);
}

void activity_load::clear() {
    full_year_activities_.clear();
    fixed_sessions_.clear();
    unspecified_activities_.clear();
    selected_activities_.clear();
    fall_target_ = 0;
}

namespace {

// Takes the placeholder out again however make_configurations ends.
class placeholder_guard {
public:
    placeholder_guard(std::vector<const activity*>& unspecified, unsigned& fall_target)
        : unspecified_(unspecified), fall_target_(fall_target) {
        unspecified_.push_back(placeholder_activity());
        ++fall_target_;
    }
    placeholder_guard(const placeholder_guard&) = delete;
    placeholder_guard& operator=(const placeholder_guard&) = delete;
    ~placeholder_guard() {
        // Removes every placeholder entry, wherever it ended up, and undoes the constructor's
        // increment.
        std::erase_if(unspecified_, is_placeholder);
        --fall_target_;
    }

private:
    std::vector<const activity*>& unspecified_;
    unsigned& fall_target_;
};

} // namespace

void activity_load::make_configurations(std::vector<activity_configuration>& out) {
    out.clear();
    activity_configuration base;
    for (const auto* a : full_year_activities_)
        base.add_session(&a->sessions().front());
    for (const auto& [a, type] : fixed_sessions_)
        base.add_session(session_of_type(a, type));

    const auto u = unspecified_activities_.size();
    if (u == 0) {
        base.lock();
        out.push_back(std::move(base));
        return;
    }
    // For a single open course both terms become separate configurations, with no balancing
    // against fall_target_.
    if (u == 1) {
        for (const auto type : {session_type::fall, session_type::spring}) {
            auto configuration = base;
            configuration.add_session(session_of_type(unspecified_activities_.front(), type));
            configuration.lock();
            out.push_back(std::move(configuration));
        }
        return;
    }

    std::optional<placeholder_guard> placeholder;
    // An odd total of half courses gets the placeholder, which raises fall_target_ to half the
    // total rounded up and makes the total even.
    if ((u + fixed_sessions_.size()) % 2 == 1)
        placeholder.emplace(unspecified_activities_, fall_target_);

    const auto k = std::count_if(fixed_sessions_.begin(), fixed_sessions_.end(),
                                 [](const auto& fixed) { return fixed.second == session_type::fall; });
    const auto n = static_cast<long long>(unspecified_activities_.size());
    // r is how many open courses, placeholder included, go to fall. Example: 1 full-year course,
    // one fixed fall and one fixed spring half course, and 3 open ones give 5 half courses. That
    // adds the placeholder, so fall_target_ is 4, n is 4 and r is 4 - 1 - 1 = 2, giving C(4, 2) =
    // 6 configurations. Where the placeholder lands in fall, only one real course goes there.
    const long long r = static_cast<long long>(fall_target_) - static_cast<long long>(full_year_activities_.size()) - k;

    if (0 <= r && r <= n) {
        const auto count = combination_count(static_cast<unsigned>(n), static_cast<unsigned>(r));
        if (count > max_configurations)
            throw error_t("There are too many ways to arrange your half-courses between the terms (" +
                              std::to_string(count) + " configurations)",
                          "Choose the term of some of the courses offered in both terms, so that there are at most " +
                              std::to_string(max_configurations) + " configurations",
                          "make_configurations");
        out.reserve(count);
        for (const auto& row : generate_combinations(static_cast<unsigned>(n), static_cast<unsigned>(r))) {
            auto configuration = base;
            for (unsigned i = 1; i <= n; ++i) {
                const activity* a = unspecified_activities_[i - 1];
                if (is_placeholder(a))
                    continue;
                // Rows hold 1-based indices of the open courses sent to fall, so i counts from 1.
                // The placeholder is skipped but still takes up its index.
                const bool fall = std::find(row.begin(), row.end(), i) != row.end();
                configuration.add_session(session_of_type(a, fall ? session_type::fall : session_type::spring));
            }
            configuration.lock();
            out.push_back(std::move(configuration));
        }
    } else {
        // When r is outside 0..n, the fixed fall sessions either already exceed the target (r < 0,
        // all open courses go to spring) or cannot reach it (r > n, all go to fall). Either way
        // there is a single configuration.
        for (const auto* a : unspecified_activities_)
            if (!is_placeholder(a))
                base.add_session(session_of_type(a, r < 0 ? session_type::spring : session_type::fall));
        base.lock();
        out.push_back(std::move(base));
    }
}

} // namespace kestrix::detail
