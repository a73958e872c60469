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

std::string answerHandShake(const Fd& server, const HandShake& script,
                            std::chrono::milliseconds patience) {
    std::string answered;
    const auto expect = [&](const std::string& request) {
        const std::string got = frameOrNothing(server, patience);
        if (got == request) return std::string();
        return "\"" + got + "\" instead of \"" + request + "\"" +
               (answered.empty() ? "" : " after " + answered);
    };
    for (const HandShakeStep& step : script) {
        if (std::string wrong = expect(step.request); !wrong.empty()) return wrong;
        for (const std::string& reply : step.replies)
            writeFrame(server, reply);
        answered += answered.empty() ? step.request : ", " + step.request;
    }
    return expect("ok");
}

} // namespace kestrune::testing
