#include "timetable_score.hpp"

#include "activity/meeting_section.hpp"
#include "activity/session.hpp"
#include "generation/activity_configuration.hpp"
#include "generation/conflict_cache.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestrix::detail {

namespace {

constexpr unsigned cells_per_day = 27;
constexpr cell_set morning_mask = (cell_set{1} << 7) - 1;                              // cells 0-6, before 12:00
constexpr cell_set evening_mask = ((cell_set{1} << cells_per_day) - 1) & ~((cell_set{1} << 17) - 1); // cells 17-26

// Occupied cells of a mask. Without a population-count instruction in the
// baseline instruction set std::popcount is a library call; this is a few
// inline operations.
unsigned cells_in(cell_set mask) {
    mask = mask - ((mask >> 1) & 0x55555555u);
    mask = (mask & 0x33333333u) + ((mask >> 2) & 0x33333333u);
    mask = (mask + (mask >> 4)) & 0x0F0F0F0Fu;
    return (mask * 0x01010101u) >> 24;
}

// The longest run of consecutive occupied cells of one day: each step
// removes the last cell of every run.
std::uint16_t longest_run_of(cell_set mask) {
    std::uint16_t length = 0;
    for (; mask != 0; ++length)
        mask &= mask << 1;
    return length;
}

// The longest run of free cells between the first and the last class of
// one day.
std::uint16_t longest_break_of(cell_set mask) {
    if ((mask & (mask - 1)) == 0) // fewer than two classes
        return 0;
    const unsigned first = static_cast<unsigned>(std::countr_zero(mask));
    const unsigned last = 31u - static_cast<unsigned>(std::countl_zero(mask));
    const cell_set between = ((cell_set{1} << last) - 1) & ~((cell_set{2} << first) - 1);
    return longest_run_of(~mask & between);
}

std::uint16_t difference(unsigned a, unsigned b) { return static_cast<std::uint16_t>(a > b ? a - b : b - a); }

} // namespace

timetable_score score_occupation(const occupation_grid& grid) {
    timetable_score score{};
    std::array<unsigned, 4> term_week_totals{}; // (term, week) groups: fall 1, fall 2, spring 1, spring 2
    std::array<unsigned, 5> weekday_totals{};
    for (unsigned j = 0; j < grid.size(); ++j) {
        const cell_set mask = grid[j];
        if (mask == 0)
            continue;
        const unsigned occupied = cells_in(mask);
        ++score[days_with_classes];
        score[morning_cells] = static_cast<std::uint16_t>(score[morning_cells] + cells_in(mask & morning_mask));
        score[evening_cells] = static_cast<std::uint16_t>(score[evening_cells] + cells_in(mask & evening_mask));
        term_week_totals[j / 5] += occupied;
        weekday_totals[j % 5] += occupied;

        // Breaks count only between two classes of this day; a run is closed
        // at the end of the day, whether or not it reaches 22:00.
        score[longest_break] = std::max(score[longest_break], longest_break_of(mask));
        score[longest_run] = std::max(score[longest_run], longest_run_of(mask));
    }
    score[week_imbalance] =
        difference(term_week_totals[0] + term_week_totals[2], term_week_totals[1] + term_week_totals[3]);
    unsigned imbalance = 0;
    for (unsigned d1 = 0; d1 < weekday_totals.size(); ++d1)
        for (unsigned d2 = d1 + 1; d2 < weekday_totals.size(); ++d2)
            imbalance += difference(weekday_totals[d1], weekday_totals[d2]);
    // At most 10 pairs of 4 * 27 cells: well within 16 bits.
    score[weekday_imbalance] = static_cast<std::uint16_t>(imbalance);
    return score;
}

timetable_scorer::timetable_scorer(const timetable_set& set) : set_(&set) {
    const auto& positions = set.cache().positions();
    positions_.reserve(positions.size());
    for (unsigned p = 0; p < positions.size(); ++p) {
        const session& s = set.session_at(p);
        position_info info;
        info.fall = s.type() != session_type::spring;
        info.spring = s.type() != session_type::fall;
        for (const auto& section : s.meetings().at(positions[p].meeting).sections())
            info.sections.push_back(&section.week_masks());
        positions_.push_back(std::move(info));
    }
}

