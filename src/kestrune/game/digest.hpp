// A 64-bit digest of the whole simulated state, equal on every client holding the same state.
#pragma once

#include <cstdint>

namespace kestrune::game {

struct World;

// FNV-1a over every field of the world in a fixed order, integers as little-endian bytes.
// Weapons count by their place in the built-in table and spots by their list, never by
// address; the generator by its next outputs, taken from a copy.
std::uint64_t digest(const World& world);

} // namespace kestrune::game
