// The configuration file as the players receive it: its lines, each ending in a carriage
// return and fitting one message, within the bound on the whole text.
#pragma once

#include <string>
#include <vector>

namespace kestrune::server {

// Reads `configFileName` and splits it at line feeds, which are dropped. Every line ends in
// a carriage return, one being added where the file has none, so that files with LF, CR LF
// and mixed line ends configure the same match: the client joins the lines with nothing
// between them. Fails with "Config not found" when nothing is at its path, naming the file and
// the reason when it cannot be read (a directory, no permission, a loop of links),
// when a line with its carriage return is longer than a message carries (naming the line),
// and when the lines together pass maxConfigBytes, which every client would refuse; reading
// stops there. The server reads it once, at start-up: every player of a lock-step match must
// compute the same world, so a file edited while players join must not reach the later ones.
std::vector<std::string> configLines();

} // namespace kestrune::server
