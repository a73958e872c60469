// delay: sleeps at least its count, and refuses counts that are not positive.
#include "orvex/system/delay.hpp"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace orvex {
namespace {

// Measured on steady_clock, which never goes back; only a lower bound is checked, since a busy
// machine may oversleep by any amount.
TEST(Delay, SleepsAtLeastItsCount) {
    for (std::int64_t ms : {1, 16}) {
        const auto start = std::chrono::steady_clock::now();
        delay(ms);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ms)) << ms;
    }
}

TEST(Delay, RejectsCountsOfZeroOrLess) {
    // Zero, the first negative and the most negative count; each must raise std::invalid_argument
    // whose text ends with the count as std::to_string writes it.
    for (std::int64_t ms : {std::int64_t{0}, std::int64_t{-1}, INT64_MIN}) {
        try {
            delay(ms);
            ADD_FAILURE() << ms << ": no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(),
                      "delay needs a positive count of milliseconds, got " + std::to_string(ms));
        }
    }
}

} // namespace
} // namespace orvex
