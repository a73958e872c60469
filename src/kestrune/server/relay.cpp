// Countdown, GoOn and the relay of every player's input to every other player.
#include "kestrune/server/relay.hpp"

#include "kestrune/net.hpp"
#include "kestrune/server/filler.hpp"
#include "kestrune/server/join.hpp"
#include "kestrune/server/state.hpp"

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kestrune::server {

namespace {
// Writes the decimal text of `value` into the sink, as std::to_string gives it, without
// allocating.
void putDecimal(Filler<char>& filler, std::int32_t value) {
    std::array<char, 11> digits{};
    auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    const char* from = digits.data();
    if (value < 0) filler.put(*from++);
    filler.put(std::string_view(from, static_cast<std::size_t>(end - from)));
}

// The number of player connections with data, waiting as long as it takes.
int waitForReady() {
    int num = 0;
    while (num == 0) {
        num = SDLNet_CheckSockets(set, 1000);
        if (num < 0) throw orvex::net::SDLNetException();
    }
    return num;
}

// `lastTick` holds, per player, the tick of its last relayed input: a second input in one
// tick would leave some other player's input for the next, and the clients would part.
void relayInput(std::int32_t i, std::vector<std::uint32_t>& lastTick, std::uint32_t tick) {
    std::string_view msg = answer(socs[static_cast<std::size_t>(i)], -1);
    std::uint32_t& last = lastTick[static_cast<std::size_t>(i)];
    if (last == tick)
        throw std::runtime_error("Player " + std::to_string(i) +
                                 " sent a second input in one tick");
    last = tick;
    std::array<char, 24> numTextBuffer;
    Filler<char> filler(numTextBuffer);
    putDecimal(filler, i);
    // Index and input leave back to back: nothing may come between them on any connection.
    propagateExcept(filler.data(), i);
    propagateExcept(msg, i);
}
} // namespace

void makeGoOn() {
    propagate("GoOn");
}

void propagate(std::string_view msg) {
    propagateExcept(msg, -1);
}

void propagateExcept(std::string_view msg, std::int32_t ex) {
    for (std::size_t i = 0; i < socs.size(); ++i)
        if (static_cast<std::int32_t>(i) != ex) net::sendStr(msg, socs[i]);
}

void countdown() {
    for (int k = 3; k >= 1; --k) {
        std::printf("%s...\n", std::to_string(k).c_str());
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    std::puts("Start!!!");
}

void relay() {
    const auto n = static_cast<std::int32_t>(socs.size());
    // Ticks count from 1, so no player has an input in the first one yet; after 2^32 ticks
    // the count wraps to 0 and the players' entries of tick 0 are long past.
    std::vector<std::uint32_t> lastTick(socs.size(), 0);
    for (std::uint32_t tick = 1;; ++tick) {
        makeGoOn();
        std::int32_t messagesToReceive = n;
        while (messagesToReceive > 0) {
            const int num = waitForReady();
            int receiveCount = 0;
            for (std::int32_t i = 0; i < n; ++i) {
                if (!SDLNet_SocketReady(socs[static_cast<std::size_t>(i)].soc)) continue;
                relayInput(i, lastTick, tick);
                ++receiveCount;
            }
            if (receiveCount != num)
                throw std::runtime_error("The wait reported " + std::to_string(num) +
                                         " ready players, but " + std::to_string(receiveCount) +
                                         " were handled");
            messagesToReceive -= receiveCount;
            if (messagesToReceive < 0)
                throw std::runtime_error("More inputs in one tick than there are players");
        }
    }
}

} // namespace kestrune::server
