// Starting the server and watching the kernel's socket table for its listening port.
#include "live_server.hpp"

#include "support/wire.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace kestrune::testing {

namespace {

constexpr auto patience = std::chrono::seconds(20);

// Whether an IPv4 socket listens on `port`: /proc/net/tcp lists "local_address" as
// ADDR:PORT in hexadecimal and the state 0A for listening.
bool listening(std::uint16_t port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        const auto colon = local.find(':');
        if (colon != std::string::npos && state == "0A" &&
            std::stoul(local.substr(colon + 1), nullptr, 16) == port)
            return true;
    }
    return false;
}

} // namespace

LiveServer startServer(const std::string& program, const std::filesystem::path& dir, int players) {
    LiveServer s;
    s.process = std::make_unique<ChildProcess>(program, std::vector<std::string>{}, dir);
    s.port = freePort();
    s.process->type(std::to_string(s.port));
    s.process->type(std::to_string(players));
    const auto until = std::chrono::steady_clock::now() + patience;
    while (!listening(s.port)) {
        if (s.process->wait(std::chrono::milliseconds(0)) ||
            std::chrono::steady_clock::now() > until)
            throw std::runtime_error("the server does not listen on port " +
                                     std::to_string(s.port) + ":\n" + s.process->output() +
                                     s.process->errors());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return s;
}

} // namespace kestrune::testing
