// ConsoleInput: a read of standard input that waits out a non-blocking mode and that a quit
// signal can end.
#include "orvex/system/console_input.hpp"

#include "orvex/system/console_line.hpp"
#include "orvex/system/signals.hpp"

#include <cerrno>
#include <poll.h>
#include <system_error>
#include <unistd.h>

namespace orvex {

namespace {
// A console that fails is no empty one: an answer read as empty would pass for a real one.
[[noreturn]] void consoleFailed(int error) {
    throw ConsoleException("The console cannot be read (" + std::generic_category().message(error) +
                           ")");
}
} // namespace

ConsoleInput::int_type ConsoleInput::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    for (;;) {
        if (onQuit_ && quitSignalled()) onQuit_();
        pollfd console{0, POLLIN, 0};
        const int polled = ::poll(&console, 1, 100);
        if (polled < 0 && errno != EINTR) consoleFailed(errno);
        if (polled <= 0) continue;
        const ssize_t n = ::read(0, area_.data(), area_.size());
        // EAGAIN: the descriptor is non-blocking and another reader came first.
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (n < 0) consoleFailed(errno);
        if (n == 0) return traits_type::eof();
        setg(area_.data(), area_.data(), area_.data() + n);
        return traits_type::to_int_type(*gptr());
    }
}

} // namespace orvex
