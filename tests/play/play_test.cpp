// scripts/play as Ctrl-C in its terminal finds it: a process group of its own, here in a copy
// of the project's layout whose installing and building steps do nothing, with a tiny match;
// what it refuses before it starts anything, its status when a client fails or a player
// leaves, and where it puts its windows on an X screen.
#include "support/margin.hpp"
#include "support/process.hpp"
#include "support/screen.hpp"
#include "support/tiny_map.hpp"
#include "support/wire.hpp"

#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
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

// The rectangles of the shown windows titled "Kestrune" on `display`.
std::vector<SDL_Rect> windowsOn(const std::string& display) {
    ChildProcess query("/usr/bin/env",
                       {"DISPLAY=" + display, XDOTOOL_PROGRAM, "search", "--onlyvisible", "--name",
                        "^Kestrune$", "getwindowgeometry", "--shell", "%@"},
                       fs::temp_directory_path());
    query.wait(10s);
    std::vector<SDL_Rect> found;
    std::istringstream lines(query.output());
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        if (key == "WINDOW") found.emplace_back();
        if (found.empty()) continue;
        const int value = std::atoi(line.c_str() + eq + 1);
        SDL_Rect& r = found.back();
        if (key == "X") r.x = value;
        if (key == "Y") r.y = value;
        if (key == "WIDTH") r.w = value;
        if (key == "HEIGHT") r.h = value;
    }
    return found;
}

