// Passes of the main loop against a fake server on loopback, drawn by a software renderer:
// what a pass sends, when inputs take effect, its pacing, the failures that end it and the
// end of the pump after a quit event.
#include "kestrune/client/loop.hpp"
#include "kestrune/client/session.hpp"
#include "kestrune/game/tick.hpp"
#include "kestrune/game/weapon.hpp"
#include "kestrune/net.hpp"
#include "kestrune/text.hpp"
#include "orvex/events/event_loop.hpp"
#include "orvex/ext/descriptor.hpp"
#include "orvex/video/picture.hpp"
#include "support/software_view.hpp"
#include "support/system_calls.hpp"
#include "support/wire.hpp"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <random>
#include <string>
#include <thread>
#include <typeinfo>
#include <unistd.h>
#include <vector>

namespace kestrune::client {
namespace {

using namespace std::chrono_literals;
using kestrune::testing::Fd;
using kestrune::testing::readable;
using kestrune::testing::readFrame;
using kestrune::testing::writeFrame;

// Keys held as the test says, and a record of every tick the pass reports.
class Script : public PassHooks {
public:
    orvex::KeyboardState keys() override { return {state.data(), state.size()}; }
    void ticked(const game::World& world) override {
        ++ticks;
        lastTicked = world;
        if (onTick) onTick();
    }

    void hold(std::initializer_list<SDL_Scancode> codes) {
        state.fill(0);
        for (SDL_Scancode code : codes)
            state[code] = 1;
    }

    std::array<Uint8, SDL_NUM_SCANCODES> state{};
    int ticks = 0;
    game::World lastTicked;
    std::function<void()> onTick;
};

// A client session of three players, the own one in the middle, on a floor, connected to a
// peer that plays the server.
class Pass : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orvex::net::initNet(); }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(view.open());
        renderer = view.renderer;
        Pictures& pics = session.pictures;
        for (SDL_Texture** t : {&pics.foreground, &pics.parallax2, &pics.parallax5, &pics.lookLeft,
                                &pics.lookRight, &pics.win, &pics.lose})
            *t = tinyTexture();

        game::World& world = session.world;
        world.players.assign(3, game::Player{});
        for (game::Player& p : world.players) {
            p.pos = game::spawnPoint;
            p.acquire(game::fireBall);
        }
        world.myself = 1;
        world.blocks.push_back({{0, 300}, {1000, 40}, false});
        world.rnd.seed(99);

        std::uint16_t port = 0;
        Fd listener = kestrune::testing::listenLoopback(port);
        const orvex::net::DescriptorsBefore before;
        session.serverSoc = orvex::net::TCPSocket::open(orvex::net::resolve("127.0.0.1", port));
        session.serverFd = before.newConnection(session.serverSoc);
        peer = kestrune::testing::acceptOne(listener);
        session.set = SDLNet_AllocSocketSet(1);
        ASSERT_NE(session.set, nullptr);
        ASSERT_EQ(SDLNet_TCP_AddSocket(session.set, session.serverSoc.soc), 1);

        loop = MainLoop{renderer, {0, 0}, 0, true, &session, &hooks};
    }

    void TearDown() override {
        if (session.set) SDLNet_FreeSocketSet(session.set);
        session.serverSoc.close();
        view.close();
    }

    SDL_Texture* tinyTexture() {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888);
        EXPECT_NE(s, nullptr) << SDL_GetError();
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 90, 90, 90, 255));
        SDL_Texture* t = orvex::fromSurface(renderer, s);
        SDL_FreeSurface(s);
        return t;
    }

    void send(std::initializer_list<std::string_view> messages) {
        for (std::string_view m : messages)
            writeFrame(peer, m);
    }

    // Whether the client sent anything that the test has not read.
    bool sentMore() { return readable(peer, 50ms); }

    testing::SoftwareView view;
    SDL_Renderer* renderer = nullptr;
    Session session;
    Fd peer;
    Script hooks;
    MainLoop loop;
};

