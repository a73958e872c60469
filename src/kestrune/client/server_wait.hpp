// Waiting for the server's next bytes in short slices, so that a quit signal is seen while
// the server is silent.
#pragma once

#include "kestrune/client/session.hpp"
#include "kestrune/net.hpp"

#include <chrono>
#include <cstdint>

namespace kestrune::client {

// How long the server may still take once a quit signal has been seen: one span for all
// waits of the program together, counted from the first wait that saw the signal, so that
// a server that trickles bytes cannot stretch it.
inline constexpr std::chrono::milliseconds quitGrace{1000};

// A wait on the session's one-socket set, in slices of `sliceMs`, that looks for a quit
// signal between two slices. Without one it waits as long as the server takes; after one it
// gives up when the grace has passed without bytes. A failed socket-set wait raises
// ProtocolException.
class ServerWait final : public net::ReadWait {
public:
    ServerWait(Session& session, std::uint32_t sliceMs) : session_(session), slice_(sliceMs) {}

    bool untilReadable() override;

private:
    Session& session_;
    std::uint32_t slice_;
};

} // namespace kestrune::client
