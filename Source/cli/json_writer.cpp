/*
 * Writes one pretty-printed JSON document to a stream and keeps a stack of the open containers.
 * Every value method calls before_value, which checks that a value is due and, inside arrays,
 * writes the comma and indentation. It then calls after_value, which marks the container non-empty
 * or, at top level, ends the document with a newline. Inside objects, key writes the comma and
 * indentation instead, so before_value only checks that a key came first. Every string and key
 * goes through json_quote.
 */
#include "json_writer.hpp"

#include "vorel/core/quoted_input.hpp"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace kestrix::cli {

std::string json_quote(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A byte from 0x80 up starts a UTF-8 sequence, which is copied whole when
        // utf8_sequence_length accepts it. A length of 0 marks an invalid byte: it becomes one
        // U+FFFD escape, and the scan moves on by a single byte.
        if (c >= 0x80) {
            const std::size_t length = vorel::mediator::utf8_sequence_length(text, i);
            if (length == 0) {
                quoted += "\\ufffd";
                ++i;
            } else {
                quoted.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\b': quoted += "\\b"; break;
        case '\f': quoted += "\\f"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\t': quoted += "\\t"; break;
        default:
            if (c < 0x20) {
                quoted += "\\u00";
                quoted += hex[c >> 4];
                quoted += hex[c & 0xF];
            } else {
                quoted += static_cast<char>(c);
            }
        }
        ++i;
    }
    quoted += '"';
    return quoted;
}

void json_writer::newline_and_indent(std::size_t depth) {
    out_ << '\n';
    for (std::size_t i = 0; i < depth; ++i)
        out_ << "  ";
}

void json_writer::before_value() {
    if (done_)
        throw std::logic_error("json_writer: the document is already complete");
    if (levels_.empty())
        return;
    level& current = levels_.back();
    if (current.kind == container::object) {
        if (!current.key_written)
            throw std::logic_error("json_writer: a member needs a key before its value");
        return; // the key wrote the separator and indentation
    }
    // Array elements after the first get a comma. The depth is the number of open levels, so an
    // element of a top-level array is indented by two spaces.
    if (!current.empty)
        out_ << ',';
    newline_and_indent(levels_.size());
}

void json_writer::after_value() {
    if (levels_.empty()) {
        // Once the top-level value is written, done_ makes before_value throw on any further
        // value.
        done_ = true;
        out_ << '\n';
        return;
    }
    level& current = levels_.back();
    current.empty = false;
    current.key_written = false;
}

json_writer& json_writer::key(std::string_view name) {
    if (levels_.empty() || levels_.back().kind != container::object)
        throw std::logic_error("json_writer: a key outside an object");
    level& current = levels_.back();
    if (current.key_written)
        throw std::logic_error("json_writer: two keys in a row");
    if (!current.empty)
        out_ << ',';
    newline_and_indent(levels_.size());
    out_ << json_quote(name) << ": ";
    current.key_written = true;
    return *this;
}

json_writer& json_writer::open(container kind) {
    before_value();
    out_ << (kind == container::object ? '{' : '[');
    levels_.push_back({kind});
    return *this;
}

json_writer& json_writer::close(container kind) {
    // Closing the wrong kind of container, or closing an object whose key still awaits its value,
    // throws instead of writing invalid JSON.
    if (levels_.empty() || levels_.back().kind != kind || levels_.back().key_written)
        throw std::logic_error(kind == container::object ? "json_writer: end_object without an open object ready to close"
                                                         : "json_writer: end_array without an open array");
    const bool empty = levels_.back().empty;
    levels_.pop_back();
    // An empty container closes on its own line as {} or []. Otherwise the closing bracket goes on
    // a new line at the parent's indentation, computed after the pop.
    if (!empty)
        newline_and_indent(levels_.size());
    out_ << (kind == container::object ? '}' : ']');
    after_value();
    return *this;
}

json_writer& json_writer::value(std::string_view text) {
    before_value();
    out_ << json_quote(text);
    after_value();
    return *this;
}

json_writer& json_writer::value(bool flag) {
    before_value();
    out_ << (flag ? "true" : "false");
    after_value();
    return *this;
}

json_writer& json_writer::value(double number) {
    // Non-finite numbers go through null(), which makes its own before and after checks.
    if (!std::isfinite(number))
        return null();
    char buffer[64];
    // to_chars with no format gives the shortest text that reads back as the same double. The text
    // is formatted before before_value runs.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    before_value();
    out_.write(buffer, result.ptr - buffer);
    after_value();
    return *this;
}

json_writer& json_writer::write_integer(std::int64_t number) {
    before_value();
    out_ << number;
    after_value();
    return *this;
}

json_writer& json_writer::write_unsigned(std::uint64_t number) {
    before_value();
    out_ << number;
    after_value();
    return *this;
}

json_writer& json_writer::null() {
    before_value();
    out_ << "null";
    after_value();
    return *this;
}

} // namespace kestrix::cli
