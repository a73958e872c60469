// The scripted server's side of the client's hand-shake.
#include "support/hand_shake.hpp"

#include <cstddef>
#include <utility>

namespace kestrune::testing {

// Builds the four steps in the order the client asks: "count?", "me?", "seed?" and "config?", each
// answered by its replies in order.
HandShake handShake(std::string count, std::string me, std::string seed,
                    std::vector<std::string> config) {
    // The end marker goes after the caller's parts, so the default config gives the replies "map
    // tiny\r" then "."; `config` is taken by value, so the caller's own vector keeps no marker.
    config.push_back(".");
    return {{"count?", {std::move(count)}},
            {"me?", {std::move(me)}},
            {"seed?", {std::move(seed)}},
            {"config?", std::move(config)}};
}

namespace {
// Empty when `request` comes next; else what came instead, after the first `answered` steps
// of `script`.
std::string expect(const Fd& server, const std::string& request, const HandShake& script,
                   std::size_t answered, std::chrono::milliseconds patience) {
    const std::string got = frameOrNothing(server, patience);
    if (got == request) return std::string();
    // Worked example: a wrong frame "x" where "seed?" was due, with two steps answered, gives
    // "\"x\" instead of \"seed?\" after count?, me?".
    std::string wrong = "\"" + got + "\" instead of \"" + request + "\"";
    for (std::size_t i = 0; i < answered; ++i)
        wrong += (i == 0 ? " after " : ", ") + script[i].request;
    return wrong;
}
} // namespace

std::string playHandShake(const Fd& server, const HandShake& script,
                          std::chrono::milliseconds patience) {
    for (std::size_t i = 0; i < script.size(); ++i) {
        // A step's replies are written only after its request has matched; on a mismatch nothing
        // more is written and the message names the steps already answered.
        if (std::string wrong = expect(server, script[i].request, script, i, patience);
            !wrong.empty())
            return wrong;
        for (const std::string& reply : script[i].replies)
            writeFrame(server, reply);
    }
    return std::string();
}

std::string answerHandShake(const Fd& server, const HandShake& script,
                            std::chrono::milliseconds patience) {
    if (std::string wrong = playHandShake(server, script, patience); !wrong.empty()) return wrong;
    // Passing `script.size()` as `answered` makes a missing "ok" report every scripted request as
    // done.
    return expect(server, "ok", script, script.size(), patience);
}

} // namespace kestrune::testing
