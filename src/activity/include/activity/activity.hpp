#pragma once
// An activity (a course) of an inventory with its sessions. Activities live in
// their inventory and never move once created: sessions point back to their
// activity, course loads and the generation engine point at both.

#include "activity/session.hpp"
#include "activity/session_header.hpp"
#include "kestrix/session_type.hpp"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorel::mediator {
class error_t;
}

namespace kestrix::detail {

class inventory;
class section_reader;

/// Normal: one entry per session type under one title. Split: the same code
/// under different titles in different terms (one activity per title).
/// Seminar: the same code and type several times, one activity per entry.
enum class activity_kind : std::uint8_t { normal = 0, split = 1, seminar = 2 };

class activity {
public:
    /// Takes code, title and length from the header and reads the first session
    /// from the reader.
    activity(const inventory* owner, const session_header& header, section_reader& reader,
             activity_kind kind);

    /// An activity without sessions and without inventory, such as the
    /// placeholder of the configuration enumeration.
    activity(std::string code, std::string title, activity_length length,
             activity_kind kind = activity_kind::normal);

    activity(const activity&) = delete;
    activity& operator=(const activity&) = delete;

    /// Eight characters, CHM247H1.
    const std::string& code() const { return code_; }
    const std::string& title() const { return title_; }
    /// From the session type of the first session read.
    activity_length length() const { return length_; }
    activity_kind kind() const { return kind_; }
    /// In the order they were read.
    const std::vector<session>& sessions() const { return sessions_; }
    /// The owning inventory; null for activities made without one.
    const inventory* parent_inventory() const { return inventory_; }

    /// The identity course loads use: the code for a normal activity,
    /// code + "_" + session letter for a split one (CHM247H1_F), code + "_" +
    /// session letter + "_" + section codes for a seminar (CHM247H1_F_L0101).
    /// Throws parser_error_t (source "get_activity_key") when a split activity
    /// has other than one session or a seminar session other than one meeting;
    /// warns when a seminar meeting has other than one section (the first
    /// time only, see report_key_problem).
    std::string get_activity_key() const;

    /// Reports a problem with this activity's key as a warning, the first
    /// time only: lookups form keys again and again, and each problem is
    /// one fact about the data.
    void report_key_problem(const vorel::mediator::error_t& warning) const;

    /// Appends a further session read from the reader. The header must carry
    /// this activity's code and title, otherwise parser_error_t "Unable to add
    /// session to activity" (source "add_session"). A session equal to one the
    /// activity already holds is a repeated entry: it is read, dropped and
    /// reported with the duplicate warning. Returns whether it was kept.
    bool add_session(const session_header& header, section_reader& reader);

    void set_kind(activity_kind kind) { kind_ = kind; }

private:
    const inventory* inventory_ = nullptr;
    std::string code_;
    std::string title_;
    activity_length length_;
    activity_kind kind_;
    std::vector<session> sessions_;
    mutable std::atomic<bool> key_problem_reported_{false};
};

/// The activity's key, or nothing when it cannot be formed (a split or
/// seminar course breaking its shape): such a course cannot be named by a
/// course load, and its parser_error_t is reported as a warning (once,
/// report_key_problem) instead of ending whatever was listing or looking up
/// courses.
std::optional<std::string> try_get_activity_key(const activity& a);

/// Reports the warning "Ignoring duplicate entry for session " + session
/// code (source "add_session").
void report_duplicate_session(const std::string& session_code);

} // namespace kestrix::detail
