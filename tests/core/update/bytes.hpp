/*
 * Builds byte strings for test input in the layout the update readers expect. Integers are
 * appended little-endian, names end with a zero byte, and each call returns the builder so calls
 * chain. entry writes one record of update1.dat as name, minimum and maximum version, binary flag
 * and timestamp.
 */
#pragma once
// Builds the little-endian binary files of the website in tests.

#include "kestrix/version.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrix::test {

class bytes {
public:
    bytes& u8(std::uint8_t value) {
        data_.push_back(static_cast<char>(value));
        return *this;
    }
    // Signed values are cast to unsigned before shifting, so negatives come out in two's
    // complement: i32(-5) appends FB FF FF FF.
    bytes& i32(std::int32_t value) { return le(static_cast<std::uint32_t>(value), 4); }
    bytes& u32(std::uint32_t value) { return le(value, 4); }
    bytes& i64(std::int64_t value) { return le(static_cast<std::uint64_t>(value), 8); }
    bytes& text(std::string_view value) {
        data_ += value;
        return *this;
    }
    bytes& name(std::string_view value) { return text(value).u8(0); }
    bytes& ver(const kestrix::detail::version& v) { return i32(v.major).i32(v.minor).i32(v.patch); }
    /// One whole entry of "update1.dat".
    bytes& entry(std::string_view file, kestrix::detail::version minimum, kestrix::detail::version maximum,
                 std::uint8_t binary, std::int32_t timestamp) {
        return name(file).ver(minimum).ver(maximum).u8(binary).i32(timestamp);
    }

    const std::string& str() const { return data_; }
    operator std::string_view() const { return data_; }

private:
    // Least significant byte first: le(0x01020304, 4) appends 04 03 02 01.
    bytes& le(std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i)
            data_.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
        return *this;
    }

    std::string data_;
};

} // namespace kestrix::test
