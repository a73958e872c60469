// For the descriptor tests: the patience of their waits and the check of a program that must
// fail.
#pragma once

#include "support/process.hpp"
#include "support/wire.hpp"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kestrune::testing {

inline constexpr auto patience = 20s;

// Expects `child` to end with status 1 and one of `reports` on standard error.
inline void expectFailure(ChildProcess& child, const std::vector<std::string>& reports) {
    const auto end = child.wait(patience);
    ASSERT_TRUE(end) << "still running:\n" << child.output() << child.errors();
    EXPECT_TRUE(end->exited) << "ended by signal " << end->code << ":\n" << child.errors();
    EXPECT_EQ(end->code, 1);
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [&](const std::string& r) {
        return child.errors().find(r) != std::string::npos;
    })) << child.errors();
}

} // namespace kestrune::testing
