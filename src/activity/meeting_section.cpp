/*
 * Builds one meeting section from its codes, the instructor names offered to it and the texts of
 * its timeslots, and compares or merges sections by their times. set_timeslots parses every text
 * into timeslots and folds them into per-day bit masks over two weeks. merge joins the codes of a
 * section with the same times onto this one with '/', and conflicts tests every pair of timeslots
 * of two sections.
 */
#include "activity/meeting_section.hpp"

#include "activity/text.hpp"
#include "vorel/core/error.hpp"

#include <algorithm>
#include <cctype>

namespace kestrix::detail {

namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    // Unequal lengths fail before any character is compared; characters pass through unsigned char
    // because toupper of a negative char is undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

} // namespace

meeting_section::meeting_section(std::string code, std::string display_code)
    : codes_(std::move(code)), display_codes_(std::move(display_code)) {}

meeting_type meeting_section::type() const {
    return meeting_type_from_letter(codes_.empty() ? '\0' : codes_.front());
}

void meeting_section::offer_instructor(std::string_view name) {
    name = trim(name);
    // Placeholder names are dropped: empty after trimming, any name containing TBA, and STAFF in
    // any letter case.
    if (name.empty() || name.find("TBA") != std::string_view::npos ||
        equals_ignoring_case(name, "STAFF"))
        return;
    instructors_.emplace(name);
}

void meeting_section::set_timeslots(const std::set<std::string, std::less<>>& texts,
                                    bool first_week) {
    // Everything is built in locals and the members are assigned only after the emptiness check,
    // so a throw leaves the section as it was.
    std::vector<timeslot> read;
    std::string joined;
    for (const auto& text : texts) {
        add_timeslots(read, text, first_week);
        // Texts are joined with single spaces in the set's sorted order, so texts a and b give "a
        // b".
        if (!joined.empty())
            joined += ' ';
        joined += text;
    }
    if (read.empty())
        throw vorel::mediator::parser_error_t("A meeting section must contain at least one timeslot!",
                                              "unknown", "operator>>");
    week_mask_set masks{};
    // Entry day holds the first week and day + 5 the second: for day 2 a weekly slot sets masks[2]
    // and masks[7], an alternating first-week slot only masks[2], an alternating second-week slot
    // only masks[7].
    for (const auto& slot : read) {
        const auto day = static_cast<std::size_t>(slot.day());
        if (!slot.alternate() || slot.first_week())
            masks[day] |= slot.cells();
        if (!slot.alternate() || !slot.first_week())
            masks[day + 5] |= slot.cells();
    }
    timeslots_ = std::move(read);
    timeslots_text_ = std::move(joined);
    week_masks_ = masks;
}

void meeting_section::merge(const meeting_section& other) {
    // Codes accumulate left to right, so merging L0201 into L0101 gives L0101/L0201; timeslots
    // stay those of this section, which equal the other's.
    codes_ += '/';
    codes_ += other.codes_;
    display_codes_ += '/';
    display_codes_ += other.display_codes_;
    instructors_.insert(other.instructors_.begin(), other.instructors_.end());
}

bool meeting_section::same_times(const meeting_section& other) const {
    // Needs identical timeslot lists in the same order, not merely overlapping times.
    return timeslots_ == other.timeslots_;
}

bool conflicts(const meeting_section& a, const meeting_section& b) {
    for (const auto& x : a.timeslots())
        for (const auto& y : b.timeslots())
            if (conflicts(x, y))
                return true;
    return false;
}

} // namespace kestrix::detail
