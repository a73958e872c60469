// The real server program for a match of real clients: started in a directory, its console
// answered, and waited for until it listens, since client programs connect only once.
#pragma once

#include "support/process.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kestrune::testing {

// What a server is started with, so that a new one can take over its run.
struct ServerStart {
    std::string program;
    std::vector<std::string> args;
    std::filesystem::path dir;
    Inheritance inheritance{};
};

// Answers the two prompts of `server`, a free port and `players`, and returns the port once
// the server listens there. The server announces that it waits for players before it opens
// its socket, so the announcement alone is not enough. A port found free can still be taken
// by a test running beside this one before the server binds it; the server then ends, and a
// new one from `start` replaces it and tries another port. Throws when the server does not
// listen in time or fails otherwise.
std::uint16_t answerServerConsole(std::unique_ptr<ChildProcess>& server, const ServerStart& start,
                                  const std::string& players, std::chrono::milliseconds patience);

struct LiveServer {
    std::unique_ptr<ChildProcess> process;
    std::uint16_t port = 0;
};

// Throws when the server does not listen on its port in time.
LiveServer startServer(const std::string& program, const std::filesystem::path& dir, int players);

} // namespace kestrune::testing
