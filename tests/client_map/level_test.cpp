// The default level played by the real simulation: a search over jumps and walks from the
// spawn point must stand on every platform and every block with room on top, and touch
// every weapon spot.
#include "print.hpp"

#include "kestrune/client/map.hpp"
#include "kestrune/game/tick.hpp"

#include <SDL_rect.h>
#include <deque>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kestrune::client {
namespace {

using game::Player;
using Dir = Player::Dir;

// The player box in pixels, used both to find the ground under the feet and to test for room on
// top of a block.
constexpr int playerW = 20;
constexpr int playerH = 35;

// SDL_HasIntersection is false for an empty rectangle, and boxes that only share an edge do not
// intersect.
bool overlaps(const SDL_Rect& a, const SDL_Rect& b) {
    return SDL_HasIntersection(&a, &b) == SDL_TRUE;
}

class Explorer {
public:
    // Keeps a private copy of the level, records each weapon spot's rectangle, then resets the
    // players to one at the spawn point who holds a fire ball; reached_ and touched_ gather
    // results over every simulated world.
    explicit Explorer(game::World level) : level_(std::move(level)) {
        for (const game::ThingContainer& c : level_.things)
            spots_.push_back(c.t.rect());
        touched_.assign(spots_.size(), false);
        // touched_ follows the order of level.things, which the test relies on when it reports the
        // spots.
        level_.things.clear(); // the spots are only watched, never picked up
        reached_.assign(level_.blocks.size(), false);
        level_.players.assign(1, Player{});
        level_.players[0].pos = game::spawnPoint;
        level_.players[0].acquire(game::fireBall);
    }

    // Lets the new player fall from the spawn point; the index of the block it lands on.
    int spawn() {
        // Works on a copy so that level_ stays the untouched start for the block checks.
        game::World w = level_;
        if (!settle(w)) return -1;
        explore(w);
        return under(w.players[0]);
    }

    bool reached(std::size_t block) const { return reached_[block]; }
    bool touched(std::size_t spot) const { return touched_[spot]; }

private:
    // Neutral input until the player has stood still for a few ticks.
    bool settle(game::World& w) {
        // Gives up after 600 ticks; still counts consecutive ticks with lastStood equal to 1 and
        // zero whole-pixel horizontal speed, and any other tick resets it to 0.
        for (int t = 0, still = 0; t < 600; ++t) {
            step(w, Dir::None, false);
            const Player& p = w.players[0];
            still = p.lastStood == 1 && p.speed.x.toInt() == 0 ? still + 1 : 0;
            if (still == 3) return true;
        }
        return false;
    }

    void step(game::World& w, Dir dir, bool jump) {
        Player& p = w.players[0];
        p.dir = dir;
        p.jumping = jump;
        // Spots are checked after every tick of every branch, so a spot touched in mid-air still
        // counts.
        game::tick(w);
        const SDL_Rect box = p.getBounds();
        for (std::size_t i = 0; i < spots_.size(); ++i)
            if (overlaps(box, spots_[i])) touched_[i] = true;
    }

    int under(const Player& p) const {
        for (std::size_t i = 0; i < level_.blocks.size(); ++i) {
            const game::Block& b = level_.blocks[i];
            // Standing means the block's top is at the feet, pos.y + 35, with strict horizontal
            // overlap: a player at x 100 covers 100 to 119, so a block starting at 120 does not
            // count.
            if (b.pos.y == p.pos.y + playerH && p.pos.x + playerW > b.pos.x &&
                p.pos.x < b.pos.x + b.size.x)
                return static_cast<int>(i);
        }
        return -1;
    }