occupation_grid timetable_scorer::occupation(std::uint64_t storage_index) const {
    occupation_grid grid{};
    for (unsigned p = 0; p < positions_.size(); ++p) {
        const auto& info = positions_[p];
        const week_mask_set& weeks = *info.sections.at(set_->section_index(storage_index, p));
        for (unsigned m = 0; m < weeks.size(); ++m) {
            if (info.fall)
                grid[m] |= weeks[m];
            if (info.spring)
                grid[10 + m] |= weeks[m];
        }
    }
    return grid;
}

} // namespace kestrix::detail

namespace kestrix::detail {

namespace {

using lanes16 = std::int16_t __attribute__((vector_size(16)));
using lanes8 = std::uint8_t __attribute__((vector_size(16)));
using lanes64 = std::uint64_t __attribute__((vector_size(16)));

// Lanes of a summary: the first five are the record's fields, summed over
// days (classes, evening and morning cells) or their maximum (break, run);
// then the cells of each week.
enum summary_lane : unsigned { lane_week1 = 5, lane_week2 = 6 };

// What a record needs of some days, ready to be combined with the sums of
// other days: the summary lanes summed, their maxima, and the balance bytes
// summed. With weekday totals t0 ... t4, the balance holds t1 t2 t3 t4 t0 in
// bytes 0-4 and t2 t3 t4 t0 t1 in bytes 8-12; each differs from t0 ... t4 by
// every pair of days exactly once (at distance one or two around the week),
// so the weekday balance is the sum of those byte differences. A day's total
// is at most 108: no byte overflows.
struct sums {
    lanes16 summary{};
    lanes16 maxima{};
    lanes8 balance{};
};

lanes16 max_of(lanes16 a, lanes16 b) { return a > b ? a : b; }

sums operator+(const sums& a, const sums& b) {
    return {a.summary + b.summary, max_of(a.maxima, b.maxima), a.balance + b.balance};
}

// The sums of one day from its four masks.
sums day_sums(unsigned day, const std::array<cell_set, 4>& masks) {
    lanes16 summary{};
    unsigned total = 0;
    for (unsigned k = 0; k < masks.size(); ++k) {
        const cell_set mask = masks[k];
        if (mask == 0)
            continue;
        const auto occupied = static_cast<std::int16_t>(cells_in(mask));
        summary[days_with_classes] += 1;
        summary[evening_cells] += static_cast<std::int16_t>(cells_in(mask & evening_mask));
        summary[morning_cells] += static_cast<std::int16_t>(cells_in(mask & morning_mask));
        summary[longest_break] = std::max(summary[longest_break], static_cast<std::int16_t>(longest_break_of(mask)));
        summary[longest_run] = std::max(summary[longest_run], static_cast<std::int16_t>(longest_run_of(mask)));
        summary[k % 2 == 0 ? lane_week1 : lane_week2] += occupied;
        total += static_cast<unsigned>(occupied);
    }
    sums made{summary, summary, {}};
    made.balance[(day + 4) % 5] = made.balance[8 + (day + 3) % 5] = static_cast<std::uint8_t>(total);
    return made;
}

// The packed record of the sums of all five days; widens [low, high].
[[gnu::always_inline]] inline std::uint64_t record_of(const sums& all, lanes16& low, lanes16& high) {
    const auto balance = reinterpret_cast<lanes64>(all.balance);
    const std::uint64_t next = balance[0];                                      // t1 t2 t3 t4 t0
    const std::uint64_t totals = ((next << 8) | (next >> 32)) & 0xFF'FFFF'FFFFull; // t0 t1 t2 t3 t4
#if defined(__SSE2__)
    const __m128i sad = _mm_sad_epu8(_mm_set1_epi64x(static_cast<long long>(totals)),
                                     reinterpret_cast<__m128i>(all.balance));
    const auto weekdays = static_cast<std::int16_t>(_mm_cvtsi128_si32(sad) + _mm_extract_epi16(sad, 4));
#else
    unsigned sum = 0;
    for (unsigned k = 0; k < 5; ++k) {
        const auto t = static_cast<int>((totals >> (8 * k)) & 0xFF);
        sum += static_cast<unsigned>(std::abs(t - static_cast<int>((balance[0] >> (8 * k)) & 0xFF)) +
                                     std::abs(t - static_cast<int>((balance[1] >> (8 * k)) & 0xFF)));
    }
    const auto weekdays = static_cast<std::int16_t>(sum);
#endif
    const auto weeks = static_cast<std::int16_t>(std::abs(all.summary[lane_week1] - all.summary[lane_week2]));
    const lanes16 pick_maxima{0, 0, 0, -1, -1, 0, 0, 0};
    lanes16 fields = (all.summary & ~pick_maxima) | (all.maxima & pick_maxima);
    fields[weekday_imbalance] = weekdays;
    fields[week_imbalance] = weeks;
    fields[7] = 0;
    low = fields < low ? fields : low;
    high = max_of(high, fields);
    // Fields 0-4 are at most 200: their low bytes are the record's bytes.
#if defined(__SSE2__)
    const __m128i bytes = _mm_packus_epi16(reinterpret_cast<__m128i>(fields), reinterpret_cast<__m128i>(fields));
    const auto record = static_cast<std::uint64_t>(_mm_cvtsi128_si64(bytes)) & 0xFF'FFFF'FFFFull;
#else
    std::uint64_t record = 0;
    for (unsigned f = 0; f < weekday_imbalance; ++f)
        record |= std::uint64_t{static_cast<std::uint8_t>(fields[f])} << (8 * f);
#endif
    return record | static_cast<std::uint64_t>(weekdays) << packed_score_shift[weekday_imbalance] |
           static_cast<std::uint64_t>(weeks) << packed_score_shift[week_imbalance];
}

// The four masks of one weekday: fall weeks 1 and 2 in lo, spring weeks 1
// and 2 in hi, week 2 in the upper halves.
struct day_cells {
    std::uint64_t lo = 0;
    std::uint64_t hi = 0;
};

day_cells operator|(const day_cells& a, const day_cells& b) { return {a.lo | b.lo, a.hi | b.hi}; }

sums day_sums(unsigned day, const day_cells& cells) {
    return day_sums(day, {static_cast<cell_set>(cells.lo), static_cast<cell_set>(cells.lo >> 32),
                          static_cast<cell_set>(cells.hi), static_cast<cell_set>(cells.hi >> 32)});
}

// A section as the stream sees it: its cells on every weekday, in the masks
// its session fills.
using section_cells = std::array<day_cells, 5>;

// Recently seen keys with their sums, one entry per hash value: days (the
// day's cells, with the day in bits 27-29 of lo, free since masks have 27
// bits), or the choices of the positions of one term. No key has every bit
// set.
constexpr unsigned table_bits = 13;

struct alignas(64) table_entry {
    std::uint64_t lo = ~std::uint64_t{0};
    std::uint64_t hi = ~std::uint64_t{0};
    sums value;
};

std::size_t slot_of(std::uint64_t lo, std::uint64_t hi) {
    const std::uint64_t hash = (lo * 0x9E3779B97F4A7C15ull) ^ (hi * 0xC2B2AE3D27D4EB4Full);
    return static_cast<std::size_t>((hash ^ (hash >> 29)) >> (64 - table_bits));
}

} // namespace

struct score_stream::state {
    const timetable_set* set = nullptr;
    unsigned positions = 0;
    unsigned width = 0;
    unsigned words = 0;
    std::uint64_t last_word_mask = 0;
    // Per position: where its bits start, their mask, and where its raw
    // values begin in section_of.
    std::vector<unsigned> byte_offset;
    std::vector<unsigned> shift;
    std::vector<std::uint64_t> field_mask;
    std::vector<std::size_t> raw_start;
    /// Raw bits of a position (its index written most significant bit
    /// first) -> index into sections; bits that are no section's index lead
    /// to an empty one.
    std::vector<std::uint32_t> section_of;
    std::vector<section_cells> sections;
    /// Packed bit -> the position it belongs to.
    std::vector<std::uint8_t> position_of_bit;
    std::array<std::uint64_t, 4> previous{};
    bool primed = false;
    std::uint64_t previous_record = 0;
    lanes16 low{};
    lanes16 high{};

