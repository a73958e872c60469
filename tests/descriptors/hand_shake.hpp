// The scripted server's side of a client's hand-shake, for the descriptor tests.
#pragma once

#include "support/process.hpp"
#include "support/wire.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace kestrune::testing {

// Answers the client's four requests in the order it asks them, as player `me` of `count`
// with seed 42 and the tiny map, and takes its "ok". Fails the test where the client says
// anything else.
inline void answerHandShake(const Fd& server, ChildProcess& client, const std::string& count,
                            const std::string& me, std::chrono::milliseconds patience) {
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
