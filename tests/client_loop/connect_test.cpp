// The client's start-up against a scripted server on loopback: the console dialogue, the
// order of its requests, what it makes of the answers and which answers end it.
#include "console.hpp"

#include "kestrune/client/connect.hpp"
#include "kestrune/client/session.hpp"
#include "kestrune/game/weapon.hpp"
#include "kestrune/limits.hpp"
#include "kestrune/net.hpp"
#include "kestrune/text.hpp"
#include "support/hand_shake.hpp"
#include "support/wire.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace kestrune::client {
namespace {

using namespace std::chrono_literals;
using kestrune::testing::Fd;

// The first console line of every run, printed before the answer is read.
const std::string prompt = "connect to (enter nothing for localhost)?";

// A server of one connection played by a thread of its own. For each step it reads one
// message and, if it is the step's request, sends the step's replies; after the last step it
// reads one more message (the closing "ok") and hangs up. A step without a request hangs up
// at once. It logs every message it reads.
class ScriptedServer {
public:
    using Step = kestrune::testing::HandShakeStep;

    // With a `lookAhead`, each request is followed by a pause in which any further byte from
    // the client counts as sent before its answer.
    explicit ScriptedServer(std::vector<Step> dialogue, std::chrono::milliseconds lookAhead = 0ms)
        : listener_(kestrune::testing::listenLoopback(port_)) {
        // The dialogue is moved into the thread. Any exception it throws is stored, so that
        // received() can rethrow it in the test's thread, because an exception leaving a
        // std::thread function ends the program.
        thread_ = std::thread([this, dialogue = std::move(dialogue), lookAhead] {
            try {
                play(dialogue, lookAhead);
            } catch (...) {
                failure_ = std::current_exception();
            }
        });
    }
    // Not copyable, because the thread holds this object's address.
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;
    ~ScriptedServer() {
        // Joins so that the thread never outlives the members it writes; the timeouts in play
        // bound the wait.
        if (thread_.joinable()) thread_.join();
    }

    // Filled in by listenLoopback while the listener is made, so the client can be pointed at it.
    std::uint16_t port() const { return port_; }

    // Waits for the end of the script; the messages it read, in order. The client must have
    // finished or closed its connection.
    std::vector<std::string> received() {
        // Joining first means log_ and failure_ are complete before they are read. A later call
        // joins nothing and rethrows the same failure again.
        if (thread_.joinable()) thread_.join();
        if (failure_) std::rethrow_exception(failure_);
        return log_;
    }

    bool answeredEarly() {
        // Joins first, so early_ is read only after the script has ended.
        received();
        return early_;
    }

private:
    // The next message; nothing when the client hangs up or stays silent.
    static std::optional<std::string> next(const Fd& fd) {
        try {
            // A read error or the 5-second timeout counts as the client having gone. That ends the
            // script instead of failing the server thread.
            return kestrune::testing::readFrame(fd, 5s);
        } catch (const std::runtime_error&) {
            return std::nullopt;
        }
    }

    void play(const std::vector<Step>& dialogue, std::chrono::milliseconds lookAhead) {
        // If no client comes within 10 seconds, the script ends with an empty log.
        if (!kestrune::testing::readable(listener_, 10s)) return;
        Fd fd = kestrune::testing::acceptOne(listener_);
        for (const Step& step : dialogue) {
            // A step with no request ends play before reading, so the connection drops at whatever
            // point the step is placed.
            if (step.request.empty()) return;
            auto msg = next(fd);
            if (!msg) return;
            log_.push_back(*msg);
            // This is checked before the replies go out: any byte the client sends within
            // lookAhead of a request means it did not wait for the answer.
            if (lookAhead > 0ms && kestrune::testing::readable(fd, lookAhead)) early_ = true;
            // A wrong request is still logged but gets no answer, which ends the script.
            if (*msg != step.request) return;
            for (const std::string& reply : step.replies)
                kestrune::testing::writeFrame(fd, reply);
        }
        // After the last step comes the closing ok, logged if the client sends it.
        if (auto msg = next(fd)) log_.push_back(*msg);
        // Whatever the client sends after that, before it would wait for the match.
        if (kestrune::testing::readable(fd, 50ms))
            if (auto msg = next(fd)) log_.push_back(*msg);
    }

