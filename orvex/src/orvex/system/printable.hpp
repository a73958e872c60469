// Outside text (from a peer, a file or the console) made safe to show on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace orvex {

// Every byte outside printable ASCII, and every byte of alsoEscaped, as its value ("\x1b"),
// so that the text can neither steer the terminal it is shown on nor end the line early.
inline std::string printable(std::string_view text, std::string_view alsoEscaped = {}) {
    constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && alsoEscaped.find(c) == std::string_view::npos) {
            out += c;
        } else {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        }
    }
    return out;
}

} // namespace orvex
