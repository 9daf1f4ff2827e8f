#pragma once
// A small streaming JSON writer for the --json output: objects, arrays,
// strings, numbers, booleans and null, pretty-printed with two-space
// indentation. It refuses to write anything that would not be one valid
// JSON document (a value where a key is due, an unclosed container).

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kestrix::cli {

/// text as a JSON string literal, quotes included. Control characters are
/// escaped; bytes that are not valid UTF-8 become U+FFFD, so the document
/// stays valid whatever the data files hold.
std::string json_quote(std::string_view text);

class json_writer {
    enum class container { object, array };

public:
    explicit json_writer(std::ostream& out) : out_(out) {}

    json_writer& begin_object() { return open(container::object); }
    json_writer& end_object() { return close(container::object); }
    json_writer& begin_array() { return open(container::array); }
    json_writer& end_array() { return close(container::array); }

    /// The key of the next member; only inside an object.
    json_writer& key(std::string_view name);

    json_writer& value(std::string_view text);
    json_writer& value(const char* text) { return value(std::string_view(text)); }
    json_writer& value(const std::string& text) { return value(std::string_view(text)); }
    json_writer& value(bool flag);
    /// A finite number in its shortest exact form; NaN and infinities,
    /// which JSON cannot express, are written as null.
    json_writer& value(double number);
    template <typename Integer>
        requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool> && !std::is_same_v<Integer, char>)
    json_writer& value(Integer number) {
        if constexpr (std::is_signed_v<Integer>)
            return write_integer(static_cast<std::int64_t>(number));
        else
            return write_unsigned(static_cast<std::uint64_t>(number));
    }
    json_writer& null();

    /// key(name) then value(v).
    template <typename T>
    json_writer& member(std::string_view name, const T& v) {
        key(name);
        return value(v);
    }

    /// True once the top-level value is complete.
    bool complete() const { return done_; }

private:
    struct level {
        container kind;
        bool empty = true;
        bool key_written = false;
    };

    json_writer& open(container kind);
    json_writer& close(container kind);
    json_writer& write_integer(std::int64_t number);
    json_writer& write_unsigned(std::uint64_t number);
    /// Separators and indentation before a value; checks that one is due.
    void before_value();
    void after_value();
    void newline_and_indent(std::size_t depth);

    std::ostream& out_;
    std::vector<level> levels_;
    bool done_ = false;
};

} // namespace kestrix::cli
