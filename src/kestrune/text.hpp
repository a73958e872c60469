// Console text helpers of both programs: trimming and strict decimal conversion.
#pragma once

#include "orvex/system/printable.hpp"

#include <charconv>
#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrune {

// A text that is not a number of the expected type, or a number out of its range.
class ConvException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text without white space at either end.
inline std::string_view trim(std::string_view s) {
    constexpr std::string_view space = " \t\r\n\f\v";
    auto first = s.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    auto last = s.find_last_not_of(space);
    return s.substr(first, last - first + 1);
}

// A character for a message: quoted when printable, else as its byte value ("byte 0x0a").
// Built by appending to one string: GCC 12 at -O3 sees a false overlap in chained operator+.
inline std::string describeChar(char c) {
    auto byte = static_cast<unsigned char>(c);
    std::string out;
    if (byte >= 0x20 && byte < 0x7f) {
        out.append(1, '\'').append(1, c).append(1, '\'');
        return out;
    }
    constexpr char hex[] = "0123456789abcdef";
    out.append("byte 0x").append(1, hex[byte >> 4]).append(1, hex[byte & 0xf]);
    return out;
}

// A text for a message, quoted from a peer or a file: every byte outside printable ASCII,
// and the backslash, as its value ("\x1b"), so that the text can neither steer the terminal
// the message is shown on nor cut the message short at a NUL.
inline std::string printableText(std::string_view s) {
    return orvex::printable(s, "\\");
}

// Strict conversion: unsigned types take decimal digits only, signed types an optional sign
// and then digits; the whole text must be consumed and the value must fit.
template <std::integral T>
T toNumber(std::string_view s) {
    auto unexpected = [&](std::size_t at) -> ConvException {
        std::string what = at < s.size() ? "Unexpected " + describeChar(s[at])
                                         : std::string("Unexpected end of input");
        return ConvException(what + " when converting \"" + printableText(s) + "\" to a number");
    };
    std::size_t at = 0;
    bool negative = false;
    if constexpr (std::signed_integral<T>) {
        if (at < s.size() && (s[at] == '+' || s[at] == '-')) negative = s[at++] == '-';
    }
    if (at >= s.size() || s[at] < '0' || s[at] > '9') throw unexpected(at);
    // from_chars takes the minus sign itself; a plus sign has been passed over above.
    std::size_t from = negative ? at - 1 : at;
    T value{};
    auto [ptr, ec] = std::from_chars(s.data() + from, s.data() + s.size(), value);
    if (ec == std::errc::result_out_of_range)
        throw ConvException("Overflow in integral conversion");
    if (ptr != s.data() + s.size()) throw unexpected(static_cast<std::size_t>(ptr - s.data()));
    return value;
}

// A TCP port as strict decimal text, 1 to 65535. Port 0 names no port: a server listening
// on it gets one the system picks and never learns; a client connecting to it only fails.
inline std::uint16_t toPort(std::string_view s) {
    const auto port = toNumber<std::uint16_t>(s);
    if (port == 0) throw ConvException("The port must be from 1 to 65535: 0 names no port");
    return port;
}

} // namespace kestrune
