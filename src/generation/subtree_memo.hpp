#pragma once
// Memoised subtrees of the timetable search's steady walks.
//
// What the subtree of a node adds to the progress, the step state it ends in
// and its timetables' choices at its own and the later positions depend only
// on the node's step, the binade of the progress, and the candidates left at
// its own and the later positions (up to the first position left without
// any: nothing below that one is reached). Deep in the search these repeat
// across millions of nodes, so a few levels near the end keep the outcome of
// recent subtrees: the progress units, the final step, and where the
// subtree's timetables were stored. A later node with the same key adds the
// same units, ends in the same state and stores the same timetables with its
// own choices before its position, copied from those slots: during a steady
// walk every timetable goes to the next unused slot, so a subtree's
// timetables are consecutive, and no stored timetable moves or is overwritten
// before the search ends. A steady walk runs only where no limit, no budget
// and no progress value can be reached, so a copy is always whole; it is
// stored through the same runs as the timetables it repeats, so statistics
// reports fall at the same counts.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kestrix::detail {

/// Words of a packed timetable: 255 bits at most.
inline constexpr unsigned max_pattern_words = 4;

/// Memoised levels: every second one from four before the last upwards, at
/// most this many, as long as their keys stay at most max_memo_key_words.
inline constexpr unsigned max_memo_tables = 4;
inline constexpr unsigned max_memo_key_words = 8;
/// At most 2^11 sets per table: the tables together stay under 2 MB, small
/// beside the timetables of a search long enough to need them.
inline constexpr unsigned max_memo_set_bits = 11;

/// A record's first words: the units the subtree adds, the storage index of
/// its first timetable, how many it stored, its final step; then the node's
/// step and the binade, which belong to the key with the words that follow.
enum memo_field : unsigned { memo_units, memo_first, memo_count, memo_final_step, memo_step, memo_exponent,
                             record_head };

/// What identifies a subtree: the node's candidates from its own position
/// on, its step and the binade, with their hash.
struct memo_key {
    std::array<std::uint64_t, max_memo_key_words> words;
    std::uint64_t step_bits = 0;
    std::uint64_t exponent = 0;
    std::uint64_t hash = 0;
    std::size_t set = 0;
};

/// Two-way sets of records for the nodes of one position. A lookup first
/// compares the key's hash with the two tags of its set, which stay in the
/// cache; a record is read only when a tag matches, and then compared whole.
class memo_table {
public:
    /// spans: per position after this one, the range of its words within
    /// the key. suffix: the bits of the packed timetable that the positions
    /// from this one on occupy.
    memo_table(unsigned position, unsigned key_words, unsigned set_bits,
               std::vector<std::pair<unsigned, unsigned>> spans,
               const std::array<std::uint64_t, max_pattern_words>& suffix);

    unsigned position() const { return position_; }
    const std::array<std::uint64_t, max_pattern_words>& suffix() const { return suffix_; }

    /// The key of a node of this position whose row holds own from the
    /// position's words on.
    [[gnu::always_inline]] memo_key key(const std::uint64_t* own, double entry_step, std::uint64_t exponent) const {
        memo_key made;
        auto& key = made.words;
        for (unsigned v = 0; v < key_words_; ++v)
            key[v] = own[v];
        for (const auto& [from, to] : spans_) {
            std::uint64_t left = 0;
            for (unsigned v = from; v < to; ++v)
                left |= key[v];
            if (left == 0) {
                for (unsigned v = to; v < key_words_; ++v)
                    key[v] = 0;
                break;
            }
        }
        made.step_bits = std::bit_cast<std::uint64_t>(entry_step);
        made.exponent = exponent;
        std::uint64_t hash = made.step_bits ^ exponent;
        for (unsigned v = 0; v < key_words_; ++v)
            hash += key[v] * multipliers[v];
        hash ^= hash >> 29;
        hash *= 0x9E3779B97F4A7C15ull;
        hash |= 1;
        made.hash = hash;
        made.set = static_cast<std::size_t>(hash >> (64 - set_bits_));
        return made;
    }

    /// The complete record of key in one way of its set, or null.
    [[gnu::always_inline]] const std::uint64_t* find(const memo_key& key, unsigned way) const {
        if (tags_[key.set * 2 + way] != key.hash)
            return nullptr;
        const std::uint64_t* candidate = records_.data() + (key.set * 2 + way) * stride_;
        bool same = candidate[memo_step] == key.step_bits && candidate[memo_exponent] == key.exponent;
        for (unsigned v = 0; same && v < key_words_; ++v)
            same = candidate[record_head + v] == key.words[v];
        return same ? candidate : nullptr;
    }

    /// The record of way is being used: the other way goes first.
    void use(const memo_key& key, unsigned way) { older_[key.set] = static_cast<std::uint8_t>(1 - way); }

    /// Starts the record of key's subtree over the less recently used way
    /// of its set; the record is found only once closed.
    std::uint64_t* open(const memo_key& key) {
        const unsigned victim = older_[key.set];
        older_[key.set] = static_cast<std::uint8_t>(1 - victim);
        tags_[key.set * 2 + victim] = 0; // until the record is complete
        std::uint64_t* record = records_.data() + (key.set * 2 + victim) * stride_;
        record[memo_step] = key.step_bits;
        record[memo_exponent] = key.exponent;
        for (unsigned v = 0; v < key_words_; ++v)
            record[record_head + v] = key.words[v];
        record[memo_units] = key.hash; // the tag, kept here until the record is complete
        return record;
    }

    /// Completes an open record with what the subtree did.
    void close(std::uint64_t* record, std::uint64_t units, std::uint64_t first, std::uint64_t count,
               double final_step) {
        const std::uint64_t hash = record[memo_units];
        record[memo_units] = units;
        record[memo_first] = first;
        record[memo_count] = count;
        record[memo_final_step] = std::bit_cast<std::uint64_t>(final_step);
        tags_[static_cast<std::size_t>(record - records_.data()) / stride_] = hash;
    }

private:
    static constexpr std::array<std::uint64_t, max_memo_key_words> multipliers{
        0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0xD6E8FEB86659FD93ull, 0xFF51AFD7ED558CCDull,
        0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0xC4CEB9FE1A85EC53ull};

    unsigned position_;
    unsigned key_words_;
    unsigned set_bits_;
    /// Words per record: record_head, then the key's words.
    unsigned stride_;
    std::vector<std::pair<unsigned, unsigned>> spans_;
    /// Two per set; 0 marks an empty way (a hash is never 0).
    std::vector<std::uint64_t> tags_;
    /// Per set: the way used less recently.
    std::vector<std::uint8_t> older_;
    std::vector<std::uint64_t> records_;
    std::array<std::uint64_t, max_pattern_words> suffix_{};
};

/// The memo tables of a search space: counts and words are the section
/// counts and mask words of every position, word_offset where each
/// position's words start in a mask row (one more entry: the row width), and
/// patterns the packed bits of every section, pattern_words words each,
/// pattern_start[p] the index of position p's first.
std::vector<memo_table> make_memo_tables(const std::vector<unsigned>& counts, const std::vector<unsigned>& words,
                                         const std::vector<unsigned>& word_offset, const std::uint64_t* patterns,
                                         const std::vector<std::size_t>& pattern_start, unsigned pattern_words);

} // namespace kestrix::detail
