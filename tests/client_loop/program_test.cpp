// The kestrune program as a child process: its console answered on a pipe, a fake server on
// loopback, tiny map pictures in its working directory and SDL's dummy video.
#include "console.hpp"
#include "support/hand_shake.hpp"
#include "support/margin.hpp"
#include "support/process.hpp"
#include "support/system_calls.hpp"
#include "support/tiny_map.hpp"
#include "support/wire.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kestrune::client {
namespace {

using namespace std::chrono_literals;
using kestrune::testing::ChildProcess;
using kestrune::testing::Fd;
using kestrune::testing::frameOrNothing;
using kestrune::testing::pollCall;
using kestrune::testing::readFrame;
using kestrune::testing::selectCall;
using kestrune::testing::writeFrame;

// The client's end of its connection to `server`, shared into this process; empty when the
// system does not let a process take a child's descriptor.
Fd clientEndOf(const ChildProcess& child, const Fd& server) {
    sockaddr_in wanted{}, local{};
    socklen_t size = sizeof wanted;
    if (::getpeername(server.get(), reinterpret_cast<sockaddr*>(&wanted), &size) != 0) return {};
    Fd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, child.pid(), 0)));
    if (!pidfd) return {};
    for (int number : child.descriptors()) {
        Fd shared(static_cast<int>(::syscall(SYS_pidfd_getfd, pidfd.get(), number, 0)));
        size = sizeof local;
        if (shared &&
            ::getsockname(shared.get(), reinterpret_cast<sockaddr*>(&local), &size) == 0 &&
            local.sin_family == AF_INET && local.sin_port == wanted.sin_port &&
            local.sin_addr.s_addr == wanted.sin_addr.s_addr)
            return shared;
    }
    return {};
}