    // By terms, when no session is full-year and both terms have one: the
    // fall masks then depend only on the fall positions, the spring masks
    // on the spring ones. The sums of a term's five days are kept by the
    // bits of its positions (up to two words).
    bool by_terms = false;
    std::array<std::array<std::uint64_t, 2>, 2> term_bits{};
    std::array<std::vector<unsigned>, 2> term_positions;
    // The key and sums of each term's last lookup, kept between calls:
    // consecutive timetables mostly change the choices of one term only.
    std::array<std::array<std::uint64_t, 2>, 2> term_key{
        {{~std::uint64_t{0}, ~std::uint64_t{0}}, {~std::uint64_t{0}, ~std::uint64_t{0}}}};
    std::array<sums, 2> term_sums{};
    std::array<std::vector<table_entry>, 2> term_table;

    // Otherwise by days: the cells of the five days after the first p
    // positions of the previous timetable (levels[p]), and the sums of a day
    // kept by its cells.
    std::vector<std::array<day_cells, 5>> levels;
    std::vector<table_entry> day_table;
    // The sums of the days of levels[last] (the days as the positions
    // before the last leave them), valid for the days in known_days: a
    // section of the last position meets on a few days, and the others
    // keep these sums while only the last choice changes.
    std::array<sums, 5> before_last{};
    unsigned known_days = 0;
    /// Per section, the days on which it has cells (bit d for day d).
    std::vector<std::uint8_t> days_of_section;

