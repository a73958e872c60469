// The one failure report of both programs: a failure escaping main is written to standard
// error as its kind and message, and the program exits with status 1.
#pragma once

#include <exception>
#include <string>

namespace orvex {

// The unqualified class name of the exception ("SDLException"); "Exception" for the
// standard library's own kinds.
std::string exceptionKind(const std::exception& e);

// Writes "Kind: message" to standard error, every byte of the message outside printable
// ASCII as its value ("\x1b").
void reportFailure(const std::exception& e);

// Runs a program's body; 0 when it returns, 1 after reporting an escaping failure.
template <class Body>
int runMain(Body&& body) {
    try {
        body();
        return 0;
    } catch (const std::exception& e) {
        reportFailure(e);
        return 1;
    }
}

} // namespace orvex