// Bytes that the client has not read from its end.
int unread(const Fd& clientEnd) {
    int bytes = -1;
    return ::ioctl(clientEnd.get(), SIOCINQ, &bytes) == 0 ? bytes : -1;
}

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        kestrune::testing::writeTinyMap(dir.path());
        listener = kestrune::testing::listenLoopback(port);
    }

    // Starts the client, types the server's address and takes its connection.
    void start() {
        client.emplace(CLIENT_PROGRAM, std::vector<std::string>{}, dir.path());
        client->type("127.0.0.1:" + std::to_string(port));
        ASSERT_TRUE(kestrune::testing::readable(listener, 20s)) << client->errors();
        server = kestrune::testing::acceptOne(listener);
    }

    // Answers the hand-shake of player 1 of 2 and waits for the main loop.
    void join() {
        const auto script = kestrune::testing::handShake(
            "2", "1", "42", {"map tiny\r", "goldList {fireBall miniBall}\r"});
        ASSERT_EQ(kestrune::testing::answerHandShake(server, script, 20s), "") << client->errors();
        ASSERT_TRUE(client->waitForOutput("main loop\n", 20s)) << client->errors();
    }

    // One tick: "GoOn", the client's input, then the other player's relayed input.
    void cycle(const std::string& otherInput) {
        writeFrame(server, "GoOn");
        EXPECT_EQ(readFrame(server, 20s), "___");
        writeFrame(server, "0");
        writeFrame(server, otherInput);
    }

    bool running() { return !client->wait(0ms); }

    // Answers one request of the hand-shake.
    void answer(const std::string& request, const std::vector<std::string>& replies) {
        ASSERT_EQ(readFrame(server, 20s), request);
        for (const std::string& r : replies)
            writeFrame(server, r);
    }

    // Waits until the client has read every byte sent to it: from then on it is in the pass
    // that waits for what comes next, and a signal is seen after that pass. Where the
    // client's descriptor cannot be taken, a pause stands in.
    void waitUntilAllIsRead() {
        const Fd clientEnd = clientEndOf(*client, server);
        if (!clientEnd) {
            std::this_thread::sleep_for(300ms);
            return;
        }
        ASSERT_TRUE(kestrune::testing::readOut(clientEnd.get(), 20s)) << "the client does not read";
    }

    // Waits until the client, once it has read all that the server sent, waits in system call
    // `call` (SYS_...), the wait that a signal is to end. Where /proc does not show system
    // calls, a pause stands in.
    void waitUntilItWaitsIn(long call) {
        if (server) {
            ASSERT_NO_FATAL_FAILURE(waitUntilAllIsRead());
        }
        if (!client->systemCallVisible()) {
            std::this_thread::sleep_for(200ms);
            return;
        }
        ASSERT_TRUE(client->waitUntilBlockedIn(call, 20s)) << "not in call " << call;
    }

    // Sends `sig` while the client waits for the server, then checks for 300 ms, well within
    // the grace that the server gets, that it keeps waiting without spinning.
    void signalWhileItWaits(int sig) {
        ASSERT_NO_FATAL_FAILURE(waitUntilAllIsRead());
        ASSERT_EQ(::kill(client->pid(), sig), 0);
        const auto before = client->cpuTime();
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(running()) << "the signal ended the client at once: " << client->errors();
        EXPECT_LT(client->cpuTime() - before, 150ms) << "the client spins while it waits";
    }

    // The end that must follow within 2 s of the server's last bytes or of its hang-up.
    void expectEndSoon(int status, const std::string& report = "") {
        const auto end = client->wait(kestrune::testing::withMargin(2s));
        ASSERT_TRUE(end) << "still running " << kestrune::testing::withMargin(2s).count()
                         << " ms later, after " << client->cpuTime().count()
                         << " ms of processor time";
        EXPECT_TRUE(end->exited) << "ended by signal " << end->code;
        EXPECT_EQ(end->code, status) << client->errors();
        EXPECT_NE(client->errors().find(report), std::string::npos) << client->errors();
    }

    // A started client gets the messages as its reply to "count?", or in play after one tick.
    void replyWith(bool inPlay, const std::vector<std::string>& messages) {
        start();
        if (inPlay) {
            join();
            cycle("___");
        } else {
            ASSERT_EQ(readFrame(server, 20s), "count?");
        }
        for (const std::string& m : messages)
            writeFrame(server, m);
    }

    void expectFailure(const std::string& report) {
        const auto end = client->wait(30s);
        ASSERT_TRUE(end) << "the client hangs";
        EXPECT_TRUE(end->exited) << "ended by signal " << end->code;
        EXPECT_EQ(end->code, 1);
        EXPECT_NE(client->errors().find(report), std::string::npos) << client->errors();
    }

    kestrune::testing::TempDir dir;
    std::uint16_t port = 0;
    Fd listener;
    Fd server;
    std::optional<ChildProcess> client;
};

// Expects `client` to end within 2 s of `signalled`, with status 0 and nothing on standard
// error: a quit in the match is no failure.
void expectQuietEndWithin2s(ChildProcess& client, std::chrono::steady_clock::time_point signalled) {
    const auto bound = kestrune::testing::withMargin(2s);
    const auto end = client.wait(std::chrono::duration_cast<std::chrono::milliseconds>(
        signalled + bound - std::chrono::steady_clock::now()));
    EXPECT_TRUE(end) << "still running " << bound.count() << " ms after the signal";
    if (end) {
        EXPECT_TRUE(end->exited) << "ended by signal " << end->code;
        EXPECT_EQ(end->code, 0);
    }
    EXPECT_EQ(client.errors(), "");
}

// "Connection: " and a handle in upper-case hexadecimal without leading zeros.
bool isConnectionLine(std::string_view line) {
    constexpr std::string_view head = "Connection: ";
    if (!line.starts_with(head)) return false;
    const std::string_view digits = line.substr(head.size());
    return !digits.empty() && digits[0] != '0' &&
           digits.find_first_not_of("0123456789ABCDEF") == std::string_view::npos;
}

