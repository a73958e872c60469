// checkDescriptorRoom: the descriptor limit against the player count.
#include "kestrune/server/descriptor_room.hpp"

#include "orvex/ext/descriptor_limit.hpp"

#include <stdexcept>
#include <string>

namespace kestrune::server {

namespace {
// Descriptors that the server needs beside the players' connections and those open now (the
// console, SDL's own since its start, anything inherited): the listening socket, and three for
// files that SDL or the C library open for a moment (the seed's random source, say).
constexpr std::size_t reserve = 4;
} // namespace

void checkDescriptorRoom(std::size_t players) {
    const int limit = orvex::net::fitDescriptorLimitToSelect();
    const std::size_t open = orvex::net::openDescriptorsBelow(limit).size();
    const std::size_t free = static_cast<std::size_t>(limit) - open;
    const std::size_t room = free > reserve ? free - reserve : 0;
    if (players > room)
        throw std::runtime_error(std::to_string(players) +
                                 (players == 1 ? " player does" : " players do") +
                                 " not fit the descriptor limit of " + std::to_string(limit) +
                                 ", which leaves room for " + std::to_string(room));
}

} // namespace kestrune::server