    unsigned raw(const std::uint8_t* packed, unsigned position) const {
        std::uint64_t word;
        std::memcpy(&word, packed + byte_offset[position], sizeof word);
        return static_cast<unsigned>((word >> shift[position]) & field_mask[position]);
    }
    const section_cells& section_at(const std::uint8_t* packed, unsigned position) const {
        return sections[section_of[raw_start[position] + raw(packed, position)]];
    }

    const sums& of_day(unsigned day, const day_cells& cells) {
        const std::uint64_t lo = cells.lo | std::uint64_t{day} << 27;
        table_entry& entry = day_table[slot_of(lo, cells.hi)];
        if (entry.lo != lo || entry.hi != cells.hi) [[unlikely]] {
            entry.lo = lo;
            entry.hi = cells.hi;
            entry.value = day_sums(day, cells);
        }
        return entry.value;
    }

    // A term's sums from the table, made on a miss.
    [[gnu::always_inline]] inline const sums& term_entry(unsigned term, const std::uint8_t* packed,
                                                         std::uint64_t lo, std::uint64_t hi);
    [[gnu::noinline]] void fill_term_entry(table_entry& entry, unsigned term, const std::uint8_t* packed,
                                           std::uint64_t lo, std::uint64_t hi);
    /// Records of count consecutive timetables from packed, by terms, with
    /// the keys, sums and bounds in locals: the term of the last positions
    /// changes its choices at nearly every timetable, the other seldom.
    template <unsigned Words>
    void score_by_terms(const std::uint8_t* packed, std::uint64_t count, std::uint64_t* out);
    /// The record of the timetable at packed, by days.
    [[gnu::always_inline]] inline std::uint64_t record(const std::uint8_t* packed);
    void score(std::uint64_t from, std::uint64_t to, std::uint64_t* out);
};

const sums& score_stream::state::term_entry(unsigned term, const std::uint8_t* packed, std::uint64_t lo,
                                            std::uint64_t hi) {
    table_entry& entry = term_table[term][slot_of(lo, hi)];
    if (entry.lo != lo || entry.hi != hi) [[unlikely]]
        fill_term_entry(entry, term, packed, lo, hi);
    return entry.value;
}

void score_stream::state::fill_term_entry(table_entry& entry, unsigned term, const std::uint8_t* packed,
                                          std::uint64_t lo, std::uint64_t hi) {
    entry.lo = lo;
    entry.hi = hi;
    std::array<std::uint64_t, 5> cells{};
    for (const unsigned p : term_positions[term]) {
        const section_cells& chosen = section_at(packed, p);
        for (unsigned d = 0; d < 5; ++d)
            cells[d] |= term == 0 ? chosen[d].lo : chosen[d].hi;
    }
    entry.value = {};
    for (unsigned d = 0; d < 5; ++d)
        entry.value = entry.value + day_sums(d, term == 0 ? day_cells{cells[d], 0} : day_cells{0, cells[d]});
}

template <unsigned Words>
void score_stream::state::score_by_terms(const std::uint8_t* packed, std::uint64_t count, std::uint64_t* out) {
    lanes16 lowest = low;
    lanes16 highest = high;
    std::array<std::array<std::uint64_t, 2>, 2> key = term_key;
    sums fall = term_sums[0];
    sums spring = term_sums[1];
    const std::array<std::array<std::uint64_t, 2>, 2> bits = term_bits;
    const std::uint64_t last_mask = last_word_mask;
    for (std::uint64_t i = 0; i < count; ++i, packed += width) {
        std::uint64_t w0;
        std::uint64_t w1 = 0;
        std::memcpy(&w0, packed, sizeof w0);
        if constexpr (Words == 2) {
            std::memcpy(&w1, packed + 8, sizeof w1);
            w1 &= last_mask;
        } else {
            w0 &= last_mask;
        }
        const std::uint64_t f0 = w0 & bits[0][0], f1 = w1 & bits[0][1];
        const std::uint64_t s0 = w0 & bits[1][0], s1 = w1 & bits[1][1];
        if (f0 != key[0][0] || f1 != key[0][1]) {
            key[0] = {f0, f1};
            fall = term_entry(0, packed, f0, f1);
        }
        if (s0 != key[1][0] || s1 != key[1][1]) {
            key[1] = {s0, s1};
            spring = term_entry(1, packed, s0, s1);
        }
        out[i] = record_of(fall + spring, lowest, highest);
    }
    low = lowest;
    high = highest;
    term_key = key;
    term_sums = {fall, spring};
}

inline std::uint64_t score_stream::state::record(const std::uint8_t* packed) {
    // Words go through scalars: storing them whole and reading them back as
    // vectors would stall on store forwarding.
    const auto word = [&](unsigned w) {
        std::uint64_t value = 0;
        if (w < words) {
            std::memcpy(&value, packed + 8 * w, sizeof value);
            if (w + 1 == words)
                value &= last_word_mask;
        }
        return value;
    };

    // The first position whose choice differs from the previous timetable's.
    unsigned from = primed ? positions : 0;
    for (unsigned w = 0; w < words; ++w) {
        const std::uint64_t now = word(w);
        if (const std::uint64_t changed = now ^ previous[w]; changed != 0) {
            if (from == positions)
                from = position_of_bit[w * 64 + static_cast<unsigned>(std::countr_zero(changed))];
            previous[w] = now;
        }
    }
    if (from == positions) [[unlikely]]
        return previous_record;
    primed = true;

    const unsigned last = positions - 1;
    if (from < last) {
        known_days = 0;
#if defined(__SSE2__)
        // The five days of a level, a vector each, kept in registers from
        // one position to the next.
        __m128i cells[5];
        for (unsigned d = 0; d < 5; ++d)
            cells[d] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&levels[from][d]));
        for (unsigned p = from; p < last; ++p) {
            const section_cells& chosen = section_at(packed, p);
            for (unsigned d = 0; d < 5; ++d) {
                cells[d] = _mm_or_si128(cells[d], _mm_loadu_si128(reinterpret_cast<const __m128i*>(&chosen[d])));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(&levels[p + 1][d]), cells[d]);
            }
        }
