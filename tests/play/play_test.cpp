// scripts/play as Ctrl-C in its terminal finds it: a process group of its own, here in a copy
// of the project's layout whose installing and building steps do nothing, with a tiny match.
#include "process.hpp"
#include "support/wire.hpp"

#include <SDL.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The processes of process group `group` that still exist, as "pid state (name)".
std::vector<std::string> membersOf(pid_t group) {
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        std::ifstream stat(it->path() / "stat");
        std::string all;
        if (!std::getline(stat, all)) continue;
        const auto open = all.find('('), close = all.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(all.substr(close + 1));
        std::string state;
        long parent = 0, pgrp = 0;
        if (rest >> state >> parent >> pgrp && pgrp == group)
            found.push_back(it->path().filename().string() + " " + state + " " +
                            all.substr(open, close - open + 1));
    }
    return found;
}

class Play : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sub : {"scripts", "bin", "build/run/maps"})
            fs::create_directories(dir.path() / sub);
        fs::copy_file(PLAY_SCRIPT, dir.path() / "scripts/play");
        for (const char* stub : {"scripts/deps", "bin/cmake"}) {
            dir.write(stub, "#!/bin/sh\nexit 0\n");
            fs::permissions(dir.path() / stub, fs::perms::owner_all);
        }
        fs::create_symlink(CLIENT_PROGRAM, run / "kestrune");
        for (const char* name : {"maps/tiny.fg.bmp", "maps/tiny.p2.bmp", "maps/tiny.p5.bmp",
                                 "l.bmp", "r.bmp", "winner.bmp", "loser.bmp"})
            writePicture(run / name);
        dir.write("build/run/maps/tiny.txt", "c:10|20|30|0\r\nb:0|300|800|20\r\n");
        dir.write("build/run/game.txt", "map tiny\n");
    }

    void TearDown() override { stop(); }

    static void writePicture(const fs::path& path) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr) << SDL_GetError();
        SDL_FillRect(s, nullptr, 0xFF808080u);
        EXPECT_EQ(SDL_SaveBMP(s, path.c_str()), 0) << SDL_GetError();
        SDL_FreeSurface(s);
    }

    // Starts scripts/play for two players with `server` as its server program, in a session
    // and process group of its own, as a terminal runs its foreground job.
    void start(const std::string& server, std::uint16_t port = freePort()) {
        fs::create_symlink(server, run / "server");
        const std::string path = (dir.path() / "bin").string() + ":" + std::getenv("PATH");
        play.emplace("/usr/bin/env",
                     std::vector<std::string>{"PATH=" + path,
                                              "KESTRUNE_PORT=" + std::to_string(port), "setsid",
                                              "bash", "scripts/play", "2"},
                     dir.path());
        group = play->pid();
        for (int i = 0; i < 500 && ::getpgid(group) != group; ++i)
            std::this_thread::sleep_for(10ms);
        ASSERT_EQ(::getpgid(group), group) << "no process group of its own";
    }

    // Whether the script's output holds `text` twice, once per client, within `patience`.
    bool waitForBothClients(const std::string& text, std::chrono::milliseconds patience) {
        for (auto until = std::chrono::steady_clock::now() + patience;
             std::chrono::steady_clock::now() < until;) {
            const std::string& out = play->output();
            if (auto first = out.find(text);
                first != std::string::npos && out.find(text, first + 1) != std::string::npos)
                return true;
            if (play->wait(50ms)) return false;
        }
        return false;
    }

    bool groupEmptyWithin(std::chrono::milliseconds patience) {
        for (auto until = std::chrono::steady_clock::now() + patience;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(50ms))
            if (::kill(-group, 0) != 0 && errno == ESRCH) return true;
        return false;
    }

    // Kills whatever the last run left, so that the next case starts clean.
    void stop() {
        if (group > 0) ::kill(-group, SIGKILL);
        play.reset();
        group = -1;
        std::error_code ec;
        fs::remove(run / "server", ec);
    }

    TempDir dir;
    const fs::path run = dir.path() / "build/run";
    std::optional<ChildProcess> play;
    pid_t group = -1;
};

TEST_F(Play, CtrlCEndsItAndEverythingItStarted) {
    struct Case {
        const char* name;
        const char* server;
        const char* clientsAt; // a line that each client prints once it got there
    };
    const Case cases[] = {
        {"waiting for the match", SERVER_PROGRAM, "main loop\n"},
        {"mid-hand-shake", SILENT_SERVER_PROGRAM, "Connection: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.server);
        ASSERT_TRUE(waitForBothClients(c.clientsAt, 30s)) << play->output() << play->errors();
        std::this_thread::sleep_for(300ms);
        ASSERT_EQ(::kill(-group, SIGINT), 0);
        const auto end = play->wait(10s);
        EXPECT_TRUE(end) << "scripts/play still runs 10 s after Ctrl-C";
        if (end) {
            EXPECT_TRUE(end->exited) << "ended by signal " << end->code;
            EXPECT_EQ(end->code, 130) << play->errors();
        }
        EXPECT_TRUE(groupEmptyWithin(5s)) << ::testing::PrintToString(membersOf(group));
        stop();
    }
}

TEST_F(Play, APortHeldByAnotherProgramStartsNoClient) {
    std::uint16_t port = 0;
    const Fd foreign = listenLoopback(port);
    start(SERVER_PROGRAM, port);
    const auto end = play->wait(10s);
    ASSERT_TRUE(end) << "scripts/play still runs 10 s later: " << play->output();
    EXPECT_TRUE(end->exited) << "ended by signal " << end->code;
    EXPECT_NE(end->code, 0);
    EXPECT_NE(play->errors().find("Couldn't bind"), std::string::npos)
        << "the server's output is not shown: " << play->errors();
    EXPECT_EQ(play->output().find("Kestrune: "), std::string::npos) << play->output();
    EXPECT_FALSE(readable(foreign, 500ms)) << "a client connected to the other program";
    EXPECT_TRUE(groupEmptyWithin(5s)) << ::testing::PrintToString(membersOf(group));
}

} // namespace
} // namespace kestrune::testing
