// Strict decoding of one UTF-8 code point at the start of a byte sequence.
#pragma once

#include "plix/exception.hpp"

#include <utf8.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace plix {

struct CodePoint {
    char32_t value = 0;
    // Length of its encoding in bytes, 1 to 4.
    std::uint32_t size = 0;
};

namespace detail {

inline std::string hex(std::uint32_t value, const char* format) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(value));
    return buffer;
}

} // namespace detail

// Decodes the first code point of bytes. Reads the bytes of that one sequence and nothing
// after it, so a caller that knows where its text ends never makes it read further.
inline CodePoint decodeFront(std::string_view bytes) {
    const char* it = bytes.data();
    const char* const end = bytes.data() + bytes.size();
    try {
        char32_t value = utf8::next(it, end);
        return {value, static_cast<std::uint32_t>(it - bytes.data())};
    } catch (const utf8::not_enough_room&) {
        throw UTF8Exception("Ill-formed UTF-8: sequence cut off by the end of the text");
    } catch (const utf8::invalid_utf8& e) {
        // Stray continuation bytes, bytes that never occur, missing continuation bytes and
        // overlong forms; the octet is the first byte of the bad sequence.
        throw UTF8Exception("Ill-formed UTF-8: invalid sequence starting with byte " +
                            detail::hex(e.utf8_octet(), "0x%02X"));
    } catch (const utf8::invalid_code_point&) {
        // utfcpp's exception does not carry the decoded value here, so name the lead byte.
        throw UTF8Exception("Ill-formed UTF-8: the sequence starting with byte " +
                            detail::hex(static_cast<unsigned char>(bytes[0]), "0x%02X") +
                            " encodes a surrogate or a value above U+10FFFF");
    }
}

} // namespace plix
