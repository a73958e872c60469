// One console answer read with a bound, so that no console, however long its line or endless
// its bytes, can make a program hold more than that bound of it.
#pragma once

#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>

namespace orvex {

// The longest console line, its line feed not counted: room for every answer that the
// programs ask for (a host name of 253 characters with a port, a port, a count) and more.
inline constexpr std::size_t maxConsoleLine = 1024;

// A console that gives a line over the bound, or whose read fails other than by its end.
class ConsoleException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the next line of `in` into `line`, without its line feed; a carriage return before it
// stays. False at the end of the input with nothing read; a last line without a line feed is
// read as a line. Takes at most maxConsoleLine + 1 bytes of a line: a longer one raises
// ConsoleException, quoting its start escaped. A failure of the stream's reader passes
// through as it is, and a stream already failed raises ConsoleException: neither reads as an
// empty answer.
bool readConsoleLine(std::istream& in, std::string& line);

} // namespace orvex
