// kestrune: the client program. Connects to a server, opens the window, loads the map and
// plays the match in lock step until the window is closed.
#include "kestrune/client/run.hpp"
#include "orvex/system/report.hpp"

int main() {
    return orvex::runMain([] {
        static kestrune::client::PassHooks keyboard;
        kestrune::client::runClient(keyboard);
    });
}
