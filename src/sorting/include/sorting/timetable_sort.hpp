#pragma once
// Ordering the timetables of one set by sort criteria.

#include "vorel/core/progress_indicator.hpp"

#include <vector>

namespace kestrix::detail {

class timetable_set;

/// Orders the set's display order by the criteria ids, highest precedence
/// first; timetables with equal scores keep their previous relative order.
///
/// Every id is looked up in the configuration's criteria table before
/// anything changes: an unknown one fails through must_find ("Invalid
/// timetable predicate id") with the order, the scores and the stored
/// criteria untouched. An empty list changes nothing.
///
/// The first sort scores every timetable not yet scored, appending its
/// storage index to the order, and reports progress; sorts that find every
/// timetable scored report none. A stop requested through the indicator
/// (gracefully_stop_exception) ends scoring: the scores and the order keep
/// the timetables scored so far, in storage order, and a later sort resumes
/// there. Since the order then holds storage indices 0 ... k - 1 in storage
/// order, and a display index beyond the order shows the timetable of the
/// same storage index (timetable_set::storage_index), every display index
/// still shows a different timetable of the set. The criteria are stored
/// only when the sort completes.
void sort_timetables(timetable_set& set, const std::vector<unsigned>& criteria, const ProgressIndicator& indicator);

} // namespace kestrix::detail
