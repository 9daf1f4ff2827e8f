#pragma once
// Little-endian fields of the website's binary files, read from bytes held in
// memory. Every read checks the remaining length first: a short input is a
// false result, never a read past the end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrix::detail {

class byte_reader {
public:
    explicit byte_reader(std::string_view bytes) : bytes_(bytes) {}

    std::size_t remaining() const { return bytes_.size(); }

    bool read_u8(std::uint8_t& value) {
        if (bytes_.empty())
            return false;
        value = static_cast<std::uint8_t>(bytes_.front());
        bytes_.remove_prefix(1);
        return true;
    }

    bool read_u32(std::uint32_t& value) {
        std::uint64_t raw = 0;
        if (!read_raw(4, raw))
            return false;
        value = static_cast<std::uint32_t>(raw);
        return true;
    }

    bool read_i32(std::int32_t& value) {
        std::uint64_t raw = 0;
        if (!read_raw(4, raw))
            return false;
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw)); // two's complement since C++20
        return true;
    }

    bool read_i64(std::int64_t& value) {
        std::uint64_t raw = 0;
        if (!read_raw(8, raw))
            return false;
        value = static_cast<std::int64_t>(raw);
        return true;
    }

    /// The bytes up to the next NUL, which is consumed too. Without a NUL the
    /// rest of the input is the result.
    std::string_view read_until_nul() {
        const auto end = bytes_.find('\0');
        const std::string_view result = bytes_.substr(0, end);
        bytes_.remove_prefix(end == std::string_view::npos ? bytes_.size() : end + 1);
        return result;
    }

private:
    bool read_raw(std::size_t size, std::uint64_t& value) {
        if (bytes_.size() < size)
            return false;
        value = 0;
        for (std::size_t i = size; i-- > 0;)
            value = (value << 8) | static_cast<unsigned char>(bytes_[i]);
        bytes_.remove_prefix(size);
        return true;
    }

    std::string_view bytes_;
};

/// Appends value as 4 little-endian bytes.
inline void append_i32_le(std::string& out, std::int32_t value) {
    const auto raw = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((raw >> shift) & 0xFFu));
}

/// Appends value as 8 little-endian bytes.
inline void append_i64_le(std::string& out, std::int64_t value) {
    const auto raw = static_cast<std::uint64_t>(value);
    for (int shift = 0; shift < 64; shift += 8)
        out.push_back(static_cast<char>((raw >> shift) & 0xFFu));
}

} // namespace kestrix::detail
