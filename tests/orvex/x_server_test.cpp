// xServerAnswers: finds an X server wherever Xlib would connect for a DISPLAY value, only
// there, and gives up on a host or a listener that does not answer within its patience.
#include "orvex/system/x_server.hpp"

#include "support/margin.hpp"
#include "support/wire.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace orvex {
namespace {

using kestrune::testing::Fd;
using kestrune::testing::withMargin;
using namespace std::chrono_literals;

// Listens on `path` in the abstract namespace; empty when the name is taken.
Fd listenAbstract(const std::string& path) {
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

// Listens on TCP port 6000 + n of 127.0.0.1, with room for `backlog` connections that nobody
// accepts; empty when the port is taken.
Fd listenTcp(int n, int backlog) {
    Fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = tcpAddress(n);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd.get(), backlog) != 0)
        return Fd();
    return fd;
}

// A display number that nothing else uses: neither its Unix socket, in either namespace, nor
// its TCP port; both bound here, and kept for this test by a name of its own while they are
// closed, so that another instance of the test does not take it meanwhile. High enough that
// no Xvfb -displayfd of the other tests reaches it.
struct Display {
    int n = 0;
    Fd reserved, local, tcp;
};

Display freeDisplay(int from, int backlog = 16) {
    for (int n = from; n < from + 400; ++n) {
        const std::string number = std::to_string(n);
        if (std::filesystem::exists("/tmp/.X11-unix/X" + number)) continue;
        Fd reserved = listenAbstract("kestrune-orvex-tests-display-" + number);
        if (!reserved) continue;
        Fd local = listenAbstract("/tmp/.X11-unix/X" + number);
        if (!local) continue;
        Fd tcp = listenTcp(n, backlog);
        if (!tcp) continue;
        return {n, std::move(reserved), std::move(local), std::move(tcp)};
    }
    throw std::runtime_error("no free display from :" + std::to_string(from));
}

// Answers on its listeners as an X server that admits nobody: reads the opening of each
// session and replies with a refusal. Runs until destroyed.
class RefusingServer {
public:
    explicit RefusingServer(std::vector<int> listeners) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
        stopRead_ = Fd(ends[0]);
        stopWrite_ = Fd(ends[1]);
        thread_ = std::thread([this, listeners] { serve(listeners); });
    }
    RefusingServer(const RefusingServer&) = delete;
    RefusingServer& operator=(const RefusingServer&) = delete;
    ~RefusingServer() {
        stopWrite_.reset();
        thread_.join();
    }

private:
    void serve(const std::vector<int>& listeners) {
        std::vector<pollfd> waits{{stopRead_.get(), POLLIN, 0}};
        for (int fd : listeners)
            waits.push_back({fd, POLLIN, 0});
        while (::poll(waits.data(), waits.size(), -1) > 0 && waits[0].revents == 0) {
            for (std::size_t i = 1; i < waits.size(); ++i) {
                if (!(waits[i].revents & POLLIN)) continue;
                const Fd peer(::accept4(waits[i].fd, nullptr, nullptr, SOCK_CLOEXEC));
                // Read whole before the reply, so that the close after it is an orderly one.
                // A peer that gave up meanwhile gets nothing, and nothing fails here.
                if (peer && kestrune::testing::readExact(peer, 12, 10s))
                    (void)::send(peer.get(), std::string(8, '\0').data(), 8, MSG_NOSIGNAL);
            }
        }
    }

    Fd stopRead_, stopWrite_;
    std::thread thread_;
};

TEST(XServerAnswers, WhereXlibWouldConnectAndNowhereElse) {
    // A server answers at once, and a place without one fails at once: the patience only
    // keeps a slow machine from failing the test.
    constexpr auto patience = 10s;
    Display both = freeDisplay(500);
    auto server =
        std::make_unique<RefusingServer>(std::vector<int>{both.local.get(), both.tcp.get()});
    const std::string n = std::to_string(both.n);
    for (const std::string& display : {":" + n, ":" + n + ".0", "unix:" + n, "127.0.0.1:" + n,
                                       "127.0.0.1:" + n + ".1", "localhost:" + n})
        EXPECT_TRUE(xServerAnswers(display, patience)) << display;
    // Forms that Xlib does not read as display n.
    for (const std::string& display :
         {std::string(), n, std::string(":"), ":" + n + ".", ":" + n + "x", ":" + n + ".0x",
          "127.0.0.1::" + n, ":" + n + "\x1b[2J", "unix:" + n + ":"})
        EXPECT_FALSE(xServerAnswers(display, patience)) << display;

    // Without the Unix socket Xlib tries TCP, but only for an empty host.
    server.reset();
    both.local.reset();
    server = std::make_unique<RefusingServer>(std::vector<int>{both.tcp.get()});
    EXPECT_TRUE(xServerAnswers(":" + n, patience));
    EXPECT_FALSE(xServerAnswers("unix:" + n, patience));
    server.reset();
    both.tcp.reset();
    for (const std::string& display : {":" + n, "127.0.0.1:" + n})
        EXPECT_FALSE(xServerAnswers(display, patience)) << display;
}

TEST(XServerAnswers, GivesUpOnAHostOrAListenerThatDoesNotAnswerWithinItsPatience) {
    // Listeners that take connections and never reply, as a proxy may.
    Display silent = freeDisplay(700);
    // With room for no waiting connection beyond the one made here, the system drops every
    // further request unanswered, as an unreachable host would.
    Display full = freeDisplay(900, 0);
    const sockaddr_in address = tcpAddress(full.n);
    Fd filler(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_EQ(::connect(filler.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address),
              0);
    const std::string quiet = std::to_string(silent.n), busy = std::to_string(full.n);
    for (const std::string& display : {":" + quiet, "127.0.0.1:" + quiet, "127.0.0.1:" + busy}) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(xServerAnswers(display, 300ms)) << display;
        EXPECT_LT(std::chrono::steady_clock::now() - start, withMargin(300ms) + 500ms) << display;
    }
}

} // namespace
} // namespace orvex
