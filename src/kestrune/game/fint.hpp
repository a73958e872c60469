// Fint, the fixed-point number of the simulation (10 fraction bits in a signed 32-bit raw
// value), and Vec, the pair type of positions, sizes, speeds and accelerations.
#pragma once

#include "kestrune/game/wrap.hpp"

#include <concepts>
#include <cstdint>

namespace kestrune::game {

struct Fint {
    std::int32_t a = 0;

    constexpr Fint() = default;
    // from · 1024, as a 10-bit left shift in 32 bits.
    constexpr explicit Fint(int from) : a(wshl(from, 10)) {}
    // (numerator · 1024) / denominator, truncated toward zero.
    constexpr Fint(int numerator, int denominator) : a(wdiv(wshl(numerator, 10), denominator)) {}

    static constexpr Fint raw(std::int32_t a) {
        Fint f;
        f.a = a;
        return f;
    }

    // Three-way comparison: the raw difference itself (wrapping), not reduced to -1, 0, 1.
    constexpr std::int32_t compare(Fint other) const { return wsub(a, other.a); }
    constexpr std::int32_t compare(int other) const { return wsub(a, wshl(other, 10)); }

    // Truncation toward zero: raw -1 gives 0, not -1.
    constexpr explicit operator int() const { return a / 1024; }
    constexpr int toInt() const { return a / 1024; }

    constexpr Fint& operator+=(Fint rhs) {
        a = wadd(a, rhs.a);
        return *this;
    }

    friend constexpr bool operator==(Fint, Fint) = default;
};

// The larger of p and q: q when p compares less, otherwise p (p on a tie).
constexpr Fint larger(Fint p, Fint q) {
    return p.compare(q) < 0 ? q : p;
}

template <class T>
struct Vec {
    T x{};
    T y{};

    constexpr Vec() = default;
    constexpr Vec(T ax, T ay) : x(ax), y(ay) {}
    // Whole pixels per tick.
    constexpr Vec(int ax, int ay) requires std::same_as<T, Fint> : x(Fint(ax)), y(Fint(ay)) {}

    friend constexpr bool operator==(const Vec&, const Vec&) = default;
};

using IVec = Vec<int>;
using FVec = Vec<Fint>;

} // namespace kestrune::game
