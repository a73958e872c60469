// ServerWait: slices of waits for the connection and the grace after a quit signal.
#include "kestrune/client/server_wait.hpp"

#include "orvex/ext/transfer_failure.hpp"
#include "orvex/system/signals.hpp"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <string>
#include <system_error>

namespace kestrune::client {

ServerWait::Slice ServerWait::nextSlice() {
    using std::chrono::steady_clock;
    if (!orvex::quitSignalled()) return {slice_, false};
    const auto now = steady_clock::now();
    if (!session_.quitDeadline) session_.quitDeadline = now + quitGrace;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*session_.quitDeadline - now);
    // Once the grace is over, one look without waiting still takes what is there already.
    if (left.count() <= 0) return {0, true};
    return {std::min<std::uint32_t>(slice_, static_cast<std::uint32_t>(left.count())), false};
}

bool ServerWait::untilReadable() {
    for (;;) {
        const Slice slice = nextSlice();
        // SDL2_net repeats a select that a signal breaks off; -1 is a failure of the wait.
        SDL_ClearError();
        errno = 0;
        const int ready = SDLNet_CheckSockets(session_.set, slice.ms);
        if (ready < 0)
            throw orvex::net::SDLNetException(
                "Waiting for the server failed: " +
                orvex::net::transferFailure(SDLNet_GetError(), errno));
        if (ready == 0) {
            if (slice.last) return false;
            continue;
        }
        if (!SDLNet_SocketReady(session_.serverSoc.soc))
            throw orvex::net::SDLNetException("Waiting for the server failed: the set reported "
                                              "bytes that the connection does not have");
        return true;
    }
}

bool ServerWait::untilWritable() {
    for (;;) {
        const Slice slice = nextSlice();
        pollfd connection{session_.serverFd, POLLOUT, 0};
        // Unlike select in SDL2_net, poll is not repeated after a signal: that is a slice.
        const int ready = ::poll(&connection, 1, static_cast<int>(slice.ms));
        if (ready < 0 && errno != EINTR)
            throw std::system_error(errno, std::generic_category(),
                                    "Waiting to send to the server failed");
        // Room to send, or an error or hang-up that the send then reports.
        if (ready > 0) return true;
        if (slice.last) return false;
    }
}

} // namespace kestrune::client
