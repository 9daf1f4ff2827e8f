#pragma once
// Ordering the timetables of one set by sort criteria.

#include "vorel/core/progress_indicator.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrix::detail {

class timetable_set;

/// The fixed memory an ordering works in, whatever the size of the set. The
/// defaults suit every set; tests lower them so that small sets take the
/// paths of large ones.
struct sort_limits {
    /// The most keys the counting sort counts at once: its counters take
    /// 4 MB per range.
    std::uint64_t key_count = std::uint64_t{1} << 20;
    /// Records gathered at once to order a group of equal keys by the fields
    /// the counting sort left out: 8 MB of keys, and as much again while they
    /// are sorted digit by digit (16 MB of keys and indices when the
    /// remaining fields take more than 32 bits), per thread. Gathering reads
    /// the records in group order with the next ones asked for ahead; a
    /// larger group is split first, which reads each record twice without
    /// asking ahead, so groups of up to a million are far cheaper gathered.
    std::size_t gather = std::size_t{1} << 20;
};

/// Orders the set's display order by the criteria ids, highest precedence
/// first; timetables with equal scores under the criteria keep storage
/// order, whatever order an earlier sort left.
///
/// Every id is looked up in the configuration's criteria table before
/// anything changes: an unknown one fails through must_find ("Invalid
/// timetable predicate id") with the order, the scores and the stored
/// criteria untouched. An empty list changes nothing. Memory for the records
/// and the order of every timetable is taken before anything changes, so a
/// sort that cannot have it throws std::bad_alloc with the set as it was.
///
/// The first sort scores every timetable not yet scored and reports
/// progress (scoring takes the first half of the range); sorts that find
/// every timetable scored report none. A large set is scored by two helper
/// threads while the calling thread reports; reports always come on the
/// calling thread. A stop requested through the indicator
/// (gracefully_stop_exception) ends scoring at that report, the helpers
/// after the chunk of timetables they are scoring: the scores and the order
/// keep the timetables scored without a gap from storage index 0, the order
/// in storage order, and a later sort resumes there. A display index beyond
/// the order shows the timetable of the same storage index
/// (timetable_set::storage_index), so every display index still shows a
/// different timetable of the set. The criteria are stored only when the
/// sort completes.
void sort_timetables(timetable_set& set, const std::vector<unsigned>& criteria, const ProgressIndicator& indicator,
                     const sort_limits& limits = {});

} // namespace kestrix::detail
