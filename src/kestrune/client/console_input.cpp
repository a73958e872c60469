// ConsoleInput: a read of standard input that a quit signal can end.
#include "kestrune/client/console_input.hpp"

#include "kestrune/client/session.hpp"
#include "orvex/system/signals.hpp"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace kestrune::client {

ConsoleInput::int_type ConsoleInput::underflow() {
    // Bytes left from the last read are served before polling again.
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    for (;;) {
        if (orvex::quitSignalled())
            throw QuitException("A quit signal ended the wait for a console line");
        pollfd console{0, POLLIN, 0};
        const int polled = ::poll(&console, 1, 100);
        // Only a poll error other than EINTR ends the stream; a time-out or an interrupt loops
        // back to the quit check.
        if (polled < 0 && errno != EINTR) return traits_type::eof();
        if (polled <= 0) continue;
        const ssize_t n = ::read(0, area_.data(), area_.size());
        // An interrupted read also loops back to the quit check; a zero-byte read is the end of
        // input.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return traits_type::eof();
        // The get area spans exactly the n bytes read, so underflow runs again only once all are
        // consumed.
        setg(area_.data(), area_.data(), area_.data() + n);
        return traits_type::to_int_type(*gptr());
    }
}

} // namespace kestrune::client
