// ServerWait: slices of socket-set waits and the grace after a quit signal.
#include "kestrune/client/server_wait.hpp"

#include "orvex/system/signals.hpp"

#include <algorithm>
#include <cerrno>
#include <string>

namespace kestrune::client {

bool ServerWait::untilReadable() {
    using std::chrono::steady_clock;
    for (;;) {
        std::uint32_t timeout = slice_;
        bool last = false;
        if (orvex::quitSignalled()) {
            const auto now = steady_clock::now();
            if (!session_.quitDeadline) session_.quitDeadline = now + quitGrace;
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*session_.quitDeadline - now);
            // Once the grace is over, one look without waiting still takes bytes already in.
            last = left.count() <= 0;
            timeout =
                last ? 0
                     : std::min<std::uint32_t>(slice_, static_cast<std::uint32_t>(left.count()));
        }
        errno = 0;
        const int ready = SDLNet_CheckSockets(session_.set, timeout);
        // A signal may break off the wait itself; that is a slice without bytes.
        if (ready == 0 || (ready < 0 && errno == EINTR)) {
            if (last) return false;
            continue;
        }
        // A positive count and the error result -1 both end the wait; the ready test tells.
        if (!SDLNet_SocketReady(session_.serverSoc.soc))
            throw ProtocolException(std::string("Waiting for the server failed: ") +
                                    SDLNet_GetError());
        return true;
    }
}

} // namespace kestrune::client
