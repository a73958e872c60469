// Fixed-point construction, truncation, comparison and addition; Vec.
#include "kestrune/game/fint.hpp"

#include <gtest/gtest.h>

namespace kestrune::game {
namespace {

TEST(Fint, ConstructionFromWholeNumbersAndFractions) {
    struct Case {
        Fint f;
        std::int32_t raw;
    };
    // Fint keeps 1024 raw units per whole unit, so 3 gives 3072. Fint(2, 10) is 2/10 of 1024 =
    // 204.8, kept as 204. Fint(0x200000) is 2^21 · 1024 = 2^31, which wraps to INT32_MIN.
    const Case cases[] = {
        {Fint(3), 3072},    {Fint(-5), -5120},           {Fint(0), 0}, {Fint(6), 6144},
        {Fint(2, 10), 204}, {Fint(-2, 10), -204},        // toward zero, not the floor -205
        {Fint(), 0},        {Fint(0x200000), INT32_MIN}, // the shift wraps
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.f.a, c.raw);
}

TEST(Fint, ConversionTruncatesTowardZero) {
    // Each raw value is paired with its whole part. 3071/1024 ≈ 2.999 gives 2, and -1025 gives -1
    // rather than -2.
    const std::pair<std::int32_t, int> cases[] = {
        {1023, 0},  {1024, 1},   {3071, 2},   {6130, 5},   {-1, 0},
        {-1023, 0}, {-1024, -1}, {-1025, -1}, {-5119, -4}, {INT32_MIN, -2097152},
    };
    for (auto [raw, whole] : cases) {
        EXPECT_EQ(Fint::raw(raw).toInt(), whole) << raw;
        EXPECT_EQ(static_cast<int>(Fint::raw(raw)), whole) << raw;
    }
}

TEST(Fint, ComparisonIsTheRawDifference) {
    // The result is the raw difference, not just its sign. An int argument counts as whole units,
    // so Fint(2).compare(1) is 2048 - 1024.
    EXPECT_EQ(Fint(1).compare(Fint(2)), -1024);
    EXPECT_EQ(Fint::raw(5).compare(0), 5);
    EXPECT_EQ(Fint::raw(5).compare(Fint(0)), 5);
    EXPECT_EQ(Fint(2).compare(1), 1024);
    // The difference wraps like the raw arithmetic.
    EXPECT_EQ(Fint::raw(INT32_MAX).compare(Fint::raw(-1)), INT32_MIN);
}

TEST(Fint, LargerPrefersTheFirstOnATie) {
    EXPECT_EQ(larger(Fint::raw(-1), Fint(0)).a, 0);
    EXPECT_EQ(larger(Fint::raw(7), Fint(0)).a, 7);
    EXPECT_EQ(larger(Fint(0), Fint::raw(-7)).a, 0);
}

TEST(Fint, AdditionWrapsAndYieldsItself) {
    Fint f = Fint::raw(-3072);
    // += yields the left operand itself, here -3072 + 204 = -2868.
    Fint& r = (f += Fint::raw(204));
    EXPECT_EQ(&r, &f);
    EXPECT_EQ(f.a, -2868);
    Fint big = Fint::raw(INT32_MAX);
    big += Fint::raw(1);
    EXPECT_EQ(big.a, INT32_MIN);
}

TEST(Vec, Constructors) {
    // Built from ints, each coordinate is scaled to raw units (7 gives 7168). Built from Fints,
    // the raw values are kept as they are.
    FVec v(7, 0);
    EXPECT_EQ(v.x.a, 7168);
    EXPECT_EQ(v.y.a, 0);
    FVec w(Fint::raw(3), Fint::raw(-4));
    EXPECT_EQ(w.x.a, 3);
    EXPECT_EQ(w.y.a, -4);
    IVec p(-40, 33);
    EXPECT_EQ(p.x, -40);
    EXPECT_EQ(p.y, 33);
    EXPECT_EQ(IVec(), IVec(0, 0));
    EXPECT_EQ(FVec(), FVec(0, 0));
}

} // namespace
} // namespace kestrune::game
