// Relay cycle time, one "GoOn" to the next, of the server program beside a minimal poll()
// relay, with 2, 4 and 8 bots that answer every "GoOn" at once; printed with their ratio.
#include "frames.hpp"
#include "poll_relay.hpp"
#include "support/process.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace kestrune::bench {
namespace {

struct Bot {
    testing::Fd soc;
    FrameReader reader;
    // soc is declared before reader, so it is already moved in when reader takes its descriptor.
    explicit Bot(testing::Fd s) : soc(std::move(s)), reader(soc.get()) {}
};

std::vector<std::unique_ptr<Bot>> joinBots(std::uint16_t port, int players) {
    std::vector<std::unique_ptr<Bot>> bots;
    for (int i = 0; i < players; ++i) {
        bots.push_back(std::make_unique<Bot>(testing::connectWhenListening(port)));
        // Sending "ok" at once ends each player's hand-shake, so no bot ever asks for its index.
        sendFrames(bots.back()->soc.get(), {"ok"});
    }
    return bots;
}

// One relay cycle: every bot answers its "GoOn", then takes the other players' pairs.
void cycle(std::vector<std::unique_ptr<Bot>>& bots) {
    // Every other player's input comes as two frames, its index and then its text; with 4 bots
    // each one reads 2 * 3 = 6 frames.
    const std::size_t pairFrames = 2 * (bots.size() - 1);
    for (auto& bot : bots) {
        // All bots answer before any of them reads the pairs; the unread pairs wait in their
        // sockets until the second loop.
        if (bot->reader.next() != "GoOn") throw std::runtime_error("expected GoOn");
        sendFrames(bot->soc.get(), {"_r_"});
    }
    for (auto& bot : bots)
        for (std::size_t k = 0; k < pairFrames; ++k)
            bot->reader.next();
}

void measure(benchmark::State& state, std::vector<std::unique_ptr<Bot>>& bots) {
    // Fifty untimed cycles come first, so only the timed loop counts toward the measured time.
    for (int warm = 0; warm < 50; ++warm)
        cycle(bots);
    for (auto _ : state)
        cycle(bots);
    // One item per iteration, so the item rate is cycles per second.
    state.SetItemsProcessed(state.iterations());
}

void serverRelay(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    testing::TempDir dir;
    dir.write("game.txt", "mode m\r\n");
    // The server runs in a temporary directory holding a one-line game.txt; its port and player
    // count are then typed on its console.
    testing::ChildProcess server(SERVER_PROGRAM, {}, dir.path());
    std::uint16_t port = testing::freePort();
    server.type(std::to_string(port));
    server.type(std::to_string(players));
    // No bot connects before the server has printed this line; after ten seconds without it, the
    // run stops with the server's error output.
    if (!server.waitForOutput("Bereit! Warte auf Spieler\n", std::chrono::seconds(10)))
        throw std::runtime_error("the server did not start: " + server.errors());
    auto bots = joinBots(port, players);
    measure(state, bots);
}

void pollRelay(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    PollRelay relay(players);
    // bots is declared after relay and so destroyed first; the closed sockets end the relay's
    // thread, which the relay's destructor then joins.
    auto bots = joinBots(relay.port(), players);
    measure(state, bots);
}

// Keeps the time per cycle of every run beside the usual console table.
class CycleReporter : public benchmark::ConsoleReporter {
public:
    // The columns turn tabular when standard output is not a terminal.
    CycleReporter() : ConsoleReporter(::isatty(1) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        // Only the per-iteration runs are kept, not the aggregates; dividing by the time unit's
        // multiplier gives seconds, so 25.0 microseconds becomes 0.000025.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                perCycle[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> perCycle; // seconds
};

} // namespace
} // namespace kestrune::bench

int main(int argc, char** argv) {
    using namespace kestrune::bench;
    using Body = void (*)(benchmark::State&);
    // Both bodies get the same player counts and a fixed 3000 iterations, which give the run names
    // that the lookups below search for.
    for (auto [name, fn] : {std::pair<const char*, Body>{"RelayCycle/server", serverRelay},
                            std::pair<const char*, Body>{"RelayCycle/poll", pollRelay}})
        benchmark::RegisterBenchmark(name, fn)
            ->Arg(2)
            ->Arg(4)
            ->Arg(8)
            ->Iterations(3000)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CycleReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nplayers  server (us/cycle)  poll relay (us/cycle)  ratio server/poll\n");
    for (int players : {2, 4, 8}) {
        auto server = reporter.perCycle.find("RelayCycle/server/" + std::to_string(players) +
                                             "/iterations:3000/real_time");
        auto poll = reporter.perCycle.find("RelayCycle/poll/" + std::to_string(players) +
                                           "/iterations:3000/real_time");
        // A player count is left out of the table when either of its runs did not report.
        if (server == reporter.perCycle.end() || poll == reporter.perCycle.end()) continue;
        // Seconds times 1e6 print as microseconds; a ratio above 1 means the server needs longer
        // per cycle.
        std::printf("%7d  %17.1f  %21.1f  %17.2f\n", players, server->second * 1e6,
                    poll->second * 1e6, server->second / poll->second);
    }
    benchmark::Shutdown();
}