TEST_F(Pass, EveryGoOnWithoutKeysSendsUnderscores) {
    for (int i = 0; i < 3; ++i) {
        send({"GoOn"});
        loop.looping();
        EXPECT_EQ(readFrame(peer), "___");
    }
    EXPECT_EQ(hooks.ticks, 3);
    EXPECT_FALSE(sentMore());
}

TEST_F(Pass, SendsTheScriptedKeysAndAppliesThemAfterTheTick) {
    const game::Player& me = session.world.players[1];
    auto ticked = [&] { return hooks.lastTicked.players.at(1); };

    hooks.hold({SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT, SDL_SCANCODE_SPACE});
    send({"GoOn"});
    loop.looping();
    EXPECT_EQ(readFrame(peer), "crs");
    EXPECT_FALSE(ticked().crouching || ticked().shooting)
        << "the input took effect before its tick";
    EXPECT_TRUE(me.crouching && me.shooting && me.dir == game::Player::Dir::Right);

    hooks.hold({SDL_SCANCODE_UP, SDL_SCANCODE_LEFT});
    send({"GoOn"});
    loop.looping();
    EXPECT_EQ(readFrame(peer), "jl_");
    EXPECT_TRUE(ticked().crouching && ticked().shooting) << "the tick ran without the last input";
    EXPECT_TRUE(me.jumping && !me.crouching && !me.shooting && me.dir == game::Player::Dir::Left);
}

// One player's controls for a tick, as the test chooses them.
struct Controls {
    int vertical = 0;   // 0 none, 1 jump, 2 crouch
    int horizontal = 0; // 0 none, 1 left, 2 right
    bool shoot = false;

    std::string text() const { return {"_jc"[vertical], "_lr"[horizontal], shoot ? 's' : '_'}; }
    void applyTo(game::Player& p) const {
        p.jumping = vertical == 1;
        p.crouching = vertical == 2;
        p.dir = horizontal == 1   ? game::Player::Dir::Left
                : horizontal == 2 ? game::Player::Dir::Right
                                  : game::Player::Dir::None;
        p.shooting = shoot;
    }
    void holdOn(Script& hooks) const {
        hooks.hold({});
        if (vertical == 1) hooks.state[SDL_SCANCODE_UP] = 1;
        if (vertical == 2) hooks.state[SDL_SCANCODE_DOWN] = 1;
        if (horizontal == 1) hooks.state[SDL_SCANCODE_LEFT] = 1;
        if (horizontal == 2) hooks.state[SDL_SCANCODE_RIGHT] = 1;
        if (shoot) hooks.state[SDL_SCANCODE_SPACE] = 1;
    }
};

TEST_F(Pass, EveryInputTakesEffectAtTheNextTickLikeAWorldSteppedBeside) {
    game::World expected = session.world;
    std::mt19937 choose(2024);
    auto pick = [&](int n) { return static_cast<int>(choose() % static_cast<unsigned>(n)); };
    constexpr int cycles = 60;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        std::array<Controls, 3> c;
        for (Controls& one : c)
            one = {pick(3), pick(3), pick(4) == 0};

        c[1].holdOn(hooks);
        send({"GoOn"});
        loop.looping();
        ASSERT_EQ(readFrame(peer), c[1].text()) << "cycle " << cycle;
        game::tick(expected);
        ASSERT_TRUE(hooks.lastTicked == expected) << "tick " << cycle << " differs";
        c[1].applyTo(expected.players[1]);

        // The server relays the other two in the order it read them.
        for (int p : cycle % 2 ? std::array{0, 2} : std::array{2, 0}) {
            send({std::to_string(p), c[p].text()});
            loop.looping();
            c[p].applyTo(expected.players[p]);
        }
        ASSERT_TRUE(session.world == expected) << "after cycle " << cycle;
    }
    EXPECT_EQ(hooks.ticks, cycles);
    EXPECT_FALSE(sentMore()) << "a relayed pass sent something";
    // The match did something worth comparing.
    EXPECT_NE(session.world.players[0].pos, game::spawnPoint);
    EXPECT_LT(session.world.players[1].ammo, 5);
}

