#include "sorting/timetable_sort.hpp"

#include "generation/activity_configuration.hpp"
#include "generation/timetable_set.hpp"
#include "kestrix/sort_criteria.hpp"
#include "timetable_score.hpp"
#include "vorel/core/efficient_progress_indicator.hpp"
#include "vorel/core/subtaskable_progress_tracker.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace kestrix::detail {

namespace {

using tracker_type =
    vorel::mediator::subtaskable_progress_tracker<vorel::mediator::EfficientProgressIndicator<std::function<void(int)>>>;

/// Below this many timetables a sort keeps to the caller's thread: starting
/// a thread would cost more than it saves.
constexpr std::uint64_t shared_work_threshold = std::uint64_t{1} << 17;

/// About this many chunks make the whole scoring, so that a stop waits for
/// at most one chunk; on this thread scoring reports after every chunk.
constexpr std::uint64_t scoring_chunks = 4096;
constexpr std::uint64_t largest_chunk = std::uint64_t{1} << 16;
/// Chunks shared with helpers are at least this large (well under a
/// millisecond of work), so that taking them costs little.
constexpr std::uint64_t smallest_shared_chunk = std::uint64_t{1} << 13;
/// While helpers score, this thread wakes this often to report: waking it at
/// every chunk would take a core from a helper thousands of times.
constexpr std::chrono::milliseconds report_interval{2};
/// Records made at once before they are spread over the planes: small
/// enough to stay in the first-level cache.
constexpr std::size_t scoring_batch = 512;

/// How far ahead of the record being gathered its successors' planes are
/// asked for: a record of a group lies anywhere in the planes.
constexpr std::size_t gather_ahead = 48;

/// A helper thread that runs one task, or none when the system cannot start
/// one; whatever the task throws reaches join().
class helper_thread {
public:
    explicit helper_thread(std::function<void()> task) {
        try {
            thread_ = std::thread([this, task = std::move(task)] {
                try {
                    task();
                } catch (...) {
                    failure_ = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
        }
    }
    ~helper_thread() {
        if (thread_.joinable())
            thread_.join();
    }
    helper_thread(const helper_thread&) = delete;
    helper_thread& operator=(const helper_thread&) = delete;

    bool running() const { return thread_.joinable(); }
    void join() {
        if (thread_.joinable())
            thread_.join();
        if (failure_)
            std::rethrow_exception(std::exchange(failure_, nullptr));
    }

private:
    std::exception_ptr failure_;
    std::thread thread_;
};

/// Runs part(0) and part(1) at once when count is large enough and a thread
/// can be had, one after the other otherwise.
void in_two_parts(std::uint64_t count, const std::function<void(unsigned)>& part) {
    if (count < shared_work_threshold) {
        part(0);
        part(1);
        return;
    }
    helper_thread helper([&part] { part(1); });
    part(0);
    if (!helper.running())
        part(1);
    helper.join();
}

/// Scores storage indices [scored, n) of the set into its records, in
/// chunks of consecutive timetables taken in turn. A large set is scored by
/// two helper threads while this thread waits and reports, every
/// report_interval while chunks finish, the fraction scored without a gap;
/// a small one (or one for which no thread can be had) by this thread,
/// reporting after every chunk. When a report throws (a stop), the helpers
/// end after the chunk they are scoring, the records keep the timetables
/// scored without a gap, each appended to the order, and the exception
/// propagates.
void score_timetables(timetable_set& set, std::uint64_t n, const std::function<void(double)>& report) {
    auto& scores = set.scores();
    auto& order = set.order();
    const std::uint64_t scored = scores.size();
    const std::uint64_t count = n - scored;
    const bool shared = count >= shared_work_threshold;
    const std::uint64_t chunk =
        std::clamp<std::uint64_t>(count / scoring_chunks, shared ? smallest_shared_chunk : 1, largest_chunk);
    const std::uint64_t chunks = (count + chunk - 1) / chunk;

    std::mutex guard;
    std::condition_variable finished;
    std::vector<bool> done(chunks, false); // under guard
    std::uint64_t next = 0;                // under guard
    unsigned working = 0;                  // helpers still scoring, under guard
    bool stop = false;                     // under guard
    std::uint64_t whole = 0;               // chunks done without a gap, read by this thread
    const auto take = [&]() -> std::optional<std::uint64_t> {
        const std::lock_guard lock(guard);
        if (stop || next == chunks)
            return std::nullopt;
        return next++;
    };
    // Records are made a batch at a time in a buffer of the stream's and
    // spread over the planes from there.
    const auto score = [&](score_stream& stream, std::vector<std::uint64_t>& batch, std::uint64_t c) {
        const std::uint64_t end = std::min(n, scored + (c + 1) * chunk);
        for (std::uint64_t from = scored + c * chunk; from < end; from += batch.size()) {
            const std::uint64_t to = std::min(end, from + batch.size());
            stream.score(from, to, batch.data());
            scores.store(from, batch.data(), to - from);
        }
    };
    const auto advance = [&] {
        while (whole < chunks && done[whole])
            ++whole;
    };

    std::vector<score_stream> streams;
    streams.reserve(2);
    streams.emplace_back(set);
    if (shared)
        streams.emplace_back(set);
    std::array<std::vector<std::uint64_t>, 2> batches;
    for (auto& batch : batches)
        batch.resize(scoring_batch);
    // Whatever throws from here on leaves the records scored without a gap.
    scores.resize_for_overwrite(n);
    std::array<std::unique_ptr<helper_thread>, 2> helpers;
    const auto start_helpers = [&] {
        for (unsigned h = 0; shared && h < helpers.size(); ++h) {
            {
                const std::lock_guard lock(guard);
                ++working;
            }
            auto helper = std::make_unique<helper_thread>([&, h] {
                while (const auto c = take()) {
                    score(streams[h], batches[h], *c);
                    const std::lock_guard lock(guard);
                    done[*c] = true;
                }
                const std::lock_guard lock(guard);
                --working;
                finished.notify_one();
            });
            if (!helper->running()) {
                const std::lock_guard lock(guard);
                --working;
                break;
            }
            helpers[h] = std::move(helper);
        }
    };

    const auto fraction = [&] { return static_cast<double>(std::min(count, whole * chunk)) / static_cast<double>(count); };
    try {
        start_helpers();
        if (helpers[0]) {
            std::unique_lock lock(guard);
            for (bool ended = false; !ended;) {
                const std::uint64_t before = whole;
                ended = finished.wait_for(lock, report_interval, [&] { return working == 0; });
                advance();
                if (whole > before) {
                    lock.unlock();
                    report(fraction());
                    lock.lock();
                }
            }
            lock.unlock();
        } else {
            while (const auto c = take()) {
                score(streams[0], batches[0], *c);
                done[*c] = true;
                advance();
                report(fraction());
            }
        }
        for (auto& helper : helpers)
            if (helper)
                helper->join();
        report(1.0);
    } catch (...) {
        {
            const std::lock_guard lock(guard);
            stop = true;
        }
        for (auto& helper : helpers)
            if (helper)
                try {
                    helper->join();
                } catch (...) {
                }
        advance();
        for (const auto& stream : streams)
            scores.include_bounds(stream.low(), stream.high());
        const std::uint64_t kept = std::min(n, scored + whole * chunk);
        scores.resize_for_overwrite(kept);
        const auto before = order.size();
        order.resize(kept);
        std::iota(order.begin() + static_cast<std::ptrdiff_t>(before), order.end(),
                  static_cast<std::uint32_t>(before));
        throw;
    }
    for (const auto& stream : streams)
        scores.include_bounds(stream.low(), stream.high());
}

/// Reads one field of the records from its plane.
struct field_reader {
    const std::uint32_t* words = nullptr;
    unsigned shift = 0;
    unsigned mask = 0;

    field_reader() = default;
    field_reader(const score_list& scores, unsigned field) {
        const auto place = place_of_field(field);
        words = scores.plane(place.plane);
        shift = place.shift;
        mask = place.mask;
    }
    unsigned operator()(std::uint64_t t) const { return (words[t] >> shift) & mask; }
};

/// The key of a record under the leading fields of a sort: the fields'
/// distances from their lowest values, the first field most significant,
/// read from one table per field.
struct key_layout {
    std::vector<unsigned> field;
    /// Per field, value -> its part of the key.
    std::vector<std::vector<std::uint32_t>> part;
    std::uint64_t count = 1;
};

/// The fields a sort compares after the counted ones, by which groups of
/// equal keys are ordered: field i of the list, its lowest value and its
/// weight in a 64-bit key of all of them (each field has at most 4096
/// values, and all seven fields together fewer than 2^45).
struct rest_fields {
    std::vector<unsigned> field;
    std::vector<std::uint64_t> low;
    std::vector<std::uint64_t> size;
    std::vector<std::uint64_t> weight;
    /// Where each field is read.
    std::vector<field_reader> reader;

    unsigned value(std::size_t i, std::uint64_t t) const { return static_cast<unsigned>(reader[i](t) - low[i]); }
    std::uint64_t key(std::uint64_t t) const {
        std::uint64_t k = 0;
        for (std::size_t i = 0; i < field.size(); ++i)
            k += value(i, t) * weight[i];
        return k;
    }
    /// The planes the fields are read from, each once.
    std::vector<const std::uint32_t*> planes;

    /// Asks for the planes of storage index t to be brought into cache.
    void prefetch(std::uint64_t t) const {
        for (const auto* words : planes)
            __builtin_prefetch(words + t);
    }
    bool fits_32_bits() const { return field.empty() || weight[0] * size[0] <= std::uint64_t{1} << 32; }
};

/// The layout of the longest run of leading fields whose keys number at most
/// limit (at least one field), and the fields after it.
std::pair<key_layout, rest_fields> split_fields(const std::vector<unsigned>& fields, const score_list& scores,
                                               std::uint64_t limit) {
    std::vector<std::uint64_t> sizes;
    for (const unsigned f : fields)
        sizes.push_back(std::uint64_t{scores.high()[f]} - scores.low()[f] + 1);
    std::size_t counted = 0;
    std::uint64_t product = 1;
    while (counted < fields.size() && (counted == 0 || product * sizes[counted] <= limit))
        product *= sizes[counted++];
    std::pair<key_layout, rest_fields> made;
    key_layout& layout = made.first;
    layout.field.assign(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(counted));
    layout.part.resize(counted);
    for (std::size_t i = counted; i-- > 0;) {
        const unsigned f = fields[i];
        auto& part = layout.part[i];
        part.assign(packed_score_mask[f] + 1, 0);
        for (std::uint64_t v = scores.low()[f]; v <= scores.high()[f]; ++v)
            part[v] = static_cast<std::uint32_t>((v - scores.low()[f]) * layout.count);
        layout.count *= sizes[i];
    }
    rest_fields& rest = made.second;
    std::uint64_t weight = 1;
    for (std::size_t i = fields.size(); i-- > counted;) {
        rest.field.insert(rest.field.begin(), fields[i]);
        rest.low.insert(rest.low.begin(), scores.low()[fields[i]]);
        rest.size.insert(rest.size.begin(), sizes[i]);
        rest.weight.insert(rest.weight.begin(), weight);
        rest.reader.insert(rest.reader.begin(), field_reader(scores, fields[i]));
        if (std::find(rest.planes.begin(), rest.planes.end(), rest.reader.front().words) == rest.planes.end())
            rest.planes.push_back(rest.reader.front().words);
        weight *= sizes[i];
    }
    return made;
}

/// A key_layout of Fields fields (up to 7) with its tables at hand.
template <unsigned Fields>
struct key_reader {
    std::array<const std::uint32_t*, Fields> part;
    std::array<field_reader, Fields> field;

    key_reader(const key_layout& layout, const score_list& scores) {
        for (unsigned i = 0; i < Fields; ++i) {
            part[i] = layout.part[i].data();
            field[i] = field_reader(scores, layout.field[i]);
        }
    }
    std::uint32_t operator()(std::uint64_t t) const {
        std::uint32_t key = 0;
        for (unsigned i = 0; i < Fields; ++i)
            key += part[i][field[i](t)];
        return key;
    }
};

/// Calls f with the key_reader of the layout.
template <typename F>
void with_reader(const key_layout& layout, const score_list& scores, F&& f) {
    switch (layout.field.size()) {
    case 1: return f(key_reader<1>(layout, scores));
    case 2: return f(key_reader<2>(layout, scores));
    case 3: return f(key_reader<3>(layout, scores));
    case 4: return f(key_reader<4>(layout, scores));
    case 5: return f(key_reader<5>(layout, scores));
    case 6: return f(key_reader<6>(layout, scores));
    default: return f(key_reader<7>(layout, scores));
    }
}

/// Orders groups of storage indices that agree on the counted fields by the
/// remaining ones, then by storage index. A group of at most limits.gather
/// is gathered with its keys and sorted; a larger one is first split in
/// place by its next field (counting, then swapping every index into its
/// part), each part ordered the same way. Memory stays fixed whatever the
/// sizes of the groups.
class group_sorter {
public:
    group_sorter(const rest_fields& rest, std::size_t largest_gather) : rest_(rest), largest_gather_(largest_gather) {
        if (rest_.fits_32_bits()) {
            packed_.reserve(largest_gather_);
            if (!rest_.field.empty())
                key_bits_ = static_cast<unsigned>(std::bit_width(rest_.weight[0] * rest_.size[0] - 1));
        } else {
            gathered_.reserve(largest_gather_);
        }
    }

    void order(std::uint32_t* group, std::size_t size, std::size_t field = 0) {
        if (size <= 1)
            return;
        if (field == rest_.field.size()) {
            // The same key: storage order. Parts split before are out of it.
            std::sort(group, group + size);
            return;
        }
        if (size <= largest_gather_ && rest_.fits_32_bits()) {
            // Key and index in one word sort faster.
            packed_.clear();
            for (std::size_t i = 0; i < size; ++i) {
                if (i + gather_ahead < size)
                    rest_.prefetch(group[i + gather_ahead]);
                packed_.push_back(rest_.key(group[i]) << 32 | group[i]);
            }
            // A group as the counting sort left it is in storage order, and
            // a stable sort by the key alone gives the same order.
            if (field == 0 && size >= smallest_radix_group)
                sort_by_key_bits();
            else
                std::sort(packed_.begin(), packed_.end());
            for (std::size_t i = 0; i < size; ++i)
                group[i] = static_cast<std::uint32_t>(packed_[i]);
            return;
        }
        if (size <= largest_gather_) {
            gathered_.clear();
            for (std::size_t i = 0; i < size; ++i) {
                if (i + gather_ahead < size)
                    rest_.prefetch(group[i + gather_ahead]);
                gathered_.push_back({rest_.key(group[i]), group[i]});
            }
            std::sort(gathered_.begin(), gathered_.end());
            for (std::size_t i = 0; i < size; ++i)
                group[i] = gathered_[i].index;
            return;
        }
        const std::size_t parts = rest_.size[field];
        std::vector<std::size_t> next(parts + 1, 0);
        for (std::size_t i = 0; i < size; ++i)
            ++next[rest_.value(field, group[i]) + 1];
        std::partial_sum(next.begin(), next.end(), next.begin());
        std::vector<std::size_t> end(next.begin() + 1, next.end());
        for (std::size_t part = 0; part < parts; ++part)
            while (next[part] < end[part]) {
                std::uint32_t& here = group[next[part]];
                const unsigned belongs = rest_.value(field, here);
                if (belongs == part)
                    ++next[part];
                else
                    std::swap(here, group[next[belongs]++]);
            }
        std::size_t begin = 0;
        for (std::size_t part = 0; part < parts; ++part) {
            order(group + begin, end[part] - begin, field + 1);
            begin = end[part];
        }
    }

private:
    /// Groups from this size on are sorted digit by digit.
    static constexpr std::size_t smallest_radix_group = 256;
    static constexpr unsigned digit_bits = 11;

    /// Sorts packed_ by the key in its upper half, stably: a digit of the
    /// key per pass, from the lowest.
    void sort_by_key_bits() {
        spare_.resize(packed_.size());
        for (unsigned shift = 32; shift < 32 + key_bits_; shift += digit_bits) {
            std::array<std::uint32_t, std::size_t{1} << digit_bits> next{};
            constexpr std::uint64_t digit_mask = (std::uint64_t{1} << digit_bits) - 1;
            for (const std::uint64_t x : packed_)
                ++next[(x >> shift) & digit_mask];
            if (next[(packed_.front() >> shift) & digit_mask] == packed_.size())
                continue; // one digit value throughout
            std::uint32_t start = 0;
            for (auto& count : next)
                start += std::exchange(count, start);
            for (const std::uint64_t x : packed_)
                spare_[next[(x >> shift) & digit_mask]++] = x;
            packed_.swap(spare_);
        }
    }

    struct keyed {
        std::uint64_t key;
        std::uint32_t index;
        bool operator<(const keyed& other) const {
            return key != other.key ? key < other.key : index < other.index;
        }
    };

    const rest_fields& rest_;
    std::size_t largest_gather_;
    std::vector<keyed> gathered_;
    std::vector<std::uint64_t> packed_;
    std::vector<std::uint64_t> spare_;
    unsigned key_bits_ = 0;
};

/// Storage indices are counted and placed in four consecutive ranges, two
/// per thread, each with its own counters: a thread interleaves its two, so
/// that runs of equal keys do not wait on one counter.
constexpr unsigned ranges = 4;

/// The display order of every scored timetable by the fields, ties in
/// storage order: a counting sort over the leading fields, stable from
/// storage order, then, when fields are left, each group of equal keys
/// ordered by the rest.
void order_by(timetable_set& set, const std::vector<unsigned>& fields, const sort_limits& limits) {
    const auto& scores = set.scores();
    const std::uint64_t n = scores.size();
    auto& order = set.order();
    order.resize(n);
    if (n == 0)
        return;
    const auto [counted, rest] = split_fields(fields, scores, limits.key_count);
    const std::uint64_t keys = counted.count;
    std::array<std::uint64_t, ranges + 1> bound{};
    for (unsigned r = 0; r <= ranges; ++r)
        bound[r] = n * r / ranges;

    // Counts per range fit 32 bits (a set has at most 2^32 timetables), and
    // so do the positions the counts turn into.
    std::array<std::vector<std::uint32_t>, ranges> next;
    for (auto& counts : next)
        counts.assign(keys, 0);
    std::uint32_t* const out = order.data();
    std::vector<std::uint64_t> ends; // of every key's group, when groups are ordered further
    with_reader(counted, scores, [&](const auto& key) {
        // Part p does ranges 2p and 2p + 1, step by step together. The key
        // reader and the counters are copied to locals, so that stores
        // through the counters do not make the loop read them again.
        const auto both = [&](unsigned part, auto step) {
            const unsigned a = 2 * part;
            const auto reader = key;
            std::uint32_t* const first = next[a].data();
            std::uint32_t* const second = next[a + 1].data();
            const std::uint64_t from = bound[a];
            const std::uint64_t middle = bound[a + 1];
            const std::uint64_t length = middle - from;
            const std::uint64_t other = bound[a + 2] - middle;
            for (std::uint64_t i = 0; i < std::min(length, other); ++i) {
                step(reader, first, from + i);
                step(reader, second, middle + i);
            }
            for (std::uint64_t i = other; i < length; ++i)
                step(reader, first, from + i);
            for (std::uint64_t i = length; i < other; ++i)
                step(reader, second, middle + i);
        };
        in_two_parts(n, [&](unsigned part) {
            both(part, [](const auto& reader, std::uint32_t* counts, std::uint64_t t) {
                ++counts[reader(t)];
            });
        });
        std::uint64_t start = 0;
        if (!rest.field.empty())
            ends.resize(keys);
        for (std::uint64_t k = 0; k < keys; ++k) {
            for (auto& counts : next) {
                const std::uint64_t count = counts[k];
                counts[k] = static_cast<std::uint32_t>(start);
                start += count;
            }
            if (!ends.empty())
                ends[k] = start;
        }
        in_two_parts(n, [&](unsigned part) {
            both(part, [out](const auto& reader, std::uint32_t* at, std::uint64_t t) {
                out[at[reader(t)]++] = static_cast<std::uint32_t>(t);
            });
        });
    });
    if (rest.field.empty())
        return;

    // The groups are shared at the key where half the timetables are passed.
    const auto middle = static_cast<std::uint64_t>(std::lower_bound(ends.begin(), ends.end(), n / 2) - ends.begin());
    in_two_parts(n, [&](unsigned part) {
        group_sorter sorter(rest, limits.gather);
        std::uint64_t k = part == 0 ? 0 : middle;
        std::uint64_t begin = k == 0 ? 0 : ends[k - 1];
        for (const std::uint64_t until = part == 0 ? middle : keys; k < until; ++k) {
            sorter.order(out + begin, ends[k] - begin);
            begin = ends[k];
        }
    });
}

} // namespace

void sort_timetables(timetable_set& set, const std::vector<unsigned>& criteria, const ProgressIndicator& indicator,
                     const sort_limits& limits) {
    if (criteria.empty())
        return;
    const auto fields = score_fields_of(criteria, set.configuration().has_alternating_weeks());
    const std::uint64_t n = set.size();
    if (set.scores().size() < n) {
        // All memory first: a sort that cannot have it fails before it
        // changes anything.
        set.scores().reserve(n);
        set.order().reserve(n);
        tracker_type tracker{vorel::mediator::EfficientProgressIndicator<std::function<void(int)>>(indicator)};
        tracker.BeginSubtasks(2);
        auto scoring = tracker.GetProgressIndicatorForCurrentTask();
        score_timetables(set, n, [&scoring](double fraction) { scoring(fraction); });
        tracker.CompleteSubtask();
        order_by(set, fields, limits);
        tracker.CompleteSubtask();
        tracker.EndSubtasks();
    } else {
        order_by(set, fields, limits);
    }
    set.criteria() = criteria;
}

} // namespace kestrix::detail