std::size_t countOf(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

bool noneOverlaps(const std::vector<SDL_Rect>& windows) {
    for (std::size_t i = 0; i < windows.size(); ++i)
        for (std::size_t j = i + 1; j < windows.size(); ++j)
            if (SDL_HasIntersection(&windows[i], &windows[j])) return false;
    return true;
}

std::string describe(const std::vector<SDL_Rect>& windows) {
    std::ostringstream text;
    for (const SDL_Rect& r : windows)
        text << ' ' << r.w << 'x' << r.h << '+' << r.x << '+' << r.y;
    return text.str();
}

class Play : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sub : {"scripts", "bin", "build/run/maps", "tmp"})
            fs::create_directories(dir.path() / sub);
        fs::copy_file(PLAY_SCRIPT, dir.path() / "scripts/play");
        // Each step notes that it ran, in the file "steps".
        for (const char* stub : {"scripts/deps", "bin/cmake"}) {
            dir.write(stub, "#!/bin/sh\necho " + std::string(stub) + " >>'" +
                                (dir.path() / "steps").string() + "'\n");
            fs::permissions(dir.path() / stub, fs::perms::owner_all);
        }
        fs::create_symlink(CLIENT_PROGRAM, run / "kestrune");
        writeTinyMap(run);
        dir.write("build/run/game.txt", "map tiny\n");
    }

    void TearDown() override { stop(); }

    // Starts scripts/play for `players` with `server` as its server program, in a session
    // and process group of its own, as a terminal runs its foreground job; without an X
    // display unless `display` names one.
    void start(const std::string& server, std::uint16_t port = freePort(), int players = 2,
               const std::string& display = "") {
        launch(server, std::to_string(port), {std::to_string(players)}, display);
    }

    // start() with KESTRUNE_PORT set to `port` and the script's arguments `scriptArgs`. The
    // script's temporary files, the server's output among them, go to the folder "tmp".
    void launch(const std::string& server, const std::string& port,
                const std::vector<std::string>& scriptArgs, const std::string& display = "") {
        fs::create_symlink(server, run / "server");
        const std::string path = (dir.path() / "bin").string() + ":" + std::getenv("PATH");
        std::vector<std::string> args{"-u", "DISPLAY", "PATH=" + path, "KESTRUNE_PORT=" + port,
                                      "TMPDIR=" + (dir.path() / "tmp").string()};
        if (!display.empty())
            args.insert(args.end(), {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11",
                                     "SDL_RENDER_DRIVER=software"});
        args.insert(args.end(), {"setsid", "bash", "scripts/play"});
        args.insert(args.end(), scriptArgs.begin(), scriptArgs.end());
        play.emplace("/usr/bin/env", args, dir.path());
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

    // What the server has printed so far: the script keeps it in its one temporary file
    // while it runs.
    std::string serverLines() const {
        std::string all;
        std::error_code ec;
        for (fs::directory_iterator it(dir.path() / "tmp", ec), end; !ec && it != end;
             it.increment(ec)) {
            std::ifstream file(it->path(), std::ios::binary);
            all.append(std::istreambuf_iterator<char>(file), {});
        }
        return all;
    }

    // Whether the server has begun the match (sent its first GoOn) within `patience`.
    bool waitForTheMatch(std::chrono::milliseconds patience) {
        for (auto until = std::chrono::steady_clock::now() + patience;
             std::chrono::steady_clock::now() < until;) {
            if (serverLines().find("Start!!!\n") != std::string::npos) return true;
            if (play->wait(50ms)) return false;
        }
        return false;
    }

    // The pids of the clients that the script started and that still run.
    std::vector<pid_t> clients() const {
        std::vector<pid_t> found;
        for (const std::string& member : membersOf(group))
            if (member.ends_with(" (kestrune)")) found.push_back(std::stoi(member));
        return found;
    }

    static constexpr auto pollStep = 20ms;

    bool groupEmptyWithin(std::chrono::milliseconds patience) {
        for (auto until = std::chrono::steady_clock::now() + patience;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(pollStep))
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
        fs::remove(run / "stopped", ec);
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
        bool inTheMatch; // the server has begun the match: the Ctrl-C comes after its first GoOn
        bool quiet;      // nothing on standard error; before the match a client reports its quit
        bool notesStop;  // the server writes how many players were connected when it stopped
    };
    // The countdown takes 3 s; the clients are in their main loop before it ends.
    const Case cases[] = {
        {"waiting for the match", SERVER_PROGRAM, "main loop\n", false, true, false},
        {"in the match", SERVER_PROGRAM, "main loop\n", true, true, false},
        {"mid-hand-shake", SILENT_SERVER_PROGRAM, "Connection: ", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.server);
        ASSERT_TRUE(waitForBothClients(c.clientsAt, 30s)) << play->output() << play->errors();
        if (c.inTheMatch) {
            ASSERT_TRUE(waitForTheMatch(30s)) << serverLines() << play->errors();
        }
        // A few passes further, in the hand-shake, the countdown or the match.
        std::this_thread::sleep_for(300ms);
        const auto signalled = std::chrono::steady_clock::now();
        ASSERT_EQ(::kill(-group, SIGINT), 0);
        const auto end = play->wait(withMargin(10s));
        EXPECT_TRUE(end) << "scripts/play still runs " << withMargin(10s).count()
                         << " ms after Ctrl-C";
        if (end) {
            EXPECT_TRUE(end->exited) << "ended by signal " << end->code;
            EXPECT_EQ(end->code, 130) << play->errors();
        }
        ASSERT_TRUE(groupEmptyWithin(withMargin(5s))) << ::testing::PrintToString(membersOf(group));
        const auto took = std::chrono::steady_clock::now() - signalled;
        // Players meet 2 s; the sanitizers' slower steps and exits get their margin.
        EXPECT_LE(took, withMargin(2s) + pollStep)
            << "everything ended only after "
            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
        if (c.quiet) {
            EXPECT_EQ(play->errors(), "");
        }
        if (c.notesStop) {
            // The clients go first: the server is stopped once they have ended, or once they
            // have had their second of grace (a slow machine may take longer).
            std::ifstream stopped(run / "stopped");
            long connected = -1, stoppedAtMs = 0;
            EXPECT_TRUE(stopped >> connected >> stoppedAtMs) << "the server was not told to stop";
            const long signalledMs = static_cast<long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(signalled.time_since_epoch())
                    .count());
            if (connected != 0) {
                EXPECT_GE(stoppedAtMs - signalledMs, 1000)
                    << connected << " clients still connected when the server was stopped";
            }
        }
        stop();
    }
}