#else
        for (unsigned p = from; p < last; ++p) {
            const section_cells& chosen = section_at(packed, p);
            for (unsigned d = 0; d < 5; ++d)
                levels[p + 1][d] = levels[p][d] | chosen[d];
        }
#endif
    }
    const std::uint32_t section = section_of[raw_start[last] + raw(packed, last)];
    const section_cells& chosen = sections[section];
    const unsigned meets = days_of_section[section];
    sums all;
    for (unsigned d = 0; d < 5; ++d) {
        if ((meets >> d) & 1u) {
            all = all + of_day(d, levels[last][d] | chosen[d]);
            continue;
        }
        if (((known_days >> d) & 1u) == 0) {
            before_last[d] = of_day(d, levels[last][d]);
            known_days |= 1u << d;
        }
        all = all + before_last[d];
    }
    previous_record = record_of(all, low, high);
    return previous_record;
}

score_stream::score_stream(const timetable_set& set) : state_(std::make_unique<state>()) {
    state& s = *state_;
    s.set = &set;
    const auto& ranges = set.configuration().sequence().ranges();
    s.positions = static_cast<unsigned>(ranges.size());
    s.width = set.width();
    const unsigned bits = ranges.empty() ? 0 : ranges.back().second;
    s.words = (bits + 63) / 64;
    s.last_word_mask = bits % 64 == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (bits % 64)) - 1;
    s.position_of_bit.assign(std::size_t{s.words} * 64, static_cast<std::uint8_t>(s.positions));
    s.sections.emplace_back(); // the empty section
    bool full_year = false;
    for (unsigned p = 0; p < s.positions; ++p) {
        const auto [start, end] = ranges[p];
        const unsigned width = end - start;
        s.byte_offset.push_back(start / 8u);
        s.shift.push_back(start % 8u);
        s.field_mask.push_back((std::uint64_t{1} << width) - 1);
        for (unsigned b = start; b < end; ++b)
            s.position_of_bit[b] = static_cast<std::uint8_t>(p);

        const session& owner = set.session_at(p);
        const bool fall = owner.type() != session_type::spring;
        const bool spring = owner.type() != session_type::fall;
        full_year = full_year || (fall && spring);
        const unsigned term = fall ? 0 : 1;
        s.term_positions[term].push_back(p);
        for (unsigned b = start; b < end; ++b)
            if (b < 128)
                s.term_bits[term][b / 64] |= std::uint64_t{1} << (b % 64);

        const auto& choices = owner.meetings().at(set.cache().positions()[p].meeting).sections();
        const auto first = static_cast<std::uint32_t>(s.sections.size());
        for (const auto& section : choices) {
            const week_mask_set& weeks = section.week_masks();
            section_cells made;
            for (unsigned d = 0; d < 5; ++d) {
                const std::uint64_t both = weeks[d] | std::uint64_t{weeks[5 + d]} << 32;
                made[d] = {fall ? both : 0, spring ? both : 0};
            }
            s.sections.push_back(made);
        }
        s.raw_start.push_back(s.section_of.size());
        for (unsigned raw = 0; raw < (1u << width); ++raw) {
            unsigned index = 0;
            for (unsigned j = 0; j < width; ++j)
                index |= ((raw >> j) & 1u) << (width - 1 - j);
            s.section_of.push_back(index < choices.size() ? first + index : 0);
        }
    }
    s.by_terms = !full_year && bits <= 128 && !s.term_positions[0].empty() && !s.term_positions[1].empty();
    if (s.by_terms) {
        s.term_table[0].assign(std::size_t{1} << table_bits, table_entry{});
        s.term_table[1].assign(std::size_t{1} << table_bits, table_entry{});
    } else {
        s.levels.assign(s.positions + 1, {});
        s.day_table.assign(std::size_t{1} << table_bits, table_entry{});
        for (const section_cells& cells : s.sections) {
            unsigned meets = 0;
            for (unsigned d = 0; d < 5; ++d)
                if ((cells[d].lo | cells[d].hi) != 0)
                    meets |= 1u << d;
            s.days_of_section.push_back(static_cast<std::uint8_t>(meets));
        }
    }
    s.low = lanes16{} + std::numeric_limits<std::int16_t>::max();
}

