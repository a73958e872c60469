// The client's smallest playable map, for tests that run the real client: 4 x 4 pictures and
// one floor. A configuration line "map tiny" names it.
#pragma once

#include <filesystem>

namespace kestrune::testing {

// Writes the map's pictures and records, and the shared pictures, into the client's working
// folder `dir`. Throws when a picture cannot be made or saved.
void writeTinyMap(const std::filesystem::path& dir);

} // namespace kestrune::testing
