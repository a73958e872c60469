// A server run for one test: the real program in a temporary directory with a configuration
// file, its console answered, and bot players speaking the protocol on loopback.
#pragma once

#include "support/process.hpp"
#include "support/wire.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kestrune::testing {

inline constexpr auto patience = 10s;

class ServerRun {
public:
    using Files = std::vector<std::pair<std::string, std::string>>;

    // Writes `files` (name and content) into a fresh directory and, unless `startNow` is
    // false, starts the server there with `args`.
    explicit ServerRun(const Files& files = {{"game.txt", "mode m\r\n"}},
                       const std::vector<std::string>& args = {}, bool startNow = true);

    // Starts the server, through `launcher` when one is set.
    void start();

    // Answers the two prompts, a free port of this run and `players`, and waits until the
    // server listens (a new server takes over when the port is lost).
    void answerConsole(const std::string& players);
    void answerConsole(int players) { answerConsole(std::to_string(players)); }

    Fd connect() const { return connectWhenListening(port, patience); }
    // A player that connects and closes its hand-shake at once.
    Fd join() const;
    // `players` players joined in index order, each after the one before has joined.
    std::vector<Fd> joinAll(int players);
    // Joins everybody and waits for the first "GoOn" on every connection.
    std::vector<Fd> startMatch(int players);

    // Expects the server to end with exit status 1 and `message` in its report, and no report
    // of the sanitizers (a leak found at the exit, say).
    void expectFailure(std::string_view message);

    std::vector<std::string> args;
    // A program and its arguments that runs the server's command line given after them.
    std::vector<std::string> launcher;
    // What the server gets beside its console; set before start().
    Inheritance inheritance;
    TempDir dir;
    std::uint16_t port = 0;
    std::unique_ptr<ChildProcess> server;
};

// Sends a request and returns the one answer.
std::string ask(const Fd& player, std::string_view request);

// Sends "config?" and returns every message up to the end marker, which it leaves out.
std::vector<std::string> askConfig(const Fd& player);

// Reads as many frames as `expected` holds and compares them.
void expectFrames(const Fd& player, const std::vector<std::string>& expected);

// Expects nothing to arrive for a while.
void expectSilence(const Fd& player);

} // namespace kestrune::testing