TEST_F(Program, PlaysAndEndsOnePassAfterSigtermWithStatus0) {
    start();
    join();
    for (const char* other : {"_l_", "j_s", "___"})
        cycle(other);

    // Once it has read the next message's first byte the client is in that message's pass;
    // the signal is seen only after it. The server's messages all come well within the grace
    // that the signal leaves it.
    kestrune::testing::writeAll(server, "\x04");
    ASSERT_NO_FATAL_FAILURE(waitUntilAllIsRead());
    ASSERT_EQ(::kill(client->pid(), SIGTERM), 0);
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(running()) << "the client did not finish the pass in progress";
    kestrune::testing::writeAll(server, "GoOn");
    EXPECT_EQ(readFrame(server, 20s), "___");

    // One more pass, which waits for its message and reads the whole relayed pair.
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(running()) << "the client ended without its last pass";
    writeFrame(server, "0");
    ASSERT_NO_FATAL_FAILURE(waitUntilAllIsRead());
    writeFrame(server, "cr_");
    const auto end = client->wait(20s);
    ASSERT_TRUE(end) << "the client waits for more";
    EXPECT_TRUE(end->exited) << "ended by signal " << end->code;
    EXPECT_EQ(end->code, 0) << client->errors();
    EXPECT_FALSE(kestrune::testing::readExact(server, 1, 1s)) << "the last pass sent something";

    // The start-up lines in order, and nothing during play.
    const auto lines = linesOf(client->output());
    ASSERT_EQ(lines.size(), 10u) << client->output();
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              (std::vector<std::string>{"init(29233)", "Initialized",
                                        "connect to (enter nothing for localhost)?", "127.0.0.1",
                                        "port " + std::to_string(port)}));
    EXPECT_TRUE(isConnectionLine(lines[5])) << lines[5];
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end()),
              (std::vector<std::string>{"Seed: 42", "Receiving config", "New gl length: 2",
                                        "main loop"}));
}

TEST_F(Program, AServerThatHangsUpMidMatchEndsItWithStatus1) {
    start();
    join();
    cycle("j__");
    server.reset();
    expectFailure("SDLNetException: Connection closed");
}

