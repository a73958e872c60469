// The descriptor cases of both programs, run as child processes against scripted peers: a low
// descriptor limit with too many players and with enough, more inherited descriptors than
// select() can take, an inherited socket to the server's address, and a server that resets the
// connection as it accepts it.
#include "peers.hpp"
#include "support/hand_shake.hpp"
#include "support/live_server.hpp"
#include "support/process.hpp"
#include "support/tiny_map.hpp"
#include "support/wire.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <vector>

namespace kestrune::testing {
namespace {

// Whether this process can hand descriptors numbered up to `highest` to a child, which needs
// a soft limit above it here; raises the soft limit when the hard one allows.
bool roomForNumbersUpTo(int highest) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    const auto wanted = static_cast<rlim_t>(highest) + 1;
    if (limit.rlim_cur >= wanted) return true;
    if (limit.rlim_max < wanted) return false;
    limit.rlim_cur = wanted;
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

struct Case {
    const char* name;
    bool server; // else the client
    std::optional<rlim_t> limit;
    int inheritedUpTo;  // /dev/null as descriptors 3 to this - 1 of the child
    bool socketToPeer;  // the client holds a connection of its own to the server's address
    bool resetAtAccept; // the client's server resets the connection as it accepts it
    int players;        // the server's player count
    // The failure reported, one of these; none: it plays. A server plays when every player
    // joins and gets "GoOn", a client when it answers the first "GoOn".
    std::vector<std::string> reports;
};

void runServer(const Case& c, const Inheritance& inheritance) {
    TempDir dir;
    dir.write("game.txt", "mode m\r\n");
    const ServerStart start{SERVER_PROGRAM, {}, dir.path(), inheritance};
    auto server = std::make_unique<ChildProcess>(start.program, start.args, start.dir, inheritance);
    if (!c.reports.empty()) {
        server->type(std::to_string(freePort()));
        server->type(std::to_string(c.players));
        ASSERT_NO_FATAL_FAILURE(expectFailure(*server, c.reports));
        EXPECT_EQ(server->output().find("Bereit!"), std::string::npos) << "it got ready first";
        return;
    }
    std::uint16_t port = 0;
    try {
        port = answerServerConsole(server, start, std::to_string(c.players), patience);
    } catch (const std::runtime_error& e) {
        FAIL() << e.what();
    }
    std::vector<Fd> joined;
    for (int i = 0; i < c.players; ++i) {
        joined.push_back(connectWhenListening(port, patience));
        writeFrame(joined.back(), "me?");
        ASSERT_EQ(frameOrNothing(joined.back(), patience), std::to_string(i)) << server->errors();
        writeFrame(joined.back(), "ok");
    }
    for (const Fd& player : joined)
        ASSERT_EQ(frameOrNothing(player, patience), "GoOn") << server->errors();
}

void runClient(const Case& c, Inheritance inheritance) {
    TempDir dir;
    writeTinyMap(dir.path());
    std::uint16_t port = 0;
    const Fd listener = listenLoopback(port);
    Fd own, ownPeer;
    if (c.socketToPeer) {
        own = connectLoopback(port);
        ownPeer = acceptOne(listener);
        inheritance.descriptors.emplace_back(own.get(), 3);
    }
    ChildProcess client(CLIENT_PROGRAM, {}, dir.path(), inheritance);
    client.type("127.0.0.1:" + std::to_string(port));
    if (!c.reports.empty()) {
        if (c.resetAtAccept && readable(listener, patience)) {
            const Fd server = acceptOne(listener);
            const linger reset{1, 0};
            ASSERT_EQ(::setsockopt(server.get(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset), 0);
        }
        ASSERT_NO_FATAL_FAILURE(expectFailure(client, c.reports));
        return;
    }
    ASSERT_TRUE(readable(listener, patience)) << client.errors();
    const Fd server = acceptOne(listener);
    ASSERT_EQ(answerHandShake(server, handShake("2", "1"), patience), "") << client.errors();
    ASSERT_TRUE(client.waitForOutput("main loop\n", patience)) << client.errors();
    writeFrame(server, "GoOn");
    EXPECT_EQ(frameOrNothing(server, patience), "___") << client.errors();
}

TEST(Descriptors, EachProgramPlaysWhereItHasRoomAndEndsWithItsOwnMessageWhereNot) {
    const Case cases[] = {
        {"a limit of 64 and 100 players",
         true,
         64,
         0,
         false,
         false,
         100,
         {"Exception: 100 players do not fit the descriptor limit of 64, which leaves room for "}},
        {"a limit of 64 and 40 players", true, 64, 0, false, false, 40, {}},
        {"a server with 1,030 inherited descriptors",
         true,
         std::nullopt,
         1030,
         false,
         false,
         1,
         {"Exception: 1 player does not fit the descriptor limit of 1024, which leaves room for "
          "0\n"}},
        {"a client with 1,100 inherited descriptors",
         false,
         std::nullopt,
         1100,
         false,
         false,
         0,
         {"SDLNetException: No descriptor is left for the connection: all 1024 below the limit "
          "are open\n"}},
        {"a client with a socket of its own to the server",
         false,
         std::nullopt,
         0,
         true,
         false,
         0,
         {}},
        // Hundreds of descriptors make a lookup through them slow enough for the reset to come
        // first. A client that the scheduler holds up inside its connect sees the reset there.
        {"a server that resets the connection as it accepts it",
         false,
         std::nullopt,
         500,
         false,
         true,
         0,
         {"Exception: Connection closed (Connection reset by peer)\n",
          "SDLNetException: Couldn't connect to remote host\n"}},
    };
    const Fd null(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(null);
    std::vector<std::string> skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sanitizers' own checks need descriptors (UBSan's vptr check opens a pipe), so a
        // sanitized program without a free one cannot even report.
        if (KESTRUNE_SANITIZED && c.inheritedUpTo > 1024) {
            skipped.push_back(std::string(c.name) + ": without a free descriptor the sanitizers "
                                                    "cannot check the report");
            continue;
        }
        if (!roomForNumbersUpTo(c.inheritedUpTo)) {
            skipped.push_back(std::string(c.name) +
                              ": the hard descriptor limit is too low to hand them on");
            continue;
        }
        Inheritance inheritance{c.limit, {}, {}};
        for (int fd = 3; fd < c.inheritedUpTo; ++fd)
            inheritance.descriptors.emplace_back(null.get(), fd);
        // The reset races with the client's steps after its connect: each run must report it.
        for (int run = 0; run < (c.resetAtAccept ? 3 : 1); ++run) {
            if (c.server)
                runServer(c, inheritance);
            else
                runClient(c, inheritance);
        }
    }
    if (!skipped.empty()) GTEST_SKIP() << ::testing::PrintToString(skipped);
}

} // namespace
} // namespace kestrune::testing
