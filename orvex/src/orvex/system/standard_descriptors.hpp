// Standard input, output and error held open, whatever the program was started with.
#pragma once

namespace orvex {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed: read-only for standard
// input, write-only for the others. A closed one would go to the next descriptor opened (a
// library's display or device socket, a connection), so that console lines would go into it
// and console answers come from it. A closed standard input then reads as an empty console.
// Raises std::system_error when /dev/null cannot be opened.
void openClosedStandardDescriptors();

} // namespace orvex
