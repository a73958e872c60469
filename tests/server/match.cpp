// Server runs and bot players for the black-box tests.
#include "match.hpp"

#include "support/live_server.hpp"

#include <gmock/gmock.h>

namespace kestrune::testing {

// The files are written before the server starts because it reads its configuration file at
// start-up; with `startNow` false the caller can still set `launcher` or `inheritance` and then
// call start() itself.
ServerRun::ServerRun(const Files& files, const std::vector<std::string>& args, bool startNow)
    : args(args) {
    for (const auto& [name, content] : files)
        dir.write(name, content);
    if (startNow) start();
}

namespace {
// Without a launcher the server program runs directly; with one, the launcher's first element
// becomes the program and the server's command line follows the launcher's other arguments, so
// launcher {L, a, b} with args {x} gives program L with arguments {a, b, SERVER_PROGRAM, x}.
ServerStart serverStart(const ServerRun& run) {
    if (run.launcher.empty()) return {SERVER_PROGRAM, run.args, run.dir.path(), run.inheritance};
    std::vector<std::string> args(run.launcher.begin() + 1, run.launcher.end());
    args.push_back(SERVER_PROGRAM);
    args.insert(args.end(), run.args.begin(), run.args.end());
    return {run.launcher.front(), args, run.dir.path(), run.inheritance};
}
} // namespace

void ServerRun::start() {
    const ServerStart how = serverStart(*this);
    server = std::make_unique<ChildProcess>(how.program, how.args, how.dir, how.inheritance);
}

void ServerRun::answerConsole(const std::string& players) {
    try {
        // The start description is handed over so that a replacement server starts exactly as this
        // one did; an exception becomes a failure of the running test, and `port` then keeps its
        // old value because the assignment never happens.
        port = answerServerConsole(server, serverStart(*this), players, patience);
    } catch (const std::exception& e) {
        // FAIL() returns from this function only, so the calling test goes on and its later steps
        // fail on their own.
        FAIL() << e.what();
    }
}

Fd ServerRun::join() const {
    Fd player = connect();
    // Unlike joinAll this does not ask "me?" first, so it does not wait until the server has
    // accepted the player.
    writeFrame(player, "ok");
    return player;
}

std::vector<Fd> ServerRun::joinAll(int players) {
    std::vector<Fd> joined;
    for (int i = 0; i < players; ++i) {
        joined.push_back(connect());
        // "me?" makes sure this player has been accepted before the next one connects.
        EXPECT_EQ(ask(joined.back(), "me?"), std::to_string(i));
        // The hand-shake is closed only after the index has been checked.
        writeFrame(joined.back(), "ok");
    }
    return joined;
}

std::vector<Fd> ServerRun::startMatch(int players) {
    std::vector<Fd> joined = joinAll(players);
    for (const Fd& player : joined)
        EXPECT_EQ(readFrame(player, patience), "GoOn");
    return joined;
}

void ServerRun::expectFailure(std::string_view message) {
    // An empty result means the server was still running when `patience` ran out.
    auto end = server->wait(patience);
    ASSERT_TRUE(end) << "the server still runs";
    EXPECT_TRUE(end->exited) << "ended by signal " << end->code;
    EXPECT_EQ(end->code, 1);
    EXPECT_THAT(server->errors(), ::testing::HasSubstr(std::string(message)));
    // The sanitizer checks run even when the expected message is present, so a leak reported at
    // exit still fails the test.
    EXPECT_THAT(server->errors(), ::testing::Not(::testing::HasSubstr("Sanitizer")));
    EXPECT_THAT(server->errors(), ::testing::Not(::testing::HasSubstr("runtime error")));
}

std::string ask(const Fd& player, std::string_view request) {
    writeFrame(player, request);
    // Exactly one answer frame is assumed; any frame already pending would be returned instead.
    return readFrame(player, patience);
}

std::vector<std::string> askConfig(const Fd& player) {
    writeFrame(player, "config?");
    std::vector<std::string> lines;
    // The "." terminator is consumed but not returned, so a configuration with no lines gives an
    // empty vector.
    for (std::string line; (line = readFrame(player, patience)) != ".";)
        lines.push_back(line);
    return lines;
}

void expectFrames(const Fd& player, const std::vector<std::string>& expected) {
    std::vector<std::string> got;
    for (std::size_t i = 0; i < expected.size(); ++i)
        got.push_back(readFrame(player, patience));
    // Comparing the whole sequence at once makes a failure show every frame received, not only the
    // first one that differs.
    EXPECT_EQ(got, expected);
}

void expectSilence(const Fd& player) {
    // The streamed readFrame() runs only when the expectation fails, so on success nothing is
    // consumed.
    EXPECT_FALSE(readable(player, 200ms)) << "unexpected data: " << readFrame(player);
}

} // namespace kestrune::testing