TEST_F(Play, WindowsOfTwoAndThreePlayersDoNotOverlap) {
    if (!fs::exists(XVFB_PROGRAM)) GTEST_SKIP() << "Xvfb is not installed";
    if (!fs::exists(XDOTOOL_PROGRAM)) GTEST_SKIP() << "xdotool is not installed";
    for (const std::size_t players : {2u, 3u}) {
        SCOPED_TRACE(std::to_string(players) + " players");
        VirtualScreen screen(XVFB_PROGRAM, dir.path(), "1920x1200");
        start(SERVER_PROGRAM, freePort(), static_cast<int>(players), screen.display());
        // Each window opens centred and moves once it shows.
        std::vector<SDL_Rect> windows;
        for (auto until = std::chrono::steady_clock::now() + 30s;
             std::chrono::steady_clock::now() < until &&
             !(windows.size() == players && noneOverlaps(windows));
             std::this_thread::sleep_for(100ms))
            windows = windowsOn(screen.display());
        EXPECT_EQ(windows.size(), players) << describe(windows) << play->errors();
        EXPECT_TRUE(noneOverlaps(windows)) << describe(windows);
        stop();
    }
}

TEST_F(Play, APortHeldByAnotherProgramStartsNoClient) {
    std::uint16_t port = 0;
    const Fd foreign = listenLoopback(port);
    start(SERVER_PROGRAM, port);
    const auto end = play->wait(withMargin(10s));
    ASSERT_TRUE(end) << "scripts/play still runs: " << play->output();
    EXPECT_TRUE(end->exited) << "ended by signal " << end->code;
    EXPECT_NE(end->code, 0);
    EXPECT_NE(play->errors().find("Couldn't bind"), std::string::npos)
        << "the server's output is not shown: " << play->errors();
    EXPECT_EQ(play->output().find("Kestrune: "), std::string::npos) << play->output();
    EXPECT_FALSE(readable(foreign, 500ms)) << "a client connected to the other program";
    EXPECT_TRUE(groupEmptyWithin(withMargin(5s))) << ::testing::PrintToString(membersOf(group));
}

TEST_F(Play, ABadPortOrAnExtraArgumentStopsItBeforeAnythingStarts) {
    struct Case {
        const char* port; // KESTRUNE_PORT
        std::vector<std::string> args;
        const char* says; // in its one line on standard error
    };
    const std::string range = "KESTRUNE_PORT must be a decimal port number from 1 to 65535";
    const std::string usage = "usage: scripts/play [PLAYERS]";
    const Case cases[] = {
        {" 40043", {"2"}, range.c_str()},
        {"40043 ", {"2"}, range.c_str()},
        {"abc", {"2"}, range.c_str()},
        {"99999", {"2"}, range.c_str()},
        {"65536", {"2"}, range.c_str()},
        {"0", {"2"}, range.c_str()},
        {"000", {"2"}, range.c_str()},
        {"-1", {"2"}, range.c_str()},
        {"+40043", {"2"}, range.c_str()},
        {"0x1F90", {"2"}, range.c_str()},
        // Past the range of the shell's arithmetic, where it would wrap round to 40043.
        {"18446744073709591659", {"2"}, range.c_str()},
        {"40043", {"1", "2"}, usage.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.port) + " " + ::testing::PrintToString(c.args));
        launch(SERVER_PROGRAM, c.port, c.args);
        const auto end = play->wait(withMargin(5s));
        EXPECT_TRUE(end) << "scripts/play still runs: " << play->output() << play->errors();
        if (end) {
            EXPECT_TRUE(end->exited) << "ended by signal " << end->code;
            EXPECT_EQ(end->code, 1);
        }
        const std::string& errors = play->errors();
        EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_EQ(play->output(), "");
        EXPECT_FALSE(fs::exists(dir.path() / "steps")) << "it installed or built first";
        EXPECT_TRUE(groupEmptyWithin(withMargin(5s))) << ::testing::PrintToString(membersOf(group));
        stop();
    }
}

