// The configuration file as the players receive it: its lines, each ending in a carriage
// return and fitting one message, within the bound on the whole text.
#pragma once

#include <string>
#include <vector>

namespace kestrune::server {

// Reads `configFileName` anew and splits it at line feeds, which are dropped. Every line
// ends in a carriage return, one being added where the file has none, so that files with
// LF, CR LF and mixed line ends configure the same match: the client joins the lines with
// nothing between them. Fails when the file cannot be read, when a line with its carriage
// return is longer than a message carries (naming the line), and when the lines together
// pass maxConfigBytes, which every client would refuse; reading stops there.
std::vector<std::string> configLines();

// Fails when the file can be read and a line or the whole text passes its bound. A file
// that cannot be read fails only at the first "config?", where a player asks for it.
void checkConfigLimits();

} // namespace kestrune::server
