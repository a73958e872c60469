// One tick of a match with 8 players, 200 blocks and a fixed number of live things.
#include "kestrune/game/tick.hpp"
#include "kestrune/game/world.hpp"

#include <benchmark/benchmark.h>

namespace kestrune::game {
namespace {

// Stands in place and passes blocks, so the number of live things stays as set up; every
// thing still costs a move and its tests against every player and block in each tick.
const Weapon& hoverBall() {
    static const Weapon w = [] {
        Weapon hover(Weapon::Power::small, 0, 1000, {90, 90, 90}, 3);
        hover.throughWalls = true;
        return hover;
    }();
    return w;
}

// Players walk and jump on a floor with platforms (80 blocks); below it, out of the players'
// reach, a grid of 120 blocks among which the things hover.
World match(int things) {
    World w;
    for (int i = 0; i < 40; ++i)
        w.blocks.push_back(Block{IVec(i * 50, 560), IVec(50, 40)});
    w.blocks.push_back(Block{IVec(-20, -400), IVec(20, 1000)});
    w.blocks.push_back(Block{IVec(2000, -400), IVec(20, 1000)});
    for (int i = 0; i < 38; ++i)
        w.blocks.push_back(Block{IVec(20 + i * 52, i % 2 ? 450 : 340), IVec(40, 10), true});
    for (int i = 0; i < 120; ++i)
        w.blocks.push_back(Block{IVec(40 + (i % 12) * 160, 700 + (i / 12) * 40), IVec(40, 20)});

    w.players.resize(8);
    for (int i = 0; i < 8; ++i) {
        Player& p = w.players[static_cast<std::size_t>(i)];
        p.pos = IVec(100 + 230 * i, 400);
        p.acquire(fireBall);
    }
    w.myself = 0;
    w.things.reserve(static_cast<std::size_t>(things));
    for (int i = 0; i < things; ++i) {
        Thing t = hoverBall().projectile();
        t.pos = IVec(10 + (i * 37) % 1980, 650 + (i * 53) % 500);
        t.owner = i % 8;
        addThing(w.things, t);
    }
    // Inputs only after the first tick, as on the client.
    tick(w);
    for (std::size_t i = 0; i < w.players.size(); ++i) {
        w.players[i].dir = i % 2 ? Player::Dir::Left : Player::Dir::Right;
        w.players[i].jumping = i % 3 == 0;
    }
    for (int i = 0; i < 200; ++i)
        tick(w);
    return w;
}

void oneTick(benchmark::State& state) {
    World w = match(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tick(w);
        benchmark::DoNotOptimize(w.players.data());
        benchmark::ClobberMemory();
    }
    std::int64_t live = 0;
    for (const ThingContainer& c : w.things)
        live += c.used;
    if (live != state.range(0)) state.SkipWithError("the number of live things changed");
}

BENCHMARK(oneTick)->ArgName("things")->Arg(0)->Arg(500)->Arg(2000);

} // namespace
} // namespace kestrune::game
