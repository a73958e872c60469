// The real server program for a match of real clients: started in a directory, its console
// answered, and waited for until it listens, since client programs connect only once.
#pragma once

#include "process.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace kestrune::testing {

struct LiveServer {
    std::unique_ptr<ChildProcess> process;
    std::uint16_t port = 0;
};

// Throws when the server does not listen on its port in time. The server announces that it
// waits for players before it opens its socket, so the announcement alone is not enough.
LiveServer startServer(const std::string& program, const std::filesystem::path& dir, int players);

} // namespace kestrune::testing
