// The generator's reference outputs and the uniform draw with its rejection rule.
#include "kestrune/game/draw.hpp"

#include "kestrune/game/world.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kestrune::game {
namespace {

// Hands out a fixed list of outputs and counts them.
struct Scripted {
    using result_type = std::uint32_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0xFFFFFFFFu; }
    std::vector<std::uint32_t> outputs;
    std::size_t taken = 0;
    result_type operator()() { return outputs.at(taken++); }
};

TEST(Rnd, StartsWithTheReferenceOutputsOfSeed5489) {
    World w;
    const std::uint32_t expected[] = {3499211612u, 581869302u, 3890346734u, 3586334585u,
                                      545404204u};
    for (std::uint32_t e : expected)
        EXPECT_EQ(w.rnd(), e);
}

TEST(UniformDraw, FromTheInitialGenerator) {
    struct Case {
        std::uint32_t n;
        std::vector<std::uint32_t> draws;
    };
    const Case cases[] = {
        {3, {2, 0, 2, 2, 1}},
        {2, {0, 0, 0, 1, 0}},
        {6, {2}},
        {1, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        World w;
        std::vector<std::uint32_t> got;
        for (std::size_t i = 0; i < c.draws.size(); ++i)
            got.push_back(uniformDraw(w.rnd, c.n));
        EXPECT_EQ(got, c.draws) << "n = " << c.n;
        // None of these first outputs is discarded: one output per draw.
        std::mt19937 reference;
        reference.discard(c.draws.size());
        EXPECT_EQ(w.rnd, reference) << "n = " << c.n;
    }
}

TEST(UniformDraw, DiscardsExactlyTheIncompleteTopBucket) {
    struct Case {
        std::uint32_t n;
        std::vector<std::uint32_t> outputs;
        std::uint32_t result;
        std::size_t taken;
    };
    const Case cases[] = {
        {3, {4294967295u, 7}, 1, 2}, // 2^32 mod 3 = 1: only the largest output goes
        {3, {4294967294u}, 2, 1},
        {2, {4294967295u}, 1, 1}, // powers of two never discard
        {4, {4294967295u}, 3, 1},
        {1, {4294967295u}, 0, 1},
        // n = 2^31 + 1: the top 2^31 - 1 outputs are discarded.
        {2147483649u, {4294967295u, 2147483649u, 2147483648u}, 2147483648u, 3},
        {2147483649u, {2147483647u}, 2147483647u, 1},
    };
    for (const auto& c : cases) {
        Scripted gen{c.outputs};
        EXPECT_EQ(uniformDraw(gen, c.n), c.result) << "n = " << c.n;
        EXPECT_EQ(gen.taken, c.taken) << "n = " << c.n;
    }
}

TEST(UniformDraw, AnEmptyIntervalFailsWithoutAdvancing) {
    World w;
    try {
        uniformDraw(w.rnd, 0);
        FAIL() << "no failure";
    } catch (const DrawException& e) {
        EXPECT_NE(std::string(e.what()).find("[0, 0)"), std::string::npos) << e.what();
    }
    EXPECT_EQ(w.rnd, std::mt19937());
}

} // namespace
} // namespace kestrune::game