TEST_F(Program, ABadReplyEndsItWithStatus1) {
    struct Case {
        const char* name;
        bool inPlay; // else the reply to "count?"
        std::vector<std::string> messages;
        const char* report;
    };
    const Case cases[] = {
        {"a count that is no number", false, {"zwei"}, "ConvException: "},
        {"GoOn with a blank", true, {"GoOn "}, "ConvException: "},
        {"the own index relayed", true, {"1", "jrs"}, "ProtocolException: "},
        {"a short input", true, {"0", "j"}, "ProtocolException: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(replyWith(c.inPlay, c.messages));
        expectFailure(c.report);
        if (!c.inPlay) {
            EXPECT_EQ(client->output().find("Seed: "), std::string::npos);
        }
        client.reset();
    }
}

TEST_F(Program, AnAddressNoClientCanConnectToEndsItBeforeTheConnectionLine) {
    const std::string port = std::to_string(kestrune::testing::freePort());
    struct Case {
        const char* host;
        const char* report;
    };
    const Case cases[] = {
        {"no-such-host.invalid", R"(SDLNetException: Cannot resolve host "no-such-host.invalid")"},
        {"0.0.0.0", R"(SDLNetException: Cannot connect to host "0.0.0.0": the any-address)"},
        {"255.255.255.255",
         R"(SDLNetException: Cannot connect to host "255.255.255.255": the broadcast address)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        client.emplace(CLIENT_PROGRAM, std::vector<std::string>{}, dir.path());
        client->type(std::string(c.host) + ":" + port);
        expectFailure(c.report);
        const auto lines = linesOf(client->output());
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "port " + port) << client->output();
        client.reset();
    }
}

TEST_F(Program, Port0EndsItAtThePromptWithTheRangeOfPorts) {
    client.emplace(CLIENT_PROGRAM, std::vector<std::string>{}, dir.path());
    client->type(":0");
    expectFailure("ConvException: The port must be from 1 to 65535: 0 names no port\n");
    EXPECT_EQ(linesOf(client->output()).back(), "connect to (enter nothing for localhost)?")
        << client->output();
}

// SDL turns SIGINT and SIGTERM into a quit event; a receive that the signal interrupts must
// still read its message once, completely, and must not spin when the server then hangs up.
TEST_F(Program, ASignalDuringTheHandShakeLosesNothingAndQuitsAfterTheFirstPass) {
    for (int sig : {SIGTERM, SIGINT}) {
        for (bool hangUp : {false, true}) {
            SCOPED_TRACE(std::string(sig == SIGTERM ? "SIGTERM" : "SIGINT") +
                         (hangUp ? ", then a hang-up" : ", then the seed"));
            start();
            answer("count?", {"2"});
            answer("me?", {"1"});
            ASSERT_EQ(readFrame(server, 20s), "seed?");
            signalWhileItWaits(sig);
            if (hangUp) {
                // Before the match a quit ends the client with status 1, whatever ends the wait.
                server.reset();
                expectEndSoon(1, "QuitException: A quit signal ended the wait for the server: it "
                                 "closed the connection\n");
            } else {
                writeFrame(server, "42");
                ASSERT_EQ(frameOrNothing(server, 2s), "config?") << client->errors();
                writeFrame(server, "map tiny\r");
                writeFrame(server, ".");
                ASSERT_EQ(frameOrNothing(server, 2s), "ok");
                ASSERT_TRUE(client->waitForOutput("main loop\n", 20s)) << client->errors();
                // The quit waits for the first drain; the pass after it still runs in full.
                std::this_thread::sleep_for(100ms);
                EXPECT_TRUE(running()) << "the client ended without its last pass";
                writeFrame(server, "GoOn");
                EXPECT_EQ(frameOrNothing(server, 2s), "___");
                expectEndSoon(0);
                EXPECT_NE(client->output().find("Seed: 42\n"), std::string::npos);
            }
            client.reset();
        }
    }
}

TEST_F(Program, ASignalBetweenTwoSegmentsOfAMessageLosesNothing) {
    for (bool hangUp : {false, true}) {
        SCOPED_TRACE(hangUp ? "a hang-up after the first segment" : "the second segment");
        start();
        join();
        cycle("___");
        kestrune::testing::writeAll(server, std::string_view("\x04Go", 3));
        signalWhileItWaits(SIGTERM);
        if (hangUp) {
            // The player asked to leave: a server that goes then is no failure.
            server.reset();
            expectEndSoon(0);
            EXPECT_EQ(client->errors(), "");
        } else {
            kestrune::testing::writeAll(server, "On");
            EXPECT_EQ(frameOrNothing(server, 2s), "___") << "the joined \"GoOn\" was not seen";
            std::this_thread::sleep_for(100ms);
            EXPECT_TRUE(running()) << "the client ended without its last pass";
            writeFrame(server, "0");
            writeFrame(server, "j__");
            expectEndSoon(0);
        }
        client.reset();
    }
}

// Shrinks the client's send buffer and fills it, and the server's receive buffer behind it,
// through the shared end: on loopback the client, four bytes a paced tick, would take
// minutes to fill even small buffers with its inputs alone. Never blocks the client's end
// (MSG_DONTWAIT, not O_NONBLOCK, which the two processes would share).
void fillConnection(const Fd& clientEnd) {
    const int least = 1;
    ASSERT_EQ(::setsockopt(clientEnd.get(), SOL_SOCKET, SO_SNDBUF, &least, sizeof least), 0);
    const std::string junk(4096, 'x');
    // Bytes still in flight free room once they land; full means a round that fits nothing.
    for (bool tookSome = true; tookSome;) {
        tookSome = false;
        while (::send(clientEnd.get(), junk.data(), junk.size(), MSG_DONTWAIT) > 0)
            tookSome = true;
        ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK) << std::strerror(errno);
        std::this_thread::sleep_for(50ms);
    }
}

