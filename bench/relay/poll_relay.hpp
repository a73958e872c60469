// The yardstick: a minimal relay of the same protocol on plain sockets and poll(), with the
// hand-shake cut to what the benchmark's bots use.
#pragma once

#include "support/wire.hpp"

#include <cstdint>
#include <thread>
#include <vector>

namespace kestrune::bench {

class PollRelay {
public:
    // Listens on loopback at once; the relay runs on its own thread and ends when a player
    // leaves.
    explicit PollRelay(int players);
    PollRelay(const PollRelay&) = delete;
    PollRelay& operator=(const PollRelay&) = delete;
    ~PollRelay();

    std::uint16_t port() const { return port_; }

private:
    void run();

    int players_;
    std::uint16_t port_ = 0;
    testing::Fd listener_;
    std::thread thread_;
};

} // namespace kestrune::bench
