// The bounded read of a console line.
#include "orvex/system/console_line.hpp"

#include "orvex/system/printable.hpp"

#include <string_view>

namespace orvex {

namespace {
// What the failure line quotes of an over-long line: enough to recognise it, short enough
// that the line stays short whatever the bytes are.
constexpr std::size_t quotedStart = 32;
} // namespace

bool readConsoleLine(std::istream& in, std::string& line) {
    line.clear();
    const std::istream::sentry ready(in, true);
    if (!ready) {
        if (in.bad()) throw ConsoleException("The console failed at an earlier read");
        return false;
    }
    // The buffer itself, not the stream's extraction: a failure of its reader (a quit signal,
    // a failed read) then reaches the caller instead of becoming a state bit of the stream.
    std::streambuf& buffer = *in.rdbuf();
    using traits = std::istream::traits_type;
    for (;;) {
        const auto c = buffer.sbumpc();
        if (traits::eq_int_type(c, traits::eof())) {
            in.setstate(std::ios::eofbit);
            return !line.empty();
        }
        if (traits::to_char_type(c) == '\n') return true;
        if (line.size() == maxConsoleLine)
            throw ConsoleException("A console line passes the limit of " +
                                   std::to_string(maxConsoleLine) + " bytes; it begins \"" +
                                   printable(std::string_view(line).substr(0, quotedStart)) + "\"");
        line += traits::to_char_type(c);
    }
}

} // namespace orvex
