// SDL start-up's console lines and the failure report, each seen in a fresh process.
#include "support/process.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace std::chrono_literals;
using kestrune::testing::ChildProcess;

struct Outcome {
    std::string out;
    std::string err;
    int status = -1; // -1 unless the probe exited normally
};

// Runs the probe program on `mode` with SDL2's video driver `videoDriver`, through
// /usr/bin/env, which replaces the dummy driver that ChildProcess names.
Outcome runProbe(const std::string& mode, const std::string& videoDriver) {
    const kestrune::testing::TempDir dir;
    ChildProcess probe("/usr/bin/env", {"SDL_VIDEODRIVER=" + videoDriver, ORVEX_PROBE, mode},
                       dir.path());
    Outcome outcome;
    const auto end = probe.wait(20s);
    if (!end)
        ADD_FAILURE() << "the probe still runs";
    else if (end->exited)
        outcome.status = end->code;
    outcome.out = probe.output();
    outcome.err = probe.errors();
    return outcome;
}

TEST(Startup, ConsoleLinesFailureReportAndExitStatus) {
    struct Case {
        const char* what;
        const char* mode;
        const char* videoDriver;
        const char* out;
        const char* err;
        int status;
    };
    const Case cases[] = {
        {"SDL starts", "init", "dummy", "init(29233)\nInitialized\n", "", 0},
        // SDL's own error text ("... not available") must not show.
        {"SDL_Init fails", "init", "no-such-driver", "init(29233)\nInitiliziation failed\n",
         "SDLException: Initialization failed\n", 1},
        // Without video the unknown driver does not matter: the given mask is used.
        {"a mask of its own", "init-timer", "no-such-driver", "init(1)\nInitialized\n", "", 0},
        {"a missing picture", "missing-bitmap", "dummy", "",
         "SDLException: Failed to load Bitmap\n", 1},
        {"a broken precondition", "delay-zero", "dummy", "",
         "Exception: delay needs a positive count of milliseconds, got 0\n", 1},
        // Whatever a message holds, no byte of it may steer the terminal.
        {"a message with terminal controls", "terminal-controls", "dummy", "",
         "Exception: \\x1b]0;owned\\x07\\x1b[2J\\x1b[31mFAKE: all "
         "fine\\x1b[0m\\x0d\\x0a\\xc3\\xa4\n",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = runProbe(c.mode, c.videoDriver);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(outcome.status, c.status);
    }
}

} // namespace