    // Declared before listener_, so it is zeroed before listenLoopback writes the port into it. In
    // the other order its initialiser would run afterwards and reset the port to 0.
    std::uint16_t port_ = 0;
    Fd listener_;
    std::thread thread_;
    // Holds whatever play threw, for received() to rethrow.
    std::exception_ptr failure_;
    std::vector<std::string> log_;
    // Written only by the server thread and read through answeredEarly after the join.
    bool early_ = false;
};

using Dialogue = kestrune::testing::HandShake;
using kestrune::testing::handShake;
// A step whose request is empty, which makes the server hang up.
const ScriptedServer::Step hangUp{};

// Configuration parts of blanks, at most 255 bytes each, `bytes` in all.
std::vector<std::string> blankConfig(std::size_t bytes) {
    // For example, 600 bytes give parts of 255, 255 and 90: the loop takes the size of the part
    // just added off the rest. 0 bytes give no parts.
    std::vector<std::string> parts;
    for (; bytes > 0; bytes -= parts.back().size())
        parts.emplace_back(std::min<std::size_t>(bytes, 255), ' ');
    return parts;
}

class Connect : public ::testing::Test {
protected:
    // Runs once for the suite, before any socket is made.
    static void SetUpTestSuite() { orvex::net::initNet(); }

    void TearDown() override {
        closeClient();
        // connect stores the port it used in net::port, so each test starts again from the default
        // 11112.
        net::port = 11112;
    }

    void closeClient() {
        // Freed and nulled, so a second call, as when a loop closes the client and TearDown closes
        // it again, does not free the set twice.
        if (session.set) SDLNet_FreeSocketSet(session.set);
        session.set = nullptr;
        session.serverSoc.close();
    }

    // Runs connect with `answer` typed on the console; the console output so far.
    void run(const std::string& answer) {
        // The newline ends the answer line that connect reads.
        console.str(answer + "\n");
        connect(session, console, out);
    }

    std::vector<std::string> lines() const { return linesOf(out.str()); }