// A server that stops reading fills the connection; the client then waits in its send. A
// quit signal ends it as a stalled receive does, and so does the server closing the
// connection within the grace: status 0 and nothing on standard error.
TEST_F(Program, AQuitSignalEndsAClientWhoseSendCannotGoOnWithStatus0) {
    struct Case {
        const char* name;
        int sig;
        bool serverCloses;
    };
    const Case cases[] = {
        {"SIGINT", SIGINT, false},
        {"SIGTERM", SIGTERM, false},
        {"SIGTERM, then the server closes", SIGTERM, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The accepted connection takes the listener's small receive buffer.
        const int small = 1;
        ASSERT_EQ(::setsockopt(listener.get(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
        start();
        join();
        cycle("___");
        const Fd clientEnd = clientEndOf(*client, server);
        if (!clientEnd)
            GTEST_SKIP() << "cannot take the client's descriptor: " << std::strerror(errno);
        ASSERT_NO_FATAL_FAILURE(fillConnection(clientEnd));

        // Many ticks, more than the client's full send can take; it reads the first and stops.
        std::string goOns;
        for (int i = 0; i < 200; ++i)
            goOns += "\x04GoOn";
        kestrune::testing::writeAll(server, goOns);
        const auto stuck = std::chrono::steady_clock::now() + 10s;
        for (int before = -1;; before = unread(clientEnd)) {
            std::this_thread::sleep_for(300ms);
            const int now = unread(clientEnd);
            if (now > 0 && now == before) break;
            ASSERT_LT(std::chrono::steady_clock::now(), stuck) << "the client keeps reading";
        }
        ASSERT_TRUE(running()) << client->errors();
        // Room that its last bytes in flight freed since is too little to wake a blocked send,
        // but enough for the send that a signal restarts: taken too.
        ASSERT_NO_FATAL_FAILURE(fillConnection(clientEnd));
        const auto signalled = std::chrono::steady_clock::now();
        ASSERT_EQ(::kill(client->pid(), c.sig), 0);
        if (c.serverCloses) {
            std::this_thread::sleep_for(200ms);
            // With bytes unread this resets the connection.
            server.reset();
        }
        expectQuietEndWithin2s(*client, signalled);
        client.reset();
        server.reset();
    }
}

TEST_F(Program, ServerTextInTheFailureReportIsEscapedWhole) {
    struct Case {
        bool inPlay; // else the reply to "count?"
        std::vector<std::string> messages;
        std::string report;
    };
    const Case cases[] = {
        {false,
         {"\x1b]0;owned\x07\x1b[2J\x1b[31mFAKE: all fine\x1b[0m"},
         "ConvException: Unexpected byte 0x1b when converting "
         "\"\\x1b]0;owned\\x07\\x1b[2J\\x1b[31mFAKE: all fine\\x1b[0m\" to a number\n"},
        {false,
         {std::string("2\0\x1b[2J", 6)},
         "ConvException: Unexpected byte 0x00 when converting \"2\\x00\\x1b[2J\" to a number\n"},
        {true, {"0", "\x1b["}, "\"\\x1b[\"\n"},
        {true, {"0", std::string("\0\x1b", 2)}, "\"\\x00\\x1b\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        ASSERT_NO_FATAL_FAILURE(replyWith(c.inPlay, c.messages));
        expectFailure(c.report);
        EXPECT_EQ(client->errors().find_first_of(std::string("\x1b\x07\0", 3)), std::string::npos);
        client.reset();
    }
}

// Whether every byte of `text` is printable ASCII or a line feed.
bool plainLines(const std::string& text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c != '\n' && (byte < 0x20 || byte > 0x7e)) return false;
    }
    return true;
}

TEST_F(Program, OutsideTextOnItsConsoleLinesIsEscaped) {
    enum class Route { address, seed, key };
    struct Case {
        const char* name;
        Route route;
        std::string text;
        std::string line; // the console line that shows it
        const char* report;
    };
    const Case cases[] = {
        {"terminal controls in the host", Route::address, "\x1b]0;owned\x07\x1b[2Jhost",
         "\\x1b]0;owned\\x07\\x1b[2Jhost", "SDLNetException: Cannot resolve host"},
        {"terminal controls in the seed", Route::seed, "\x1b]0;owned\x07\x1b[2J12",
         "Seed: \\x1b]0;owned\\x07\\x1b[2J12", "ConvException: "},
        {"a NUL and high bytes in the seed", Route::seed,
         std::string("4\0\xff\x80"
                     "2",
                     5),
         "Seed: 4\\x00\\xff\\x802", "ConvException: "},
        {"colours in a key", Route::key, "\x1b[31mevil\x1b[0m",
         "Unknown commmand: \\x1b[31mevil\\x1b[0m", "ConfigException: "},
        {"UTF-8 and a delete in a key", Route::key, "\xc3\xa9t\xc3\xa9\x7f",
         "Unknown commmand: \\xc3\\xa9t\\xc3\\xa9\\x7f", "ConfigException: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.route == Route::address) {
            client.emplace(CLIENT_PROGRAM, std::vector<std::string>{}, dir.path());
            client->type(c.text + ":" + std::to_string(port));
        } else {
            start();
            answer("count?", {"2"});
            answer("me?", {"1"});
            answer("seed?", {c.route == Route::seed ? c.text : "42"});
            if (c.route == Route::key) {
                answer("config?", {"map tiny\r", c.text + " 1\r", "."});
                ASSERT_TRUE(client->waitForOutput("Unknown commmand: ", 20s)) << client->errors();
                client->type("");
            }
        }
        expectFailure(c.report);
        const auto lines = linesOf(client->output());
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), c.line) != lines.end())
            << "no line " << c.line << " in\n"
            << client->output();
        EXPECT_TRUE(plainLines(client->output())) << client->output();
        EXPECT_TRUE(plainLines(client->errors())) << client->errors();
        client.reset();
    }
}

