// kestrune: the client program. Connects to a server, opens the window, loads the map and
// plays the match in lock step until the window is closed.
#include "kestrune/client/run.hpp"
#include "orvex/system/report.hpp"
#include "orvex/system/standard_descriptors.hpp"

int main() {
    return orvex::runMain([] {
        // Before anything opens a descriptor that could take a standard one's number.
        orvex::openClosedStandardDescriptors();
        static kestrune::client::PassHooks keyboard;
        kestrune::client::runClient(keyboard);
    });
}