    // Breadth-first over standing places, 8 px apart at the finest.
    void explore(const game::World& start) {
        std::set<std::pair<int, int>> seen;
        std::deque<game::World> todo{start};
        while (!todo.empty()) {
            game::World from = std::move(todo.front());
            todo.pop_front();
            const Player& p = from.players[0];
            // Places are keyed by x / 8 and exact y, so nearby positions in one 8-pixel column at
            // the same height are explored once.
            if (!seen.insert({p.pos.x / 8, p.pos.y}).second) continue;
            for (std::size_t i = 0; i < level_.blocks.size(); ++i) {
                const game::Block& b = level_.blocks[i];
                if (b.pos.y == p.pos.y + playerH && p.pos.x + playerW > b.pos.x &&
                    p.pos.x < b.pos.x + b.size.x)
                    reached_[i] = true;
            }
            // Walks of 6 or 24 ticks in each direction; a branch that never comes to rest within
            // settle's limit is dropped.
            for (Dir d : {Dir::Left, Dir::Right}) {
                for (int ticks : {6, 24}) {
                    game::World w = from;
                    for (int t = 0; t < ticks; ++t)
                        step(w, d, false);
                    if (settle(w)) todo.push_back(std::move(w));
                }
            }
            // Jumps: an optional run-up of 16 ticks, then 24 ticks with jump held while steering
            // for the first air ticks.
            for (Dir d : {Dir::Left, Dir::None, Dir::Right}) {
                for (int run : {0, 16}) {
                    for (int air : {0, 10, 20, 40}) {
                        // Dir::None is kept only as a standing jump, leaving 17 branches per place
                        // out of 24.
                        if (d == Dir::None && (run > 0 || air > 0)) continue;
                        game::World w = from;
                        for (int t = 0; t < run; ++t)
                            step(w, d, false);
                        // The loop runs max(24, air) ticks, so with air 40 the player steers for
                        // 40 ticks but holds jump only for the first 24.
                        for (int t = 0; t < 24 || t < air; ++t)
                            step(w, t < air ? d : Dir::None, t < 24);
                        if (settle(w)) todo.push_back(std::move(w));
                    }
                }
            }
        }
    }

    game::World level_;
    std::vector<SDL_Rect> spots_;
    std::vector<bool> touched_;
    std::vector<bool> reached_;
};

// A block offers room when a standing player fits on it inside the picture without
// overlapping any other block.
bool hasRoomOnTop(const game::World& level, std::size_t i) {
    const game::Block& b = level.blocks[i];
    // The player must fit between the block's top and the picture's top edge at y 0.
    if (b.pos.y - playerH < 0) return false;
    // Tries every x at which the box overlaps the block horizontally, from pos.x - 19 to the
    // block's last column, with the box resting right on its top.
    for (int x = b.pos.x - playerW + 1; x < b.pos.x + b.size.x; ++x) {
        const SDL_Rect box{x, b.pos.y - playerH, playerW, playerH};
        bool free = true;
        for (const game::Block& other : level.blocks)
            if (overlaps(box, game::bounds(other))) free = false;
        if (free) return true;
    }
    return false;
}

TEST(DefaultLevel, EveryPlaceAndSpotCanBeReachedFromTheSpawnPoint) {
    const std::string path = KESTRUNE_RUN_DIR "/maps/map1.txt";
    game::World level;
    orvex::Color background;
    loadRecords(readMapFile(path), path, level, background);
    ASSERT_FALSE(level.things.empty());

    Explorer explorer(level);
    const int landing = explorer.spawn();
    ASSERT_GE(landing, 0) << "the new player finds no ground under the spawn point";
    // The spawn point must drop the new player onto a solid block and not onto a platform.
    EXPECT_FALSE(level.blocks[static_cast<std::size_t>(landing)].platform);

    std::ostringstream missed;
    // Lists every block that has room on top but was never stood on.
    for (std::size_t i = 0; i < level.blocks.size(); ++i)
        if (hasRoomOnTop(level, i) && !explorer.reached(i)) {
            missed << " ";
            game::PrintTo(level.blocks[i], &missed);
        }
    for (std::size_t i = 0; i < level.things.size(); ++i)
        if (!explorer.touched(i))
            missed << " spot at (" << level.things[i].t.pos.x << ", " << level.things[i].t.pos.y
                   << ")";
    // Comparing against an empty string shows every miss in one failure message.
    EXPECT_EQ(missed.str(), "") << "unreachable";
}

} // namespace
} // namespace kestrune::client
