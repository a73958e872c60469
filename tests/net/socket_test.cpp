// The socket layer: addresses, listening and accepting, raw sends and receives, closing.
#include "loopback.hpp"

#include <arpa/inet.h>
#include <array>
#include <chrono>
#include <thread>
#include <vector>

namespace kestrune::testing {
namespace {

using orvex::net::TCPSocket;
using Sockets = Loopback;

TEST_F(Sockets, AddressesAreInNetworkByteOrder) {
    // server gives the any-address, and resolve gives the named host. Both keep host and port in
    // network byte order, as htonl and htons produce them.
    IPaddress any = orvex::net::server(11112);
    EXPECT_EQ(any.host, htonl(INADDR_ANY));
    EXPECT_EQ(any.port, htons(11112));
    IPaddress local = orvex::net::resolve("127.0.0.1", 4242);
    EXPECT_EQ(local.host, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(local.port, htons(4242));
}

// SDL2_net would open a listening socket for each of these instead of connecting.
TEST_F(Sockets, ResolveRefusesWhatNoClientCanConnectTo) {
    struct Case {
        std::string host;
        const char* message;
    };
    const Case cases[] = {
        {"no-such-host.invalid", R"(Cannot resolve host "no-such-host.invalid")"},
        {"0.0.0.0", R"(Cannot connect to host "0.0.0.0": the any-address names no server)"},
        {"0", R"(Cannot connect to host "0": the any-address names no server)"},
        {"255.255.255.255",
         R"(Cannot connect to host "255.255.255.255": the broadcast address names no server)"},
        {std::string("a\"b\\c\x01\xff.invalid", 15),
         R"(Cannot resolve host "a\x22b\x5cc\x01\xff.invalid")"},
    };
    for (const Case& c : cases) {
        try {
            orvex::net::resolve(c.host, 11112);
            ADD_FAILURE() << c.message << ": resolved";
        } catch (const orvex::net::SDLNetException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(Sockets, ListeningSocketAcceptsWithoutBlocking) {
    std::uint16_t port = freePort();
    TCPSocket listening = TCPSocket::open(orvex::net::server(port));

    auto before = std::chrono::steady_clock::now();
    // With no client waiting, accept returns at once with a null soc.
    EXPECT_EQ(listening.accept().soc, nullptr);
    // A blocking accept would wait for ever; a busy machine may hold the call up a while.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);

    Fd client = connectLoopback(port);
    ASSERT_TRUE(client);
    TCPSocket accepted;
    // Up to 100 tries, 10 ms apart, because the client's connection may not be pending yet at the
    // first accept.
    for (int i = 0; i < 100 && !accepted.soc; ++i) {
        accepted = listening.accept();
        if (!accepted.soc) std::this_thread::sleep_for(10ms);
    }
    ASSERT_NE(accepted.soc, nullptr);
    writeAll(client, "hi");
    std::array<char, 8> area{};
    // Only the first 2 bytes of the 8-byte area are compared: the two that the client wrote.
    EXPECT_EQ(std::string_view(accepted.rawReceive(area).data(), 2), "hi");

    accepted.close();
    listening.close();
    // A second close is allowed, and soc stays null.
    listening.close();
    EXPECT_EQ(listening.soc, nullptr);
    EXPECT_FALSE(connectLoopback(port)) << "a closed listening socket refuses connections";
}

TEST_F(Sockets, ConnectingWhereNothingListensFails) {
    std::uint16_t port = freePort();
    try {
        // Nothing listens on the port from freePort, so open must throw; the test requires only
        // that the message is not empty.
        TCPSocket::open(orvex::net::resolve("127.0.0.1", port));
        FAIL() << "connected to a port nobody listens on";
    } catch (const orvex::net::SDLNetException& e) {
        EXPECT_STRNE(e.what(), "");
    }
}

TEST_F(Sockets, RawSendAndReceive) {
    ours.rawSend({});
    EXPECT_FALSE(readable(peer, 20ms)) << "an empty send puts nothing on the wire";

    writeAll(peer, std::string(600, 'q'));
    // The receive without an area returns at least 1 and at most 512 of the 600 bytes, so more
    // remains to be read.
    std::vector<char> first = ours.rawReceive();
    EXPECT_GE(first.size(), 1u);
    EXPECT_LE(first.size(), 512u);

    std::array<char, 4> small{};
    // Into a 4-byte area: the result is at most 4 bytes, viewed in place.
    std::span<char> got = ours.rawReceive(small);
    EXPECT_EQ(got.data(), small.data()) << "the result is a view of the given area";
    EXPECT_LE(got.size(), small.size());

    peer.reset();
    std::array<char, 1024> drain{};
    std::size_t total = first.size() + got.size();
    // Reads go on until a view comes back empty, which is how a closed peer shows. The parts must
    // add up to the 600 bytes sent, for example 512 + 4 + 84.
    for (std::span<char> part; !(part = ours.rawReceive(drain)).empty();)
        total += part.size();
    EXPECT_EQ(total, 600u) << "after the data, a closed peer reads as an empty view";
}

} // namespace
} // namespace kestrune::testing