    // The server goes out of scope after the session, so its thread sees the client hang up.
    std::optional<ScriptedServer> server;
    Session session;
    std::istringstream console;
    std::ostringstream out;
};

TEST_F(Connect, AsksInOrderEachAfterTheAnswerAndPrintsItsLines) {
    // Advanced by 17 draws, so that an equal generator at the end shows it was seeded anew rather
    // than left as it was.
    session.world.rnd.discard(17);
    // Three players, own index 1, seed 42 and two configuration parts; the 20 ms look-ahead
    // catches any request sent before the previous answer.
    server.emplace(handShake("3", "1", "42", {"goldList {fireBall miniBall}\r", "mode s\r"}), 20ms);
    const std::string port = std::to_string(server->port());
    run("127.0.0.1:" + port);

    std::ostringstream handle;
    // The connection line shows the socket handle in uppercase hex.
    handle << std::uppercase << std::hex << reinterpret_cast<std::uintptr_t>(session.serverSoc.soc);
    EXPECT_EQ(lines(), (std::vector<std::string>{prompt, "127.0.0.1", "port " + port,
                                                 "Connection: " + handle.str(), "Seed: 42",
                                                 "Receiving config", "New gl length: 2"}));

    // The set holds the connection: the server's hang-up after "ok" makes it ready.
    ASSERT_NE(session.set, nullptr);
    // One socket is ready within 5 seconds, because the server hangs up after ok.
    EXPECT_EQ(SDLNet_CheckSockets(session.set, 5000), 1);
    EXPECT_TRUE(SDLNet_SocketReady(session.serverSoc.soc));

    EXPECT_EQ(server->received(),
              (std::vector<std::string>{"count?", "me?", "seed?", "config?", "ok"}));
    EXPECT_FALSE(server->answeredEarly()) << "a request went out before the previous answer";

    const game::World& world = session.world;
    // Each of the three players must equal this start state.
    game::Player start;
    start.pos = {200, 200};
    start.weapon = &game::fireBall;
    start.ammo = 5;
    ASSERT_EQ(world.players.size(), 3u);
    for (const game::Player& p : world.players)
        EXPECT_TRUE(p == start);
    EXPECT_EQ(world.myself, 1);
    // rnd was advanced above, so equality holds only if connect reseeded it with 42.
    EXPECT_TRUE(world.rnd == std::mt19937(42)) << "the generator was not replaced";
    EXPECT_EQ(world.gameMode, U's');
    // The gold list keeps the order its names have in the configuration.
    EXPECT_EQ(world.goldList, (std::vector<const game::Weapon*>{&game::fireBall, &game::miniBall}));
}

TEST_F(Connect, TakesHostAndPortFromTheAnswer) {
    struct Case {
        const char* answer; // "P" stands for the server's port
        bool portAsDefault; // the port reaches the client as the start value instead
        const char* host;
    };
    const Case cases[] = {
        {"", true, "127.0.0.1"},
        {"127.0.0.1", true, "127.0.0.1"},
        {":P", false, "127.0.0.1"},
        {"127.0.0.1:P", false, "127.0.0.1"},
        {" \t127.0.0.1:P  ", false, "127.0.0.1"},
        {"localhost:P", false, "localhost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("answer \"") + c.answer + "\"");
        ScriptedServer fake(handShake("1", "0", "7", {}));
        const std::string port = std::to_string(fake.port());
        std::string answer = c.answer;
        if (auto p = answer.find('P'); p != std::string::npos) answer.replace(p, 1, port);
        // Cases without a port reach the server only through the default, so they set net::port to
        // the server's port. The other cases start from 11112 and name the port themselves.
        net::port = c.portAsDefault ? fake.port() : 11112;
        out.str("");
        run(answer);
        const auto shown = lines();
        ASSERT_GE(shown.size(), 3u);
        // The second console line is the host and the third is the port; blanks and tabs around
        // the answer do not reach them.
        EXPECT_EQ(shown[1], c.host);
        EXPECT_EQ(shown[2], "port " + port);
        // Either way, net::port ends up as the port that was used.
        EXPECT_EQ(net::port, fake.port());
        closeClient();
        // The client is closed first so that the server's last read ends; the last message the
        // server got must be ok.
        EXPECT_EQ(fake.received().back(), "ok");
    }
}

TEST(ParseAddress, SplitsAtTheFirstColon) {
    struct Case {
        const char* answer;
        const char* host;
        std::uint16_t port;
    };
    const Case cases[] = {
        {"", "127.0.0.1", 11112},
        {":80", "127.0.0.1", 80},
        {"127.0.0.1:80", "127.0.0.1", 80},
        {"127.0.0.1", "127.0.0.1", 11112},
        {"10.1.2.3:1", "10.1.2.3", 1},
        {"127.0.0.1:65535", "127.0.0.1", 65535},
        {"example.org:007", "example.org", 7},
    };
    for (const Case& c : cases) {
        // The host is everything before the first colon and defaults to 127.0.0.1. The port after
        // it defaults to 11112, and 007 reads as 7.
        const Address a = parseAddress(c.answer, 11112);
        EXPECT_EQ(a.host, c.host) << c.answer;
        EXPECT_EQ(a.port, c.port) << c.answer;
    }
}

TEST_F(Connect, ABadPortEndsTheClientBeforeTheHostLine) {
    // The refused ports are: empty, signed, above 65535, a second colon, a blank, a non-digit, and
    // 0 or 00.
    for (const char* answer :
         {"127.0.0.1:", "127.0.0.1:+80", "127.0.0.1:-80", "127.0.0.1:65536", "127.0.0.1:80:81",
          "127.0.0.1: 80", "127.0.0.1:8x", ":", "127.0.0.1:0", ":0", ":00"}) {
        out.str("");
        console.str(std::string(answer) + "\n");
        // ConvException comes before the host line is printed and before net::port changes.
        EXPECT_THROW(connect(session, console, out), ConvException) << answer;
        EXPECT_EQ(lines(), std::vector<std::string>{prompt}) << answer;
        EXPECT_EQ(net::port, 11112) << answer;
    }
}

