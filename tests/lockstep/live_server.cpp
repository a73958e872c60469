// Starting the server and waiting until its own socket listens.
#include "live_server.hpp"

#include "support/wire.hpp"

#include <stdexcept>
#include <string>

namespace kestrune::testing {

namespace {
// How long startServer waits for the server's port to accept connections before it throws: 20 s.
constexpr auto patience = std::chrono::seconds(20);
} // namespace

// Starts the program with no arguments in `dir`, types the port and then the player count on its
// console, and returns once that port listens. The returned LiveServer owns the process.
LiveServer startServer(const std::string& program, const std::filesystem::path& dir, int players) {
    LiveServer s;
    s.process = std::make_unique<ChildProcess>(program, std::vector<std::string>{}, dir);
    s.port = freePort();
    s.process->type(std::to_string(s.port));
    s.process->type(std::to_string(players));
    // The error carries everything the server wrote on standard output and error, so a start that
    // fails shows why.
    if (!s.process->waitUntilListening(s.port, patience))
        throw std::runtime_error("the server does not listen on port " + std::to_string(s.port) +
                                 ":\n" + s.process->output() + s.process->errors());
    return s;
}

} // namespace kestrune::testing
