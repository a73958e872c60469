// SDL start-up's console lines and the failure report, each seen in a fresh process.
#include <gtest/gtest.h>

#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct Outcome {
    std::string out;
    std::string err;
    int status = -1; // -1 unless the probe exited normally
};

std::string readAll(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

// Runs the probe program on `mode` with SDL2's video driver `videoDriver`.
Outcome runProbe(const std::string& mode, const std::string& videoDriver) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    if (!out || !err) ADD_FAILURE() << "no temporary file";
    if (!out || !err) return {};

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!entry.starts_with("SDL_VIDEODRIVER=") && !entry.starts_with("SDL_AUDIODRIVER="))
            env.push_back(entry);
    }
    env.push_back("SDL_VIDEODRIVER=" + videoDriver);
    env.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> envp;
    for (auto& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = ORVEX_PROBE;
    std::string arg = mode;
    char* argv[] = {program.data(), arg.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fileno(out), 1);
    posix_spawn_file_actions_adddup2(&actions, fileno(err), 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);

    Outcome outcome;
    int status = 0;
    if (spawned != 0)
        ADD_FAILURE() << "cannot start " << program;
    else if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        outcome.status = WEXITSTATUS(status);
    outcome.out = readAll(out);
    outcome.err = readAll(err);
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