TEST_F(Connect, ANoServerFailsAfterTheHostAndPortLines) {
    // Nothing listens on this port, so the connection attempt fails after the host and port lines
    // are printed.
    const std::uint16_t port = kestrune::testing::freePort();
    console.str("127.0.0.1:" + std::to_string(port) + "\n");
    EXPECT_THROW(connect(session, console, out), orvex::net::SDLNetException);
    EXPECT_EQ(lines(),
              (std::vector<std::string>{prompt, "127.0.0.1", "port " + std::to_string(port)}));
}

TEST_F(Connect, AnAddressNoClientCanConnectToFailsAfterThePortLineListeningNowhere) {
    const std::uint16_t port = kestrune::testing::freePort();
    for (const char* host : {"no-such-host.invalid", "0.0.0.0", "255.255.255.255"}) {
        SCOPED_TRACE(host);
        out.str("");
        console.str(std::string(host) + ":" + std::to_string(port) + "\n");
        try {
            connect(session, console, out);
            ADD_FAILURE() << "connected";
        } catch (const orvex::net::SDLNetException& e) {
            // The message quotes the host that could not be reached.
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + host + "\""),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(lines(),
                  (std::vector<std::string>{prompt, host, "port " + std::to_string(port)}));
        // Nothing may answer on the port afterwards: the failed attempt must leave no listening
        // socket behind.
        EXPECT_FALSE(kestrune::testing::connectLoopback(port)) << "the client listens";
        closeClient();
    }
}

TEST_F(Connect, JoinsTheConfigurationUntilTheOneByteDot) {
    // Kept carriage returns part the lines; a lost empty message or a stop at the dot with
    // its carriage return would leave the map name or the gold list unset.
    server.emplace(
        handShake("1", "0", "1", {"mode s\r", "", "map x", ".\r", "goldList {miniBall}\r"}));
    run("127.0.0.1:" + std::to_string(server->port()));
    EXPECT_EQ(session.world.gameMode, U's');
    // The parts "map x" and the dot with its carriage return join without a separator, and the
    // name comes out as "x." without the carriage return.
    EXPECT_EQ(session.globalMapName, "x.");
    EXPECT_EQ(session.world.goldList, std::vector<const game::Weapon*>{&game::miniBall});
    // One name in the gold list gives a length of 1.
    EXPECT_EQ(lines().back(), "New gl length: 1");
    EXPECT_EQ(server->received().back(), "ok");
}

TEST_F(Connect, SeedsTheGeneratorWithTheWholeRange) {
    for (const char* seed : {"0", "4294967295"}) {
        // Advanced before each seed so that equality proves the reseeding; 0 and 4294967295 are
        // the two ends of the 32-bit range.
        session.world.rnd.discard(5);
        ScriptedServer fake(handShake("1", "0", seed, {}));
        run("127.0.0.1:" + std::to_string(fake.port()));
        EXPECT_TRUE(session.world.rnd == std::mt19937(toNumber<std::uint32_t>(seed))) << seed;
        closeClient();
        EXPECT_EQ(fake.received().back(), "ok");
    }
}

TEST_F(Connect, TakesACountUpToTheLimit) {
    // The largest count, and the last own index that count allows, are both accepted.
    ScriptedServer fake(
        handShake(std::to_string(maxPlayers), std::to_string(maxPlayers - 1), "1", {}));
    run("127.0.0.1:" + std::to_string(fake.port()));
    EXPECT_EQ(session.world.players.size(), static_cast<std::size_t>(maxPlayers));
    EXPECT_EQ(session.world.myself, maxPlayers - 1);
    closeClient();
    EXPECT_EQ(fake.received().back(), "ok");
}

TEST_F(Connect, TakesAConfigurationTextUpToTheLimitAndNoByteMore) {
    // A configuration exactly at the limit passes; one byte more is refused.
    for (std::size_t bytes : {maxConfigBytes, maxConfigBytes + 1}) {
        SCOPED_TRACE(bytes);
        const bool within = bytes <= maxConfigBytes;
        ScriptedServer fake(handShake("1", "0", "1", blankConfig(bytes)));
        out.str("");
        console.str("127.0.0.1:" + std::to_string(fake.port()) + "\n");
        try {
            connect(session, console, out);
            EXPECT_TRUE(within) << "the hand-shake went through";
        } catch (const ProtocolException& e) {
            EXPECT_FALSE(within) << e.what();
            EXPECT_STREQ(e.what(), "The configuration passes the limit of 65536 bytes");
        }
        closeClient();
        // An oversized configuration ends the client before it sends ok, so config? is the last
        // message the server reads.
        EXPECT_EQ(fake.received().back(), within ? "ok" : "config?");
    }
}

