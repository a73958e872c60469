// xServerListens: finds a listener wherever Xlib would connect for a DISPLAY value, only
// there, and gives up on a host that does not answer within its patience.
#include "orvex/system/x_server.hpp"

#include "support/margin.hpp"
#include "support/wire.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace orvex {
namespace {

using kestrune::testing::Fd;
using kestrune::testing::withMargin;
using namespace std::chrono_literals;

// Listens where an X server of display `n` would: in the abstract namespace, or on TCP port
// 6000 + n of 127.0.0.1 with room for `backlog` connections that nobody accepts. Empty when
// the place is taken.
Fd listenAbstract(int n) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, path.data(), path.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(fd.get(), 16) != 0)
        return Fd();
    return fd;
}

sockaddr_in tcpAddress(int n) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(6000 + n));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

Fd listenTcp(int n, int backlog) {
    Fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = tcpAddress(n);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd.get(), backlog) != 0)
        return Fd();
    return fd;
}

// A display number that nothing else uses: neither its Unix socket, in either namespace, nor
// its TCP port; both bound here. High enough that no Xvfb -displayfd of the other tests
// reaches it.
struct Display {
    int n = 0;
    Fd local, tcp;
};

Display freeDisplay(int from, int backlog = 16) {
    for (int n = from; n < from + 400; ++n) {
        if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) continue;
        Fd local = listenAbstract(n);
        if (!local) continue;
        Fd tcp = listenTcp(n, backlog);
        if (!tcp) continue;
        return {n, std::move(local), std::move(tcp)};
    }
    throw std::runtime_error("no free display from :" + std::to_string(from));
}

TEST(XServerListens, WhereXlibWouldConnectAndNowhereElse) {
    Display both = freeDisplay(500);
    const std::string n = std::to_string(both.n);
    for (const std::string& display : {":" + n, ":" + n + ".0", "unix:" + n, "127.0.0.1:" + n,
                                       "127.0.0.1:" + n + ".1", "localhost:" + n})
        EXPECT_TRUE(xServerListens(display)) << display;
    // Forms that Xlib does not read as display n.
    for (const std::string& display :
         {std::string(), n, std::string(":"), ":" + n + ".", ":" + n + "x", ":" + n + ".0x",
          "127.0.0.1::" + n, ":" + n + "\x1b[2J", "unix:" + n + ":"})
        EXPECT_FALSE(xServerListens(display)) << display;

    // Without the Unix socket Xlib tries TCP, but only for an empty host.
    both.local.reset();
    EXPECT_TRUE(xServerListens(":" + n));
    EXPECT_FALSE(xServerListens("unix:" + n));
    both.tcp.reset();
    for (const std::string& display : {":" + n, "127.0.0.1:" + n})
        EXPECT_FALSE(xServerListens(display)) << display;
}

TEST(XServerListens, GivesUpOnAHostThatDoesNotAnswerWithinItsPatience) {
    // With room for no waiting connection beyond the one made here, the system drops every
    // further request unanswered, as an unreachable host would.
    Display full = freeDisplay(900, 0);
    const sockaddr_in address = tcpAddress(full.n);
    Fd filler(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_EQ(::connect(filler.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address),
              0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(xServerListens("127.0.0.1:" + std::to_string(full.n), 300ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, withMargin(300ms) + 500ms);
}

} // namespace
} // namespace orvex
