// The lock-step relay: "GoOn", the relayed pairs, requests during the match and players who
// leave.
#include "match.hpp"
#include "support/margin.hpp"

#include <gmock/gmock.h>

#include <sys/socket.h>

namespace kestrune::testing {
namespace {

using Lines = std::vector<std::string>;

// A lone player has nobody to relay to, so each of its inputs just releases the next "GoOn".
TEST(ServerRelay, SinglePlayerGetsTheNextGoOnAfterItsInput) {
    ServerRun run;
    run.answerConsole(1);
    std::vector<Fd> players = run.startMatch(1);
    for (const char* input : {"j_s", "_l_", "c r"}) {
        writeFrame(players[0], input);
        EXPECT_EQ(readFrame(players[0], patience), "GoOn");
    }
    // After the third "GoOn" the server sends nothing until the player sends again.
    expectSilence(players[0]);
}

TEST(ServerRelay, RequestsDuringTheMatchAreAnsweredToTheSenderAlone) {
    ServerRun run;
    run.answerConsole(2);
    std::vector<Fd> players = run.startMatch(2);
    // The seed is kept only to show later that both players are given the same one.
    const std::string seed = ask(players[0], "seed?");
    EXPECT_EQ(ask(players[0], "count?"), "2");
    // The line of "mode m\r\n" comes back as "mode m\r", with the newline removed and the carriage
    // return kept.
    EXPECT_EQ(askConfig(players[0]), Lines{"mode m\r"});
    writeFrame(players[0], "_r_");
    // A relayed input is a pair of frames: the sender's index, then its input. Player 1 receives
    // it at once, before it has sent its own.
    expectFrames(players[1], {"0", "_r_"});
    writeFrame(players[1], "j__");
    // "GoOn" follows only once every player has sent an input for the tick, so player 0 gets it
    // after player 1's pair.
    expectFrames(players[0], {"1", "j__", "GoOn"});
    expectFrames(players[1], {"GoOn"});

    EXPECT_EQ(ask(players[1], "seed?"), seed);
    writeFrame(players[1], "__s");
    // An empty frame counts as an input and is relayed as one.
    writeFrame(players[0], "");
    expectFrames(players[0], {"1", "__s", "GoOn"});
    expectFrames(players[1], {"0", "", "GoOn"});
}

TEST(ServerRelay, EveryPlayerGetsEveryOtherInputOncePerTick) {
    constexpr int n = 11;
    ServerRun run;
    run.answerConsole(n);
    std::vector<Fd> players = run.startMatch(n);
    for (int tick = 0; tick < 2; ++tick) {
        auto input = [&](int i) {
            // Player 2 at tick 1 sends "c_1"; every input is distinct per player and tick, so a
            // repeated or stale relay would show.
            return std::string(1, static_cast<char>('a' + i)) + "_" + std::to_string(tick);
        };
        for (int i = 0; i < n; ++i)
            writeFrame(players[i], input(i));
        for (int i = 0; i < n; ++i) {
            Lines expected;
            for (int j = 0; j < n; ++j)
                if (j != i) expected.insert(expected.end(), {std::to_string(j), input(j)});
            expected.push_back("GoOn");
            SCOPED_TRACE("player " + std::to_string(i) + ", tick " + std::to_string(tick));
            expectFrames(players[i], expected);
        }
    }
}

TEST(ServerRelay, InputsReportedByOneWaitGoInIndexOrder) {
    ServerRun run;
    run.answerConsole(3);
    std::vector<Fd> players = run.startMatch(3);
    // Once the server has answered player 1's request it reads on from player 1 alone, so
    // players 2 and 0 send their inputs meanwhile and the next wait finds both, once they
    // have reached the server's system before it is let go.
    EXPECT_EQ(ask(players[1], "count?"), "3");
    writeFrame(players[2], "in2");
    writeFrame(players[0], "in0");
    ASSERT_TRUE(delivered(players[2], patience));
    ASSERT_TRUE(delivered(players[0], patience));
    writeFrame(players[1], "in1");

    // "in1" is relayed first while the server is still reading player 1. Then the two inputs found
    // by one wait go out as 0 before 2, although player 2 wrote first.
    expectFrames(players[0], {"1", "in1", "2", "in2", "GoOn"});
    expectFrames(players[1], {"0", "in0", "2", "in2", "GoOn"});
    expectFrames(players[2], {"1", "in1", "0", "in0", "GoOn"});
}

TEST(ServerRelay, ASecondInputInOneTickEndsTheServerBeforeItIsRelayed) {
    // The second run sends requests between the two inputs, to show that they do not reset the
    // rule of one input per tick.
    for (bool withRequests : {false, true}) {
        SCOPED_TRACE(withRequests ? "requests between the inputs" : "two inputs back to back");
        ServerRun run;
        run.answerConsole(3);
        std::vector<Fd> players = run.startMatch(3);
        writeFrame(players[0], "j__");
        if (withRequests) {
            EXPECT_EQ(ask(players[0], "count?"), "3");
            // The answer to "seed?" is never read; only the server's ending matters here.
            writeFrame(players[0], "seed?");
        }
        writeFrame(players[0], "_r_");
        run.expectFailure("Player 0 sent a second input in one tick");
        for (int other : {1, 2}) {
            SCOPED_TRACE("player " + std::to_string(other));
            // The first input still reaches the others before the server ends, but the second must
            // not.
            expectFrames(players[other], {"0", "j__"});
            // Not even one more byte may arrive within a second, so no part of "_r_" or any other
            // frame was relayed.
            EXPECT_FALSE(readExact(players[other], 1, 1s)) << "more was relayed";
        }
    }
}

TEST(ServerRelay, MeDuringTheMatchEndsTheServer) {
    ServerRun run;
    run.answerConsole(1);
    std::vector<Fd> players = run.startMatch(1);
    writeFrame(players[0], "me?");
    // "me?" belongs to joining (see joinAll); during the match the server ends with this report
    // instead of answering.
    run.expectFailure("Dunno plrIndex!");
}

// Once a player has said "ok", its leaving ends the server (before, see the joining tests).
TEST(ServerRelay, APlayerLeavingEndsTheServerAtOnce) {
    // countdown leaves before the first "GoOn"; match leaves after one relayed tick; matchByReset
    // does the same but aborts the connection.
    enum class When { countdown, match, matchByReset };
    for (When when : {When::countdown, When::match, When::matchByReset}) {
        SCOPED_TRACE("case " + std::to_string(static_cast<int>(when)));
        ServerRun run;
        run.answerConsole(2);
        Fd first = run.join();
        Fd leaving = run.join();
        if (when != When::countdown) {
            EXPECT_EQ(readFrame(first, patience), "GoOn");
            EXPECT_EQ(readFrame(leaving, patience), "GoOn");
            writeFrame(first, "___");
            expectFrames(leaving, {"0", "___"});
        }
        if (when == When::matchByReset) {
            // Lingering on with a zero timeout makes close() send a reset instead of an orderly
            // shutdown, so the server sees a reset rather than end of file.
            linger abort{1, 0};
            ::setsockopt(leaving.get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        leaving.reset();
        auto left = std::chrono::steady_clock::now();
        run.expectFailure("Connection closed");
        if (when != When::countdown) {
            // Once the match runs, the server must notice within two seconds as scaled by
            // withMargin; no time limit is checked during the countdown.
            EXPECT_LT(std::chrono::steady_clock::now() - left, withMargin(2s));
        }
    }
}

} // namespace
} // namespace kestrune::testing