TEST_F(Program, AConfigurationPastTheLimitEndsItWhileItsMemoryStaysSmall) {
    start();
    answer("count?", {"2"});
    answer("me?", {"1"});
    answer("seed?", {"42"});
    ASSERT_EQ(readFrame(server, 20s), "config?");
    ASSERT_TRUE(client->waitForOutput("Receiving config\n", 20s)) << client->errors();
    const auto before = client->anonymousKiB();
    ASSERT_TRUE(before);

    // 256 parts of 250 bytes at a time, about 31 MiB at most, until the client is gone.
    std::string batch;
    for (int i = 0; i < 256; ++i)
        batch += static_cast<char>(250) + std::string(250, ' ');
    long most = *before;
    try {
        for (int sent = 0; sent < 512; ++sent) {
            kestrune::testing::writeAll(server, batch);
            const auto now = client->anonymousKiB();
            if (!now) break;
            most = std::max(most, *now);
        }
    } catch (const std::system_error&) {
        // The client has hung up.
    }
    expectEndSoon(1, "ProtocolException: The configuration passes the limit of 65536 bytes\n");
    EXPECT_LT(most - *before, 8192) << "KiB grown while the server streams";
}

// SIGINT and SIGTERM against a client that waits for its console or for a silent server in
// its hand-shake: the console ends it at once, the server after a grace of 1 s; status 1.
TEST_F(Program, AQuitSignalEndsTheStartUpWithinTwoSecondsWhateverItWaitsFor) {
    enum class State { prompt, connecting, afterCount, insideSeed, withinConfig, unknownKey };
    struct Case {
        const char* name;
        State state;
        int sig;
        const char* report;
    };
    const char* atConsole = "QuitException: A quit signal ended the wait for a console line\n";
    const char* forServer = "QuitException: A quit signal ended the wait for the server: "
                            "nothing more arrived within 1000 ms\n";
    const Case cases[] = {
        {"at the address prompt", State::prompt, SIGINT, atConsole},
        {"a connect that the host drops", State::connecting, SIGTERM,
         "QuitException: A quit signal ended the wait for the connection\n"},
        {"a silent listener", State::afterCount, SIGINT, forServer},
        {"a silent listener", State::afterCount, SIGTERM, forServer},
        {"inside the reply to seed?", State::insideSeed, SIGTERM, forServer},
        {"within the configuration", State::withinConfig, SIGINT, forServer},
        {"at the console after an unknown key", State::unknownKey, SIGTERM, atConsole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.sig == SIGINT ? ", SIGINT" : ", SIGTERM"));
        // A listener whose queue is full, for the connect that waits.
        std::uint16_t fullPort = 0;
        Fd full, queued;
        if (c.state == State::prompt) {
            client.emplace(CLIENT_PROGRAM, std::vector<std::string>{}, dir.path());
            ASSERT_TRUE(client->waitForOutput("localhost)?\n", 20s)) << client->errors();
        } else if (c.state == State::connecting) {
            full = kestrune::testing::listenLoopback(fullPort, 0);
            queued = kestrune::testing::connectLoopback(fullPort);
            client.emplace(CLIENT_PROGRAM, std::vector<std::string>{}, dir.path());
            client->type("127.0.0.1:" + std::to_string(fullPort));
            ASSERT_TRUE(client->waitForOutput("port " + std::to_string(fullPort) + "\n", 20s))
                << client->errors();
        } else {
            start();
            if (c.state == State::afterCount) {
                ASSERT_EQ(readFrame(server, 20s), "count?");
            } else {
                answer("count?", {"2"});
                answer("me?", {"1"});
                if (c.state == State::insideSeed) {
                    ASSERT_EQ(readFrame(server, 20s), "seed?");
                    kestrune::testing::writeAll(server, "\x02"
                                                        "4");
                } else {
                    answer("seed?", {"42"});
                    answer("config?", c.state == State::withinConfig
                                          ? std::vector<std::string>{"map tiny\r"}
                                          : std::vector<std::string>{"x 1\r", "."});
                }
            }
        }
        if (c.state == State::unknownKey) {
            ASSERT_TRUE(client->waitForOutput("Unknown commmand: x\n", 20s)) << client->errors();
        }
        // The wait that the signal is to end.
        long call = selectCall;
        if (c.state == State::prompt || c.state == State::unknownKey) call = pollCall;
        if (c.state == State::connecting) call = SYS_connect;
        ASSERT_NO_FATAL_FAILURE(waitUntilItWaitsIn(call));
        ASSERT_EQ(::kill(client->pid(), c.sig), 0);
        expectEndSoon(1, c.report);
        client.reset();
    }
}

