// The match configuration that the server hands every client: scoring mode, map, winning
// score and the weapon lists of the spots.
#pragma once

#include "kestrune/game/world.hpp"

#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrune::client {

// A configuration that the client cannot apply; it ends the client.
class ConfigException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Applies the PLIX text line by line: each line's first element is a key ("mode", "map",
// "winPoints", "goldList", "silverList") and its second the value; more elements are
// ignored, a later line wins. The map name goes to `globalMapName`; each list key prints its
// new length on `out`. A key that is none of the five is printed on `out` as "Unknown
// commmand: KEY", every byte of KEY outside printable ASCII escaped, one line is read from
// `in`, and ConfigException ends the client. A key without a value, an empty mode or a
// weapon name that is not built in raises ConfigException; a bad winPoints number
// ConvException; malformed PLIX the reader's failure.
void parseConfig(game::World& world, std::string_view text, std::string& globalMapName,
                 std::ostream& out, std::istream& in);

} // namespace kestrune::client