score_stream::~score_stream() = default;
score_stream::score_stream(score_stream&&) noexcept = default;
score_stream& score_stream::operator=(score_stream&&) noexcept = default;

void score_stream::state::score(std::uint64_t from, std::uint64_t to, std::uint64_t* out) {
    if (positions == 0) {
        // The one timetable of a configuration without meetings has no
        // classes.
        std::fill(out, out + (to - from), std::uint64_t{0});
        low = lanes16{};
        return;
    }
    for (std::uint64_t t = from; t < to;) {
        // Slots are consecutive within a block.
        const std::uint64_t block_end = std::min(to, (t | (timetable_storage::block_slots - 1)) + 1);
        const std::uint8_t* packed = set->packed(t);
        if (by_terms) {
            if (words == 2)
                score_by_terms<2>(packed, block_end - t, out);
            else
                score_by_terms<1>(packed, block_end - t, out);
            out += block_end - t;
            t = block_end;
            continue;
        }
        for (; t < block_end; ++t, packed += width)
            *out++ = record(packed);
    }
}

void score_stream::score(std::uint64_t from, std::uint64_t to, std::uint64_t* out) {
    if (from < to)
        state_->score(from, to, out);
}

timetable_score score_stream::low() const {
    timetable_score made{};
    for (unsigned f = 0; f < made.size(); ++f)
        made[f] = static_cast<std::uint16_t>(std::min(state_->low[f], state_->high[f]));
    return made;
}

timetable_score score_stream::high() const {
    timetable_score made{};
    for (unsigned f = 0; f < made.size(); ++f)
        made[f] = static_cast<std::uint16_t>(state_->high[f]);
    return made;
}

} // namespace kestrix::detail
