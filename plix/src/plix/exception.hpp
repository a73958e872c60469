// The failures of the PLIX reader: malformed PLIX, ill-formed UTF-8, and calls that break
// their precondition.
#pragma once

#include <stdexcept>

namespace plix {

// The text is not well-formed PLIX: it ends inside a brace group.
class PLIXException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes are not well-formed UTF-8.
class UTF8Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A call that breaks its precondition, such as front() or popFront() of a range or view with
// nothing left: a fault of the caller, who has to test empty() first.
class UsageException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

} // namespace plix
