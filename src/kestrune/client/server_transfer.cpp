// receiveFromServer and sendToServer: ServerWait's slices, and a closed connection after a
// quit signal taken as the end of the grace.
#include "kestrune/client/server_transfer.hpp"

#include "kestrune/client/server_wait.hpp"
#include "kestrune/net.hpp"
#include "orvex/ext/descriptor.hpp"
#include "orvex/system/signals.hpp"

namespace kestrune::client {

namespace {
template <class Transfer>
auto unlessClosedAfterQuit(const Session& s, Transfer transfer) -> decltype(transfer()) {
    try {
        return transfer();
    } catch (const orvex::SDLException&) {
        if (!orvex::quitSignalled() || !orvex::net::peerClosed(s.serverFd)) throw;
        return {};
    }
}
} // namespace

std::optional<std::string_view> receiveFromServer(Session& s, std::uint32_t sliceMs) {
    ServerWait wait(s, sliceMs);
    return unlessClosedAfterQuit(s, [&] { return net::receiveStr(s.serverSoc, wait); });
}

bool sendToServer(Session& s, std::string_view msg, std::uint32_t sliceMs) {
    ServerWait wait(s, sliceMs);
    return unlessClosedAfterQuit(s, [&] { return net::sendStr(msg, s.serverFd, wait); });
}

} // namespace kestrune::client
