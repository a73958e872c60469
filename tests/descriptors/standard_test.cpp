// Both programs started with standard input, output or error closed: the number stays theirs
// (/dev/null), so no connection, device or display socket takes it, and a closed standard input
// reads as an empty console.
#include "peers.hpp"
#include "support/hand_shake.hpp"
#include "support/process.hpp"
#include "support/tiny_map.hpp"
#include "support/wire.hpp"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kestrune::testing {
namespace {

Inheritance without(int closed) {
    Inheritance inheritance;
    inheritance.closed = {closed};
    return inheritance;
}

// The writing end of the FIFO `path`, once `child` has opened its reading end; an empty Fd
// when the child ends or the time runs out first.
Fd openedByReader(const std::filesystem::path& path, ChildProcess& child) {
    for (auto until = std::chrono::steady_clock::now() + patience;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(5ms)) {
        // Without a reader a non-blocking open fails with ENXIO instead of waiting.
        Fd writer(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
        if (writer) {
            ::fcntl(writer.get(), F_SETFL, 0);
            return writer;
        }
        if (errno != ENXIO || child.wait(0ms)) break;
    }
    return {};
}

// The server reads its configuration from a FIFO, so that it waits there, after its first
// steps and before SDL starts, while the test looks at the closed descriptor's number. Then
// it must fail on the empty console, or play where only its output is closed.
void runServer(int closed) {
    for (int attempt = 0;; ++attempt) {
        TempDir dir;
        const auto fifo = dir.path() / "game.txt";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        ChildProcess server(SERVER_PROGRAM, {}, dir.path(), without(closed));
        Fd config = openedByReader(fifo, server);
        ASSERT_TRUE(config) << "the server never opened its configuration:\n" << server.errors();
        EXPECT_EQ(server.descriptorTarget(closed), "/dev/null");
        const std::string text = "map tiny\n"; // well within a pipe's atomic write
        ASSERT_EQ(::write(config.get(), text.data(), text.size()),
                  static_cast<ssize_t>(text.size()));
        config.reset();
        if (closed == 0) {
            ASSERT_NO_FATAL_FAILURE(expectFailure(
                server,
                {"ConvException: Unexpected end of input when converting \"\" to a number"}));
            EXPECT_EQ(server.output(), "init(29233)\nInitialized\nPort? Spielerzahl? ");
            return;
        }
        const std::uint16_t port = freePort();
        server.type(std::to_string(port));
        server.type("1");
        if (!server.waitUntilListening(port, patience)) {
            // Another test may take the port between freePort and the bind; the server then
            // ends, and says why only where its standard error is open.
            ASSERT_TRUE(server.wait(0ms) && attempt < 3)
                << "the server does not listen on port " << port << ":\n"
                << server.errors();
            continue;
        }
        EXPECT_EQ(server.descriptorTarget(closed), "/dev/null");
        const Fd player = connectWhenListening(port, patience);
        writeFrame(player, "me?");
        EXPECT_EQ(frameOrNothing(player, patience), "0") << server.errors();
        writeFrame(player, "ok");
        EXPECT_EQ(frameOrNothing(player, patience), "GoOn") << server.errors();
        if (closed == 2) {
            EXPECT_NE(server.output().find("Bereit! Warte auf Spieler\nAnswering\n"),
                      std::string::npos)
                << server.output();
        }
        return;
    }
}

// The client must end at once on the empty console, or play against a scripted server where
// only its output is closed.
void runClient(int closed) {
    TempDir dir;
    writeTinyMap(dir.path());
    std::uint16_t port = 0;
    const Fd listener = listenLoopback(port);
    ChildProcess client(CLIENT_PROGRAM, {}, dir.path(), without(closed));
    if (closed == 0) {
        ASSERT_NO_FATAL_FAILURE(
            expectFailure(client, {"ProtocolException: No server address on the console\n"}));
        EXPECT_EQ(client.output(),
                  "init(29233)\nInitialized\nconnect to (enter nothing for localhost)?\n");
        return;
    }
    client.type("127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(readable(listener, patience)) << client.errors();
    const Fd server = acceptOne(listener);
    ASSERT_EQ(answerHandShake(server, handShake("1", "0"), patience), "") << client.errors();
    EXPECT_EQ(client.descriptorTarget(closed), "/dev/null");
    writeFrame(server, "GoOn");
    EXPECT_EQ(frameOrNothing(server, patience), "___") << client.errors();
    if (closed == 2) {
        EXPECT_TRUE(client.waitForOutput("main loop\n", patience)) << client.output();
    }
}

TEST(StandardDescriptors, EachProgramKeepsAClosedOneForItselfAndRunsAsItShould) {
    struct Case {
        const char* name;
        bool server; // else the client
        int closed;
    };
    const Case cases[] = {
        {"the server without standard input", true, 0},
        {"the server without standard output", true, 1},
        {"the server without standard error", true, 2},
        {"the client without standard input", false, 0},
        {"the client without standard output", false, 1},
        {"the client without standard error", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.server)
            runServer(c.closed);
        else
            runClient(c.closed);
    }
}

} // namespace
} // namespace kestrune::testing
