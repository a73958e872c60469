// The client started without a video driver named: where SDL2 finds no display it ends before
// its prompt with a message that says what it found and how to run it without a window, and
// never joins the server it was given; where the user names the offscreen driver it plays.
#include "headless.hpp"
#include "support/hand_shake.hpp"
#include "support/margin.hpp"
#include "support/process.hpp"
#include "support/screen.hpp"
#include "support/tiny_map.hpp"
#include "support/wire.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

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

// What DISPLAY names.
enum class Display {
    unset,
    withoutServer,         // a display without an X server
    refusing,              // an X server that admits only holders of a cookie the client lacks
    withoutServerOddBytes, // a display without a server, and control bytes after its number
};

struct Case {
    const char* name;
    Display display;
    const char* wayland; // WAYLAND_DISPLAY, a name where no compositor runs; empty: unset
    const char* driver;  // SDL_VIDEODRIVER; empty: unset
    // The reason on standard error, after "No display found ("; empty: it plays. A client
    // plays when it answers the first "GoOn".
    std::string reason;
};

constexpr std::string_view prompt = "connect to (enter nothing for localhost)?";

TEST(HeadlessClient, EndsBeforeItsPromptWhereNoDisplayIsFoundAndPlaysWhereOffscreenIsNamed) {
    const std::string dead = displayWithoutServer();
    const std::string oddBytes = "\x1b[2J";
    const bool xvfb = fs::exists(XVFB_PROGRAM);
    TempDir screenDir;
    std::unique_ptr<VirtualScreen> refusing;
    if (xvfb)
        refusing = std::make_unique<VirtualScreen>(XVFB_PROGRAM, screenDir.path(), "800x600",
                                                   VirtualScreen::Admits::cookieHolders);
    const std::string refusingDisplay = xvfb ? refusing->display() : ":0";
    const std::string absent = ": no X server answers there";
    const Case cases[] = {
        {"DISPLAY unset", Display::unset, "", "", "DISPLAY is not set"},
        {"DISPLAY without an X server", Display::withoutServer, "", "",
         "DISPLAY=" + dead + " could not be opened" + absent},
        {"DISPLAY of an X server that refuses the client", Display::refusing, "", "",
         "DISPLAY=" + refusingDisplay +
             " could not be opened: the X server there refused the connection"},
        {"DISPLAY unset and WAYLAND_DISPLAY without a compositor", Display::unset, "wayland-9", "",
         "DISPLAY is not set; WAYLAND_DISPLAY=wayland-9 could not be opened"},
        {"control bytes in DISPLAY and WAYLAND_DISPLAY", Display::withoutServerOddBytes,
         "wayland-9\a", "",
         "DISPLAY=" + dead + "\\x1b[2J could not be opened" + absent +
             "; WAYLAND_DISPLAY=wayland-9\\x07 could not be opened"},
        {"SDL_VIDEODRIVER=offscreen and DISPLAY unset", Display::unset, "", "offscreen", ""},
    };
    std::vector<std::string> skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.display == Display::refusing && !xvfb) {
            skipped.push_back(std::string(c.name) + ": Xvfb is not installed");
            continue;
        }
        TempDir dir, runtime;
        writeTinyMap(dir.path());
        std::vector<std::string> set;
        switch (c.display) {
        case Display::unset:
            break;
        case Display::withoutServer:
            set.push_back("DISPLAY=" + dead);
            break;
        case Display::refusing:
            set.push_back("DISPLAY=" + refusingDisplay);
            // No cookie of the user's, whatever the machine holds, can admit the client.
            set.push_back("XAUTHORITY=" + (dir.path() / "no-cookies").string());
            break;
        case Display::withoutServerOddBytes:
            set.push_back("DISPLAY=" + dead + oddBytes);
            break;
        }
        if (*c.wayland) set.push_back(std::string("WAYLAND_DISPLAY=") + c.wayland);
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
        const std::string line = "SDLException: No display found (" + c.reason +
                                 "); to run without a window, set SDL_VIDEODRIVER=offscreen\n";
        std::string errors = withoutLeakSummary(client.errors());
        if (c.display == Display::refusing) {
            // Before the line, Xlib reports the reason that the server gave for its refusal,
            // in the words of the server's version.
            const std::size_t ours = errors.find("SDLException: ");
            EXPECT_TRUE(ours != std::string::npos && ours > 0)
                << "no refusal reported before the line:\n"
                << errors;
            if (ours != std::string::npos) errors.erase(0, ours);
        }
        EXPECT_EQ(errors, line);
        EXPECT_EQ(client.output().find(prompt), std::string::npos) << client.output();
        EXPECT_FALSE(readable(listener, 0ms)) << "it connected to the server it was given";
    }
    if (!skipped.empty()) GTEST_SKIP() << ::testing::PrintToString(skipped);
}

} // namespace
} // namespace kestrune::testing
