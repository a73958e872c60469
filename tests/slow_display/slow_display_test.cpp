// The client on an X display that answers late, as over a slow link, where SDL's start takes
// seconds: a quit signal during that start ends the client as soon as the start returns,
// with status 1 and the QuitException line of its state, and it connects nowhere; where SDL
// leaves the signal at its default, the signal ends it as a default does.
#include "support/margin.hpp"
#include "support/process.hpp"
#include "support/screen.hpp"
#include "support/slow_display.hpp"
#include "support/wire.hpp"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::duration_cast;
using std::chrono::milliseconds;

// How long the display holds each connection; SDL 2.26 opens it twice while it starts.
constexpr auto holdEach = 1s;
constexpr auto patience = 20s;
constexpr std::string_view prompt = "connect to (enter nothing for localhost)?\n";
constexpr std::string_view quitLine =
    "QuitException: A quit signal ended the wait for a console line\n";

// `sdlHandlers` false: SDL told to leave the signals at their default.
std::unique_ptr<ChildProcess> clientOn(const SlowDisplay& display, const fs::path& dir,
                                       bool sdlHandlers = true) {
    std::vector<std::string> args{"SDL_VIDEODRIVER=x11", "DISPLAY=" + display.display()};
    if (!sdlHandlers) args.emplace_back("SDL_NO_SIGNAL_HANDLERS=1");
    args.emplace_back(CLIENT_PROGRAM);
    return std::make_unique<ChildProcess>("/usr/bin/env", args, dir);
}

long msSince(Clock::time_point start) {
    return static_cast<long>(duration_cast<milliseconds>(Clock::now() - start).count());
}

TEST(SlowDisplay, AQuitSignalDuringSdlsStartEndsTheClientOnceItReturnsAndConnectsNowhere) {
    if (!fs::exists(XVFB_PROGRAM)) GTEST_SKIP() << "Xvfb is not installed";
    TempDir dir;
    const VirtualScreen screen(XVFB_PROGRAM, dir.path());
    SlowDisplay slow(screen.display(), holdEach);

    // The start without a signal, on this machine and under its load now.
    Clock::duration toPrompt{};
    {
        const auto start = Clock::now();
        const auto client = clientOn(slow, dir.path());
        ASSERT_TRUE(client->waitForOutput(prompt, withMargin(patience)))
            << client->output() << client->errors();
        toPrompt = Clock::now() - start;
    }
    ASSERT_GE(toPrompt, holdEach) << "the start did not wait for the display";

    struct Case {
        const char* name;
        int sig;
        // Else the signal stays at its default, and ends the client as a default does.
        bool sdlHandlers;
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM, true},
        {"SIGINT", SIGINT, true},
        {"SIGTERM without SDL's handlers", SIGTERM, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint16_t port = 0;
        const Fd listener = listenLoopback(port);
        const int arrivedBefore = slow.arrived();
        const int handedOnBefore = slow.handedOn();
        const auto start = Clock::now();
        const auto client = clientOn(slow, dir.path(), c.sdlHandlers);
        // SDL_Init has put SDL's handlers, if any, in place before it opens the display.
        ASSERT_TRUE(slow.waitForArrivals(arrivedBefore + 1, withMargin(patience)))
            << client->output() << client->errors();
        std::this_thread::sleep_until(start + 400ms);
        ASSERT_EQ(::kill(client->pid(), c.sig), 0);
        ASSERT_EQ(slow.handedOn(), handedOnBefore)
            << "the display had answered before the signal: " << msSince(start) << " ms";
        // A client that has already ended has closed its console, and the line is lost.
        try {
            client->type("127.0.0.1:" + std::to_string(port));
        } catch (const std::system_error&) {
        }

        const auto deadline = start + toPrompt + withMargin(1500ms);
        const auto end = client->wait(duration_cast<milliseconds>(deadline - Clock::now()));
        EXPECT_TRUE(end) << "still running " << msSince(start) << " ms after its start; without "
                         << "a signal the prompt came after "
                         << duration_cast<milliseconds>(toPrompt).count() << " ms\n"
                         << client->output() << client->errors();
        if (end && c.sdlHandlers) {
            EXPECT_TRUE(end->exited) << "ended by signal " << end->code;
            EXPECT_EQ(end->code, 1);
            EXPECT_NE(client->errors().find(quitLine), std::string::npos) << client->errors();
        } else if (end) {
            EXPECT_FALSE(end->exited) << "exited with status " << end->code << "\n"
                                      << client->errors();
            EXPECT_EQ(end->code, c.sig);
        }
        EXPECT_FALSE(readable(listener, 0ms)) << "it connected to the server it was given";
    }
}

} // namespace
} // namespace kestrune::testing
