// The scripted server's side of the client's hand-shake.
#include "support/hand_shake.hpp"

#include <utility>

namespace kestrune::testing {

HandShake handShake(std::string count, std::string me, std::string seed,
                    std::vector<std::string> config) {
    config.push_back(".");
    return {{"count?", {std::move(count)}},
            {"me?", {std::move(me)}},
            {"seed?", {std::move(seed)}},
            {"config?", std::move(config)}};
}

namespace {
// Empty when `request` comes next; else what came instead, after the requests `answered`.
std::string expect(const Fd& server, const std::string& request, const std::string& answered,
                   std::chrono::milliseconds patience) {
    const std::string got = frameOrNothing(server, patience);
    if (got == request) return std::string();
    return "\"" + got + "\" instead of \"" + request + "\"" +
           (answered.empty() ? "" : " after " + answered);
}

std::string requestsOf(const HandShake& script) {
    std::string all;
    for (const HandShakeStep& step : script)
        all += all.empty() ? step.request : ", " + step.request;
    return all;
}
} // namespace

std::string playHandShake(const Fd& server, const HandShake& script,
                          std::chrono::milliseconds patience) {
    std::string answered;
    for (const HandShakeStep& step : script) {
        if (std::string wrong = expect(server, step.request, answered, patience); !wrong.empty())
            return wrong;
        for (const std::string& reply : step.replies)
            writeFrame(server, reply);
        answered += answered.empty() ? step.request : ", " + step.request;
    }
    return std::string();
}

std::string answerHandShake(const Fd& server, const HandShake& script,
                            std::chrono::milliseconds patience) {
    if (std::string wrong = playHandShake(server, script, patience); !wrong.empty()) return wrong;
    return expect(server, "ok", requestsOf(script), patience);
}

} // namespace kestrune::testing
