// The connection dialogue and the client's side of the start-up hand-shake.
#include "kestrune/client/connect.hpp"

#include "kestrune/client/config.hpp"
#include "kestrune/client/server_transfer.hpp"
#include "kestrune/client/server_wait.hpp"
#include "kestrune/limits.hpp"
#include "kestrune/net.hpp"
#include "kestrune/text.hpp"
#include "orvex/ext/descriptor.hpp"
#include "orvex/system/console_line.hpp"
#include "orvex/system/printable.hpp"
#include "orvex/system/signals.hpp"

#include <cstdint>
#include <istream>
#include <ostream>
#include <random>
#include <string>

namespace kestrune::client {

Address parseAddress(std::string_view answer, std::uint16_t defaultPort) {
    Address a{std::string(answer), defaultPort};
    if (auto colon = answer.find(':'); colon != std::string_view::npos) {
        a.port = toPort(answer.substr(colon + 1));
        a.host = std::string(answer.substr(0, colon));
    }
    if (a.host.empty()) a.host = "127.0.0.1";
    return a;
}

namespace {

// The hand-shake has no time-out of its own; its slices only let a quit signal be seen.
constexpr std::uint32_t handShakeSlice = 100;

// Before the match a quit is no normal end: the transfer that gave up ends the client.
[[noreturn]] void quitTheHandShake(const Session& s, const char* stalled) {
    if (orvex::net::peerClosed(s.serverFd))
        throw QuitException("A quit signal ended the wait for the server: it closed the "
                            "connection");
    throw QuitException(std::string("A quit signal ended the wait for the server: ") + stalled +
                        " within " + std::to_string(quitGrace.count()) + " ms");
}

std::string_view receive(Session& s) {
    if (auto text = receiveFromServer(s, handShakeSlice)) return *text;
    quitTheHandShake(s, "nothing more arrived");
}

void send(Session& s, std::string_view what) {
    if (!sendToServer(s, what, handShakeSlice)) quitTheHandShake(s, "it took nothing more");
}

// A host that drops the connection request keeps a connect waiting for minutes; a quit
// signal ends that wait, and the failed connect with it.
orvex::net::TCPSocket openUnlessQuit(IPaddress server) {
    orvex::QuitInterruptsCalls quitEndsTheConnect;
    try {
        if (!orvex::quitSignalled()) return orvex::net::TCPSocket::open(server);
    } catch (const orvex::net::SDLNetException&) {
        if (!orvex::quitSignalled()) throw;
    }
    throw QuitException("A quit signal ended the wait for the connection");
}

std::string_view request(Session& s, std::string_view what) {
    send(s, what);
    return receive(s);
}

} // namespace

void connect(Session& s, std::istream& in, std::ostream& out) {
    out << "connect to (enter nothing for localhost)?" << std::endl;
    std::string line;
    if (!orvex::readConsoleLine(in, line))
        throw ProtocolException("No server address on the console");
    Address address = parseAddress(trim(line), net::port);
    net::port = address.port;
    // Console text: every byte outside printable ASCII escaped, the backslash kept as typed.
    out << orvex::printable(address.host) << "\nport " << net::port << std::endl;

    const IPaddress server = orvex::net::resolve(address.host, net::port);
    const orvex::net::DescriptorsBefore before;
    s.serverSoc = openUnlessQuit(server);
    s.serverFd = before.newConnection(s.serverSoc);
    // The set serves the hand-shake's waits as well as the main loop's.
    s.set = SDLNet_AllocSocketSet(1);
    if (!s.set || SDLNet_TCP_AddSocket(s.set, s.serverSoc.soc) == -1)
        throw orvex::net::SDLNetException();
    out << "Connection: " << std::uppercase << std::hex
        << reinterpret_cast<std::uintptr_t>(s.serverSoc.soc) << std::dec << std::endl;

    game::World& world = s.world;
    auto count = toNumber<std::int32_t>(request(s, "count?"));
    if (count < 1)
        throw ProtocolException("The server announced " + std::to_string(count) + " players");
    if (count > maxPlayers)
        throw ProtocolException("The server announced " + std::to_string(count) +
                                " players, more than the limit of " + std::to_string(maxPlayers));
    world.players.assign(static_cast<std::size_t>(count), game::Player{});
    for (auto& p : world.players) {
        p.pos = game::spawnPoint;
        p.acquire(game::fireBall);
    }

    world.myself = toNumber<std::int32_t>(request(s, "me?"));
    if (world.myself < 0 || world.myself >= count)
        throw ProtocolException("The server gave the own index " + std::to_string(world.myself) +
                                " of " + std::to_string(count) + " players");

    std::string_view seedText = request(s, "seed?");
    out << "Seed: " << orvex::printable(seedText) << std::endl;
    world.rnd = std::mt19937(toNumber<std::uint32_t>(seedText));

    send(s, "config?");
    out << "Receiving config" << std::endl;
    std::string config;
    for (std::string_view part; (part = receive(s)) != ".";) {
        if (part.size() > maxConfigBytes - config.size())
            throw ProtocolException("The configuration passes the limit of " +
                                    std::to_string(maxConfigBytes) + " bytes");
        config += part;
    }
    parseConfig(world, config, s.globalMapName, out, in);

    send(s, "ok");
}

} // namespace kestrune::client
