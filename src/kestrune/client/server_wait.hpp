// Waiting for the server in short slices, so that a quit signal is seen while the server is
// silent or takes no more bytes.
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

// Waits for the session's connection, in slices of `sliceMs`, that look for a quit signal
// between two slices: for bytes to read on its one-socket set, or for room to send on its
// descriptor. Without a signal it waits as long as the server takes; after one it gives up
// when the grace has passed without progress. A failed wait to read (SDL2_net's) raises
// SDLNetException, a failed wait to send (the system's poll) std::system_error.
class ServerWait final : public net::ReadWait, public net::WriteWait {
public:
    ServerWait(Session& session, std::uint32_t sliceMs) : session_(session), slice_(sliceMs) {}

    bool untilReadable() override;
    bool untilWritable() override;

private:
    struct Slice {
        std::uint32_t ms;
        // The grace is over: this look is the last one.
        bool last;
    };
    Slice nextSlice();

    Session& session_;
    std::uint32_t slice_;
};

} // namespace kestrune::client
