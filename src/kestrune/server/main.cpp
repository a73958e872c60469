// The server program: start-up, joining, countdown, then the relay until it is stopped.
#include "kestrune/server/join.hpp"
#include "kestrune/server/relay.hpp"
#include "kestrune/server/startup.hpp"
#include "kestrune/server/state.hpp"
#include "orvex/system/report.hpp"
#include "orvex/system/standard_descriptors.hpp"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    return orvex::runMain([&] {
        // Before anything opens a descriptor that could take a standard one's number.
        orvex::openClosedStandardDescriptors();
        // Console lines are read by whoever runs the server, often through a pipe.
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        const std::vector<std::string> args(argv, argv + argc);
        // The relay never returns, so only a failure leaves here: whichever it is, the players'
        // connections are closed on the way out rather than left to the exit.
        struct Connections {
            ~Connections() { kestrune::server::closeConnections(); }
        } connections;
        kestrune::server::startUp(args);
        kestrune::server::acceptPlayers();
        kestrune::server::countdown();
        kestrune::server::relay();
    });
}
