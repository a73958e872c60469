// The client started without a video driver named: where SDL2 finds no display it ends before
// its prompt with a message that says how to run it without a window, and never joins the
// server it was given; where the user names the offscreen driver it plays.
#include "headless.hpp"
#include "support/hand_shake.hpp"
#include "support/margin.hpp"
#include "support/process.hpp"
#include "support/tiny_map.hpp"
#include "support/wire.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

// Whether an X server could hold display `n`: its socket (in the file system or the abstract
// namespace, where Linux servers listen too) or its lock file exists.
bool displayTaken(int n) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) return true;
    std::ifstream sockets("/proc/net/unix");
    for (std::string line; std::getline(sockets, line);)
        if (line.ends_with(" @" + socket)) return true;
    return false;
}

// A display where no X server runs. Xvfb -displayfd, as the other tests start it, takes the
// lowest free number, so one far above those stays free while the client looks.
std::string displayWithoutServer() {
    for (int n = 77; n < 1000; ++n) {
        if (displayTaken(n)) continue;
        // Built in two steps: GCC 12 sees a false overlap in ":" + std::to_string(n).
        std::string display(1, ':');
        display += std::to_string(n);
        return display;
    }
    throw std::runtime_error("every display from :77 to :999 is taken");
}

struct Case {
    const char* name;
    bool deadDisplay;   // DISPLAY names a display without a server; else it is unset
    const char* driver; // SDL_VIDEODRIVER; empty: unset
    // The reason on standard error, after "No display found ("; empty: it plays. A client
    // plays when it answers the first "GoOn".
    std::string reason;
};

constexpr std::string_view prompt = "connect to (enter nothing for localhost)?";

TEST(HeadlessClient, EndsBeforeItsPromptWhereNoDisplayIsFoundAndPlaysWhereOffscreenIsNamed) {
    const std::string dead = displayWithoutServer();
    const Case cases[] = {
        {"DISPLAY unset", false, "", "DISPLAY is not set"},
        {"DISPLAY without an X server", true, "", "no X server answers at DISPLAY=" + dead},
        {"SDL_VIDEODRIVER=offscreen and DISPLAY unset", false, "offscreen", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir, runtime;
        writeTinyMap(dir.path());
        std::vector<std::string> set;
        if (c.deadDisplay) set.push_back("DISPLAY=" + dead);
        if (*c.driver) set.push_back(std::string("SDL_VIDEODRIVER=") + c.driver);
        // SDL_AUDIODRIVER stays dummy: the sound of the machine running the test plays no part,
        // and ALSA would report a missing card on standard error.
        std::uint16_t port = 0;
        const Fd listener = listenLoopback(port);
        ChildProcess client(
            envProgram, outsideDesktop(CLIENT_PROGRAM, runtime.path(), {"SDL_VIDEODRIVER"}, set),
            dir.path());
        const std::string address = "127.0.0.1:" + std::to_string(port);
        if (c.reason.empty()) {
            client.type(address);
            ASSERT_TRUE(readable(listener, patience)) << client.output() << client.errors();
            const Fd server = acceptOne(listener);
            ASSERT_EQ(answerHandShake(server, handShake("2", "1"), patience), "")
                << client.errors();
            ASSERT_TRUE(client.waitForOutput("main loop\n", patience)) << client.errors();
            writeFrame(server, "GoOn");
            EXPECT_EQ(frameOrNothing(server, patience), "___") << client.errors();
            continue;
        }
        // A client that has already ended has closed its console, and the line is lost.
        try {
            client.type(address);
        } catch (const std::system_error&) {
        }
        const auto end = client.wait(withMargin(3s));
        EXPECT_TRUE(end) << "still running after 3 s:\n" << client.output() << client.errors();
        if (end) {
            EXPECT_TRUE(end->exited) << "ended by signal " << end->code;
            EXPECT_EQ(end->code, 1);
        }
        EXPECT_EQ(withoutLeakSummary(client.errors()), "SDLException: No display found (" +
                                                           c.reason +
                                                           "); to run without a window, set "
                                                           "SDL_VIDEODRIVER=offscreen\n");
        EXPECT_EQ(client.output().find(prompt), std::string::npos) << client.output();
        EXPECT_FALSE(readable(listener, 0ms)) << "it connected to the server it was given";
    }
}

} // namespace
} // namespace kestrune::testing
