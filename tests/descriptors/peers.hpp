// For the descriptor tests: the patience of their waits, the check of a program that must
// fail, and the scripted server's side of a client's hand-shake.
#pragma once

#include "support/process.hpp"
#include "support/wire.hpp"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <utility>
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

// Answers the client's four requests in the order it asks them, as player `me` of `count`
// with seed 42 and the tiny map, and takes its "ok". Fails the test where the client says
// anything else.
inline void answerHandShake(const Fd& server, ChildProcess& client, const std::string& count,
                            const std::string& me) {
    for (auto [request, replies] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"count?", {count}},
             {"me?", {me}},
             {"seed?", {"42"}},
             {"config?", {"map tiny\r", "."}}}) {
        ASSERT_EQ(frameOrNothing(server, patience), request) << client.errors();
        for (const std::string& r : replies)
            writeFrame(server, r);
    }
    ASSERT_EQ(frameOrNothing(server, patience), "ok") << client.errors();
}

} // namespace kestrune::testing