TEST_F(Pass, AGoOnPassLastsAtLeast16MsCountedFromItsStart) {
    // The pass counts its 16 ms in SDL's ticks and sleeps what is left of them. SDL's count
    // holds one value for 2 ms once a second (and makes up for it with a short tick), so a
    // count taken around the pass may come to one less; timed on another clock the pass can
    // come out shorter still, across the short tick.
    for (int i = 0; i < 5; ++i) {
        send({"GoOn"});
        const Uint32 before = SDL_GetTicks();
        loop.looping();
        const Uint32 after = SDL_GetTicks();
        EXPECT_GE(after - before, 15u);
        readFrame(peer);
    }

    // The clock starts before the redraw and the wait, not when the message arrives. The
    // 200 ms are slept on steady_clock, so the pass is timed on it too.
    const Uint32 before = SDL_GetTicks();
    const auto started = std::chrono::steady_clock::now();
    std::thread late([&] {
        std::this_thread::sleep_for(200ms);
        send({"GoOn"});
    });
    loop.looping();
    const auto took = std::chrono::steady_clock::now() - started;
    late.join();
    EXPECT_LT(loop.ticksBeforeFrame - before, 200u);
    EXPECT_GE(took, 200ms) << std::chrono::duration_cast<std::chrono::microseconds>(took).count()
                           << " us";
}

TEST_F(Pass, ARelayedPassNeitherTicksNorSendsNorSleeps) {
    constexpr int passes = 20;
    Uint32 shortest = UINT32_MAX;
    for (int i = 0; i < passes; ++i) {
        send({i % 2 ? "0" : "2", "j_s"});
        const Uint32 before = SDL_GetTicks();
        loop.looping();
        shortest = std::min(shortest, SDL_GetTicks() - before);
    }
    EXPECT_EQ(hooks.ticks, 0);
    EXPECT_FALSE(sentMore());
    // A pass that slept would last 16 ms at least, however quick its work.
    EXPECT_LT(shortest, 16u);
    for (int p : {0, 2}) {
        const game::Player& player = session.world.players[static_cast<std::size_t>(p)];
        EXPECT_TRUE(player.jumping && player.shooting && !player.crouching &&
                    player.dir == game::Player::Dir::None)
            << "player " << p;
    }
    EXPECT_FALSE(session.world.players[1].jumping);
}

struct Breach {
    const char* name;
    std::vector<std::string> messages;
    std::string_view rest; // raw bytes after the messages
    bool hangUp;           // after all that
    const std::type_info* kind;
};

void PrintTo(const Breach& b, std::ostream* os) {
    *os << b.name;
}

class Breaches : public Pass, public ::testing::WithParamInterface<Breach> {};

TEST_P(Breaches, EndThePassWithoutTickSendOrChange) {
    const Breach& c = GetParam();
    const game::World before = session.world;
    for (const std::string& m : c.messages)
        writeFrame(peer, m);
    kestrune::testing::writeAll(peer, c.rest);
    if (c.hangUp) peer.reset();
    try {
        loop.looping();
        ADD_FAILURE() << "the pass went through";
    } catch (const std::exception& e) {
        EXPECT_EQ(typeid(e), *c.kind) << e.what();
        EXPECT_STRNE(e.what(), "");
    }
    EXPECT_EQ(hooks.ticks, 0);
    EXPECT_TRUE(session.world == before) << "the world changed";
    if (peer) {
        EXPECT_FALSE(sentMore());
    }
}

const auto& protocolFailure = typeid(ProtocolException);
const auto& notANumber = typeid(ConvException);
const auto& netFailure = typeid(orvex::net::SDLNetException);