// The same in play, where a quit is a normal end: status 0 and nothing on standard error.
TEST_F(Program, AQuitSignalEndsAStalledMatchWithinTwoSecondsWithStatus0) {
    enum class State { betweenMessages, insideAMessage, afterAnIndex, lastPass };
    struct Case {
        const char* name;
        State state;
        int sig;
    };
    const Case cases[] = {
        {"between two messages", State::betweenMessages, SIGTERM},
        {"between two messages", State::betweenMessages, SIGINT},
        {"inside a message", State::insideAMessage, SIGINT},
        {"after a relayed index", State::afterAnIndex, SIGTERM},
        // The grace runs from the signal, not from the pass that the quit event leaves.
        {"in the pass after the quit event", State::lastPass, SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.sig == SIGINT ? ", SIGINT" : ", SIGTERM"));
        start();
        join();
        cycle("___");
        if (c.state == State::insideAMessage) kestrune::testing::writeAll(server, "\x04Go");
        if (c.state == State::afterAnIndex) {
            writeFrame(server, "GoOn");
            ASSERT_EQ(readFrame(server, 20s), "___");
            writeFrame(server, "0");
        }
        ASSERT_NO_FATAL_FAILURE(waitUntilItWaitsIn(selectCall));
        const auto signalled = std::chrono::steady_clock::now();
        ASSERT_EQ(::kill(client->pid(), c.sig), 0);
        if (c.state == State::lastPass) {
            std::this_thread::sleep_for(200ms);
            writeFrame(server, "GoOn");
            ASSERT_EQ(frameOrNothing(server, 2s), "___");
        }
        expectQuietEndWithin2s(*client, signalled);
        client.reset();
    }
}

} // namespace
} // namespace kestrune::client
