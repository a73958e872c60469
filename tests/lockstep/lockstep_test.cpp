// Four client processes in one match, each with its own scripted keys: every one of them must
// compute the same world at every tick.
#include "support/live_server.hpp"
#include "support/process.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int players = 4;
constexpr int ticks = 5000;
// The match needs about 90 s; the test reports a stuck run before ctest would end it.
constexpr auto runTime = 160s;

// A transparent 1 x 1 picture: the probes draw every frame, and this keeps it cheap.
void writeTinyPicture(const fs::path& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    SDL_FillRect(s, nullptr, 0);
    const int saved = SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
    ASSERT_EQ(saved, 0) << SDL_GetError();
}

// The default match's configuration and level, with tiny pictures.
void prepareMatch(const TempDir& dir) {
    const fs::path run = KESTRUNE_RUN_DIR;
    fs::create_directory(dir.path() / "maps");
    fs::copy_file(run / "game.txt", dir.path() / "game.txt");
    fs::copy_file(run / "maps/map1.txt", dir.path() / "maps/map1.txt");
    for (const char* name : {"maps/map1.fg.bmp", "maps/map1.p2.bmp", "maps/map1.p5.bmp", "l.bmp",
                             "r.bmp", "winner.bmp", "loser.bmp"})
        writeTinyPicture(dir.path() / name);
}

std::vector<std::string> readLines(const fs::path& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// One tick line of a probe: "TICK DIGEST ENDSTATE".
struct TickLine {
    int tick = 0;
    std::string digest;
    int endState = -1;
};

TickLine parseTick(const std::string& line) {
    TickLine t;
    std::istringstream in(line);
    in >> t.tick >> t.digest >> t.endState;
    return t;
}

// The final line's "key=a,b,c,d" lists.
std::map<std::string, std::vector<int>> parseFinal(const std::string& line) {
    std::map<std::string, std::vector<int>> values;
    std::istringstream in(line);
    std::string word;
    in >> word;
    while (in >> word) {
        const auto eq = word.find('=');
        std::vector<int>& list = values[word.substr(0, eq)];
        std::istringstream items(word.substr(eq + 1));
        for (std::string item; std::getline(items, item, ',');)
            list.push_back(std::stoi(item));
    }
    return values;
}

// The probes close their windows after the last tick. The first to leave may break the
// connections of the others before their final message: that ends them with the network
// layer's failure, which is no fault here. Anything else is.
void expectOrderlyEnd(ChildProcess& probe, int index, std::chrono::steady_clock::time_point until) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    auto end = probe.wait(std::max(left, std::chrono::milliseconds(1)));
    ASSERT_TRUE(end) << "probe " << index << " still runs";
    ASSERT_TRUE(end->exited) << "probe " << index << " ended by signal " << end->code << "\n"
                             << probe.errors();
    if (end->code == 0) return;
    EXPECT_EQ(end->code, 1);
    EXPECT_EQ(probe.errors().find("Sanitizer"), std::string::npos) << probe.errors();
    EXPECT_EQ(probe.errors().find("runtime error"), std::string::npos) << probe.errors();
    EXPECT_NE(probe.errors().find("SDL"), std::string::npos)
        << "probe " << index << " failed other than on its connection:\n"
        << probe.errors();
}

TEST(Lockstep, FourClientsComputeTheSameMatchAtEveryTick) {
    TempDir dir;
    prepareMatch(dir);
    const auto until = std::chrono::steady_clock::now() + runTime;

    const LiveServer server = startServer(SERVER_PROGRAM, dir.path(), players);

    std::vector<std::unique_ptr<ChildProcess>> probes;
    std::vector<fs::path> digests;
    for (int i = 0; i < players; ++i) {
        digests.push_back(dir.path() / ("digests" + std::to_string(i) + ".txt"));
        probes.push_back(std::make_unique<ChildProcess>(
            PROBE_PROGRAM, std::vector<std::string>{digests[i].string(), std::to_string(ticks)},
            dir.path()));
        probes.back()->type(std::string(1, ':').append(std::to_string(server.port)));
    }
    for (int i = 0; i < players; ++i)
        expectOrderlyEnd(*probes[i], i, until);

    std::vector<std::vector<std::string>> lines;
    for (int i = 0; i < players; ++i) {
        lines.push_back(readLines(digests[i]));
        ASSERT_EQ(lines[i].size(), ticks + 1u) << "probe " << i << " wrote an incomplete record\n"
                                               << probes[i]->output() << probes[i]->errors();
    }

    for (int t = 0; t < ticks; ++t) {
        std::vector<TickLine> seen;
        int won = 0, lost = 0;
        for (int i = 0; i < players; ++i) {
            seen.push_back(parseTick(lines[i][t]));
            ASSERT_EQ(seen[i].tick, t + 1) << "probe " << i << ": " << lines[i][t];
            won += seen[i].endState == 1;
            lost += seen[i].endState == 2;
        }
        for (int i = 1; i < players; ++i)
            ASSERT_EQ(seen[i].digest, seen[0].digest)
                << "probes 0 and " << i << " part at tick " << t + 1;
        // Decided for all or for none, with one winner.
        ASSERT_TRUE((won == 0 && lost == 0) || (won == 1 && lost == players - 1))
            << "outcomes at tick " << t + 1 << ": " << won << " won, " << lost << " lost";
    }

    // The summary comes from the shared state, so it is the same everywhere too; and the match
    // must have been a real one.
    for (int i = 1; i < players; ++i)
        EXPECT_EQ(lines[i].back(), lines[0].back());
    auto summary = parseFinal(lines[0].back());
    SCOPED_TRACE(lines[0].back());
    ASSERT_EQ(summary["farthest"].size(), std::size_t{players});
    ASSERT_EQ(summary["shots"].size(), std::size_t{players});
    ASSERT_EQ(summary["hits"].size(), std::size_t{players});
    int hits = 0;
    for (int i = 0; i < players; ++i) {
        EXPECT_GE(summary["farthest"][i], 200) << "player " << i << " hardly moved";
        EXPECT_GE(summary["shots"][i], 1) << "player " << i << " never shot";
        hits += summary["hits"][i];
    }
    EXPECT_GT(hits, 0) << "nobody was ever hit";
}

} // namespace
} // namespace kestrune::testing