INSTANTIATE_TEST_SUITE_P(
    Pass, Breaches,
    ::testing::Values(
        Breach{"the own index", {"1", "j_s"}, "", false, &protocolFailure},
        Breach{"an index of N", {"3", "j_s"}, "", false, &protocolFailure},
        Breach{"a negative index", {"-1", "j_s"}, "", false, &protocolFailure},
        Breach{"an index beyond 32 bits", {"4294967296", "j_s"}, "", false, &notANumber},
        Breach{"an input of two characters", {"0", "j_"}, "", false, &protocolFailure},
        Breach{"an empty input", {"2", ""}, "", false, &protocolFailure},
        Breach{"GoOn and a blank", {"GoOn "}, "", false, &notANumber},
        Breach{"GoOn and a carriage return", {"GoOn\r"}, "", false, &notANumber},
        Breach{"goon", {"goon"}, "", false, &notANumber},
        Breach{"a word", {"count"}, "", false, &notANumber},
        Breach{"an empty message", {""}, "", false, &notANumber},
        Breach{"a hang-up", {}, "", true, &netFailure},
        Breach{"a hang-up after an index", {"0"}, "", true, &netFailure},
        Breach{"a hang-up within a message", {}, "\x04Go", true, &netFailure}),
    [](const ::testing::TestParamInfo<Breach>& info) {
        std::string name;
        bool upper = true;
        for (const char* c = info.param.name; *c; ++c) {
            const auto byte = static_cast<unsigned char>(*c);
            if (std::isalnum(byte)) name += static_cast<char>(upper ? std::toupper(byte) : byte);
            upper = !std::isalnum(byte);
        }
        return name;
    });

TEST_F(Pass, AnOwnIndexThatNamesNoPlayerEndsTheFirstPass) {
    session.world.myself = 3;
    send({"GoOn"});
    EXPECT_THROW(loop.looping(), std::out_of_range);
    EXPECT_FALSE(sentMore());
}

// Pushes a quit event during the second tick and, once the pass after it waits for the
// server, sends `last` and then one more "GoOn" that no pass may take.
class Quit : public Pass {
protected:
    void quitDuringSecondTick(std::initializer_list<std::string_view> last) {
        std::vector<std::string> lateMessages(last.begin(), last.end());
        lateMessages.push_back("GoOn");
        std::thread late;
        const pid_t passThread = ::gettid();
        hooks.onTick = [&] {
            if (hooks.ticks != 2) return;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
            late = std::thread([&] {
                // Where /proc does not show the wait, a pause stands in.
                if (kestrune::testing::systemCallOf(::getpid(), passThread).empty())
                    std::this_thread::sleep_for(100ms);
                else
                    EXPECT_TRUE(kestrune::testing::waitUntilBlockedIn(
                        ::getpid(), passThread, kestrune::testing::selectCall, 20s))
                        << "the pass after the quit does not wait for the server";
                for (const std::string& m : lateMessages)
                    writeFrame(peer, m);
            });
        };
        send({"GoOn", "GoOn"});
        orvex::eventLoop(loop);
        if (late.joinable()) late.join();
        EXPECT_TRUE(loop.keepLooping) << "the pump changed the caller's value";
    }

    // The one message left for a pass that should not have run.
    void expectTheLastGoOnUntaken() {
        ASSERT_EQ(SDLNet_CheckSockets(session.set, 5000), 1);
        EXPECT_EQ(net::receiveStr(session.serverSoc), "GoOn");
        EXPECT_EQ(SDLNet_CheckSockets(session.set, 0), 0);
    }
};

TEST_F(Quit, EndsAfterOneMorePassThatTicksOnItsGoOn) {
    quitDuringSecondTick({"GoOn"});
    EXPECT_EQ(hooks.ticks, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readFrame(peer), "___");
    EXPECT_FALSE(sentMore());
    expectTheLastGoOnUntaken();
}

TEST_F(Quit, EndsAfterOneMorePassThatAppliesItsRelayedInput) {
    quitDuringSecondTick({"2", "jrs"});
    EXPECT_EQ(hooks.ticks, 2);
    const game::Player& p = session.world.players[2];
    EXPECT_TRUE(p.jumping && p.shooting && p.dir == game::Player::Dir::Right);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(readFrame(peer), "___");
    EXPECT_FALSE(sentMore());
    expectTheLastGoOnUntaken();
}

} // namespace
} // namespace kestrune::client