TEST_F(Connect, RefusesAnswersItCannotUse) {
    const auto& refused = typeid(ProtocolException);
    const auto& notANumber = typeid(ConvException);
    const auto& hungUp = typeid(orvex::net::SDLNetException);
    const std::vector<std::string> requests{"count?", "me?", "seed?", "config?"};
    struct Case {
        const char* name;
        Dialogue dialogue;
        const std::type_info* kind;
        const char* lastLine; // of the console when the client ends; null: the connection line
        std::size_t asked;    // the first requests that the client sends before it ends
    };
    // A count is refused after the first request and an own index after the second. A bad seed is
    // refused after the third, once it is printed on its Seed line, with control bytes shown as
    // backslash escapes.
    const Case cases[] = {
        {"no players", handShake("0", "0", "1", {}), &refused, nullptr, 1},
        {"a negative count", handShake("-2", "0", "1", {}), &refused, nullptr, 1},
        {"a count one above the limit", handShake(std::to_string(maxPlayers + 1), "0", "1", {}),
         &refused, nullptr, 1},
        {"a count far above the limit", handShake("2147483647", "0", "1", {}), &refused, nullptr,
         1},
        {"a count that is no number", handShake("two", "0", "1", {}), &notANumber, nullptr, 1},
        {"a count over 32 bits", handShake("2147483648", "0", "1", {}), &notANumber, nullptr, 1},
        {"an own index of N", handShake("3", "3", "1", {}), &refused, nullptr, 2},
        {"a negative own index", handShake("3", "-1", "1", {}), &refused, nullptr, 2},
        {"an own index with a blank", handShake("3", "1 ", "1", {}), &notANumber, nullptr, 2},
        {"a seed over 32 bits", handShake("1", "0", "4294967296", {}), &notANumber,
         "Seed: 4294967296", 3},
        {"a negative seed", handShake("1", "0", "-1", {}), &notANumber, "Seed: -1", 3},
        {"a signed seed", handShake("1", "0", "+7", {}), &notANumber, "Seed: +7", 3},
        {"a seed with a blank", handShake("1", "0", "4 2", {}), &notANumber, "Seed: 4 2", 3},
        {"a seed with terminal controls", handShake("1", "0", "\x1b]0;owned\x07\x1b[2J12", {}),
         &notANumber, "Seed: \\x1b]0;owned\\x07\\x1b[2J12", 3},
        {"a hang-up instead of the seed", {{"count?", {"1"}}, {"me?", {"0"}}}, &hungUp, nullptr, 3},
        {"a hang-up within the configuration",
         {{"count?", {"1"}}, {"me?", {"0"}}, {"seed?", {"1"}}, {"config?", {"mode s\r"}}, hangUp},
         &hungUp,
         "Receiving config",
         4},
    };
    // In the hang-up after two steps, the server still reads and logs seed? as its closing message
    // before hanging up, so three requests are logged. In the configuration case, the hangUp step
    // ends the script before any ok.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer fake(c.dialogue);
        out.str("");
        console.str("127.0.0.1:" + std::to_string(fake.port()) + "\n");
        try {
            connect(session, console, out);
            ADD_FAILURE() << "the hand-shake went through";
        } catch (const std::exception& e) {
            // typeid compares the exact type thrown, so a subclass of the expected exception would
            // not pass.
            EXPECT_EQ(typeid(e), *c.kind) << e.what();
            EXPECT_STRNE(e.what(), "");
        }
        if (c.lastLine) {
            EXPECT_EQ(lines().back(), c.lastLine);
        } else {
            EXPECT_TRUE(lines().back().starts_with("Connection: ")) << lines().back();
        }
        closeClient();
        // The server must have read exactly the first asked requests, in order.
        EXPECT_EQ(fake.received(),
                  std::vector<std::string>(requests.begin(), requests.begin() + c.asked));
    }
}

} // namespace
} // namespace kestrune::client
