/*
 * Validates UTF-8 sequence by sequence and uses that to build a printable, length-capped echo of
 * arbitrary input. quoted_input keeps well-formed multi-byte characters whole, escapes single
 * bytes, and stops before any sequence that would cross limit.
 */
#include "vorel/core/quoted_input.hpp"

namespace vorel::mediator {

// at must be below text.size(), since the lead byte is read without a bounds check.
std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    std::size_t length;
    // The narrowed ranges reject the overlong forms (E0 with a second byte below A0, F0 below 90),
    // the surrogates (ED above 9F) and values past U+10FFFF (F4 above 8F). Example: E2 82 AC gives
    // 3.
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The length is checked against the text before any continuation byte is read.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(at + k) < 0x80 || byte(at + k) > 0xBF)
            return 0;
    return length;
}

namespace {

void append_hex(std::string& out, unsigned char byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

} // namespace

std::string quoted_input(std::string_view text, std::size_t limit) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        std::size_t length = utf8_sequence_length(text, at);
        // The C1 controls (U+0080 to U+009F) are terminal commands too:
        // U+009B starts a sequence.
        const bool c1_control = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) <= 0x9F;
        if (length == 0 || c1_control)
            length = 1;
        // limit counts input bytes. Example: with limit 80, a 3-byte character starting at byte 79
        // would end at 82, so output stops before it.
        if (at + length > limit)
            break;
        if (length > 1) {
            out.append(text.substr(at, length));
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte >= 0x7F) {
            append_hex(out, byte);
        } else {
            out += static_cast<char>(byte);
        }
        at += length;
    }
    // A text of exactly limit bytes gets no suffix; the suffix names the full input size, not what
    // was kept.
    if (at < text.size())
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

} // namespace vorel::mediator
