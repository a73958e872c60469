// 32-bit two's-complement arithmetic that wraps instead of overflowing: computed in unsigned
// 32-bit and converted back, so every client gets the same bits.
#pragma once

#include <cstdint>

namespace kestrune::game {

constexpr std::int32_t wadd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t wsub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

constexpr std::int32_t wmul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

constexpr std::int32_t wshl(std::int32_t a, unsigned bits) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << bits);
}

// Signed division truncating toward zero; the one overflowing case, INT32_MIN / -1, wraps.
constexpr std::int32_t wdiv(std::int32_t a, std::int32_t b) {
    if (b == -1) return wsub(0, a);
    return a / b;
}

} // namespace kestrune::game
