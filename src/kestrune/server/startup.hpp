// The server's start-up: command line and console settings.
#pragma once

#include <string>
#include <vector>

namespace kestrune::server {

// Takes the configuration file's name from the arguments (program name first), starts SDL
// and SDL2_net, asks for the port and the player count, and draws the seed.
void startUp(const std::vector<std::string>& args);

} // namespace kestrune::server
