// Loading the level records of a map with many weapon spots, through the client's loader.
#include "kestrune/client/map.hpp"
#include "kestrune/game/world.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace kestrune::client {
namespace {

// `spots` records, silver and gold in turn, each at a place of its own.
std::string spotRecords(int spots) {
    std::string bytes;
    for (int i = 0; i < spots; ++i) {
        bytes += i % 2 ? "g:" : "s:";
        bytes += std::to_string(i % 2000) + "|" + std::to_string(i / 2000 * 20) + "|0|0\r\n";
    }
    return bytes;
}

void loadSpots(benchmark::State& state) {
    const std::string bytes = spotRecords(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        game::World world;
        orvex::Color background{};
        loadRecords(bytes, "spots.txt", world, background);
        benchmark::DoNotOptimize(world.things.size());
        state.PauseTiming(); // the world's teardown is no part of loading
        if (world.things.size() != static_cast<std::size_t>(state.range(0)))
            state.SkipWithError("a spot record did not make a slot of its own");
        world = game::World();
        state.ResumeTiming();
    }
}

BENCHMARK(loadSpots)->ArgName("spots")->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kestrune::client
