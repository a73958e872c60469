// Starting the server and waiting until its own socket listens.
#include "support/live_server.hpp"

#include "support/wire.hpp"

#include <stdexcept>
#include <string>

namespace kestrune::testing {

std::uint16_t answerServerConsole(std::unique_ptr<ChildProcess>& server, const ServerStart& start,
                                  const std::string& players, std::chrono::milliseconds patience) {
    // Attempts 0 to 3, so at most four servers are started; each attempt takes a fresh free port,
    // and a retry happens only when the server did not listen and its errors hold "Couldn't bind".
    for (int attempt = 0;; ++attempt) {
        const std::uint16_t port = freePort();
        server->type(std::to_string(port));
        // The port answers the first prompt and `players` the second, in that order.
        server->type(players);
        if (!server->waitForOutput("Bereit! Warte auf Spieler\n", patience))
            throw std::runtime_error("the server does not get ready:\n" + server->output() +
                                     server->errors());
        // The readiness line comes before the socket is open, so only this check proves the port
        // is bound.
        if (server->waitUntilListening(port, patience)) return port;
        if (attempt == 3 || server->errors().find("Couldn't bind") == std::string::npos)
            throw std::runtime_error("the server does not listen on port " + std::to_string(port) +
                                     ":\n" + server->output() + server->errors());
        // The caller's pointer is replaced through the reference, so the old process is destroyed
        // here (its destructor kills it if it still runs) and the caller's pointer now leads to
        // the new one.
        server =
            std::make_unique<ChildProcess>(start.program, start.args, start.dir, start.inheritance);
    }
}

LiveServer startServer(const std::string& program, const std::filesystem::path& dir, int players) {
    const ServerStart start{program, {}, dir};
    LiveServer s;
    s.process = std::make_unique<ChildProcess>(start.program, start.args, start.dir);
    // Each wait inside gets 20 s: the readiness line and, separately, the listening socket.
    s.port =
        answerServerConsole(s.process, start, std::to_string(players), std::chrono::seconds(20));
    return s;
}

} // namespace kestrune::testing