TEST_F(Play, APortWithALeadingZeroIsDecimal) {
    const std::uint16_t port = freePort();
    launch(SERVER_PROGRAM, "0" + std::to_string(port), {"2"});
    EXPECT_TRUE(waitForBothClients("main loop\n", 30s)) << play->output() << play->errors();
    EXPECT_NE(play->output().find("on port " + std::to_string(port) + "."), std::string::npos)
        << play->output();
}

TEST_F(Play, AClientFailingBeforeTheMatchFailsItAndShowsTheClientsLines) {
    // Every client refuses a key that it does not know. The server hands the configuration to
    // one client at a time, so the second one gets it only once the server has dropped the
    // first, and the script may end everything before then: only the first one's lines are
    // certain.
    dir.write("build/run/game.txt", "map tiny\nspeed 9\n");
    start(SERVER_PROGRAM);
    const auto end = play->wait(withMargin(30s));
    ASSERT_TRUE(end) << "scripts/play still runs: " << play->output() << play->errors();
    EXPECT_TRUE(end->exited) << "ended by signal " << end->code;
    EXPECT_EQ(end->code, 1) << play->errors();
    const std::string& out = play->output();
    const auto refusals = countOf(out, "Unknown commmand: speed\n");
    EXPECT_GE(refusals, 1u) << out;
    EXPECT_LE(refusals, 2u) << out;
    const std::string& errors = play->errors();
    const auto failure = errors.find("ConfigException: Unknown commmand: speed\n");
    const auto notice = errors.find("scripts/play: a client ended with status 1 before the match "
                                    "began. The server's lines:\n");
    ASSERT_NE(failure, std::string::npos) << errors;
    ASSERT_NE(notice, std::string::npos) << errors;
    // The client's report comes before its end, and so before the script's notice of it.
    EXPECT_LT(failure, notice) << errors;
    // The server had answered that client before it sent it the configuration.
    EXPECT_NE(errors.find("Bereit! Warte auf Spieler\nAnswering\n", notice), std::string::npos)
        << errors;
    EXPECT_EQ(errors.find("Start!!!"), std::string::npos) << errors;
    EXPECT_TRUE(groupEmptyWithin(withMargin(5s))) << ::testing::PrintToString(membersOf(group));
}

TEST_F(Play, APlayerLeavingTheMatchEndsItWithZero) {
    start(SERVER_PROGRAM);
    ASSERT_TRUE(waitForBothClients("main loop\n", 30s)) << play->output() << play->errors();
    ASSERT_TRUE(waitForTheMatch(30s)) << serverLines() << play->errors();
    const std::vector<pid_t> running = clients();
    ASSERT_EQ(running.size(), 2u) << ::testing::PrintToString(membersOf(group));
    // As its window closing would: the server goes, and the other client with a failure line.
    ASSERT_EQ(::kill(running.front(), SIGTERM), 0);
    const auto end = play->wait(withMargin(10s));
    ASSERT_TRUE(end) << "scripts/play still runs: " << play->output() << play->errors();
    EXPECT_TRUE(end->exited) << "ended by signal " << end->code;
    EXPECT_EQ(end->code, 0) << play->errors();
    // The script waits for every client, so the other one's failure line is certain: its
    // server went. A receive reads the end of the connection, or is reset when the server
    // went with that client's input unread; a send finds the connection closed.
    const std::string& errors = play->errors();
    EXPECT_TRUE(errors.find("SDLNetException: Connection closed") != std::string::npos ||
                errors.find("SDLException: Connection closed (Connection reset by peer)\n") !=
                    std::string::npos)
        << errors;
    EXPECT_TRUE(groupEmptyWithin(withMargin(5s))) << ::testing::PrintToString(membersOf(group));
}

} // namespace
} // namespace kestrune::testing
