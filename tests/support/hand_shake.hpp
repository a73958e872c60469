// The client's hand-shake from the server's side: the requests in the order that the client
// sends them, each with the server's replies, and a scripted server that plays them.
#pragma once

#include "support/wire.hpp"

#include <chrono>
#include <string>
#include <vector>

namespace kestrune::testing {

struct HandShakeStep {
    std::string request;
    std::vector<std::string> replies;
};
using HandShake = std::vector<HandShakeStep>;

// The four requests answered as player `me` of `count` with `seed` and the configuration's
// parts `config`, to which it adds the end marker "."; by default the tiny map of
// support/tiny_map.hpp.
HandShake handShake(std::string count, std::string me, std::string seed = "42",
                    std::vector<std::string> config = {"map tiny\r"});

// Plays the server's side of `script` on `server`, each step once its request has come.
// Empty when all came as scripted; else what came instead, and where. Each message gets
// `patience`.
std::string playHandShake(const Fd& server, const HandShake& script,
                          std::chrono::milliseconds patience);

// playHandShake, then takes the client's closing "ok".
std::string answerHandShake(const Fd& server, const HandShake& script,
                            std::chrono::milliseconds patience);

} // namespace kestrune::testing
