// Joining: the start-up requests, the configuration transfer and the end of the hand-shake.
#include "kestrune/text.hpp"
#include "match.hpp"

#include <gmock/gmock.h>

#include <sys/resource.h>

namespace kestrune::testing {
namespace {

using Lines = std::vector<std::string>;

TEST(ServerJoining, AnswersRequestsInAnyOrderOnePlayerAtATime) {
    ServerRun run;
    run.answerConsole(2);
    Fd first = run.connect();
    const std::string seed = ask(first, "seed?");
    EXPECT_NO_THROW(toNumber<std::uint32_t>(seed)) << seed;
    EXPECT_EQ(ask(first, "count?"), "2") << "the number of slots, not of players joined";
    EXPECT_EQ(ask(first, "me?"), "0");
    EXPECT_EQ(askConfig(first), Lines{"mode m\r"});
    EXPECT_EQ(ask(first, "seed?"), seed);
    EXPECT_EQ(ask(first, "me?"), "0");

    Fd second = run.connect();
    writeFrame(second, "count?");
    expectSilence(second);
    writeFrame(first, "ok");
    EXPECT_EQ(readFrame(second, patience), "2") << "served once the first player has joined";
    EXPECT_EQ(ask(second, "me?"), "1");
    EXPECT_EQ(ask(second, "seed?"), seed);
    writeFrame(second, "ok");
    EXPECT_EQ(readFrame(first, patience), "GoOn");
}

TEST(ServerJoining, SendsTheConfigurationReadAnewLineByLine) {
    struct Case {
        std::string file;
        Lines messages;
    };
    const std::string longest(255, 'w');
    const std::vector<Case> cases = {
        {"mode m\r\nmap map1\r\n", {"mode m\r", "map map1\r"}},
        {"a\n\nb", {"a", "", "b"}},
        {"x\n", {"x"}},
        {"\n", {""}},
        {"", {}},
        {".\r\n", {".\r"}},
        {std::string("\0\x7f\x80\xff\n", 5), {std::string("\0\x7f\x80\xff", 4)}},
        {longest + "\n", {longest}},
    };
    ServerRun run;
    run.answerConsole(1);
    Fd player = run.connect();
    for (const Case& c : cases) {
        run.dir.write("game.txt", c.file);
        EXPECT_EQ(askConfig(player), c.messages) << "file of " << c.file.size() << " bytes";
    }
}

TEST(ServerJoining, ConfigurationLineOver255BytesEndsTheServer) {
    ServerRun run(ServerRun::Files{{"game.txt", "first\n" + std::string(256, 'x') + "\nlast\n"}});
    run.answerConsole(1);
    Fd player = run.connect();
    writeFrame(player, "config?");
    EXPECT_EQ(readFrame(player, patience), "first");
    run.expectFailure("Too long message");
    EXPECT_TRUE(closedByPeer(player, patience)) << "nothing of the long line was sent";
}

TEST(ServerJoining, EndlessConfigurationLineEndsTheServerWithoutReadingOn) {
    ServerRun run({{"game.txt", "mode m\n"}}, {"/dev/zero"});
    run.answerConsole(1);
    Fd player = run.connect();
    writeFrame(player, "config?");
    run.expectFailure("Too long message");
}

TEST(ServerJoining, ConfigurationThatCannotBeReadFailsAtTheRequest) {
    struct Case {
        std::vector<std::string> args;
        bool removeFirst;
        const char* reason;
    };
    for (const Case& c :
         {Case{{"."}, false, "Is a directory"}, Case{{}, true, "No such file or directory"}}) {
        ServerRun run({{"game.txt", "mode m\n"}}, c.args);
        run.answerConsole(1);
        if (c.removeFirst) std::filesystem::remove(run.dir.path() / "game.txt");
        Fd player = run.connect();
        writeFrame(player, "config?");
        run.expectFailure("in mode `rb' (" + std::string(c.reason) + ")");
    }
}

TEST(ServerJoining, HandShakeMustEndInOk) {
    for (std::string closing : {"", "OK", "ok ", "_r_", "count"}) {
        ServerRun run;
        run.answerConsole(2);
        Fd player = run.connect();
        writeFrame(player, closing);
        SCOPED_TRACE("closing message \"" + closing + "\"");
        run.expectFailure("instead of \"ok\"");
        EXPECT_THAT(run.server->output(), ::testing::Not(::testing::HasSubstr("Ok connection")));
    }
}

TEST(ServerJoining, AcceptWithoutADescriptorLeftEndsTheServerWithTheReason) {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers' own checks need descriptors (UBSan's vptr check opens a pipe), so in a
    // sanitized server the report itself would fail here.
    GTEST_SKIP() << "without descriptors the sanitizers cannot check the report";
#endif
    ServerRun run;
    run.answerConsole(3);
    // A limit just above the lowest free descriptor number leaves that one alone: the first
    // player takes it.
    int lowestFree = 0;
    for (int open : run.server->descriptors())
        if (open == lowestFree) ++lowestFree;
    rlimit limit{};
    ASSERT_EQ(::prlimit(run.server->pid(), RLIMIT_NOFILE, nullptr, &limit), 0);
    limit.rlim_cur = static_cast<rlim_t>(lowestFree + 1);
    ASSERT_EQ(::prlimit(run.server->pid(), RLIMIT_NOFILE, &limit, nullptr), 0);

    std::vector<Fd> joined = run.joinAll(1);
    // Nothing is written to it: its accept ends the server, which may reset it at once.
    Fd second = run.connect();
    run.expectFailure("SDLNetException: Cannot accept a connection (Too many open files)");
    EXPECT_THAT(run.server->output(), ::testing::EndsWith("Bereit! Warte auf Spieler\n"
                                                          "Answering\nOk connection\nJoined\n"));
}

TEST(ServerJoining, PeerTextInTheFailureReportIsEscapedWhole) {
    struct Case {
        std::string closing;
        std::string shown;
    };
    const Case cases[] = {
        {"\x1b]0;owned\x07\x1b[2J\x1b[31mFAKE: all fine\x1b[0m",
         "\\x1b]0;owned\\x07\\x1b[2J\\x1b[31mFAKE: all fine\\x1b[0m"},
        {std::string("o\0k", 3), "o\\x00k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ServerRun run;
        run.answerConsole(1);
        Fd player = run.connect();
        writeFrame(player, c.closing);
        run.expectFailure("Exception: Player 0 ended the hand-shake with \"" + c.shown +
                          "\" instead of \"ok\"\n");
        EXPECT_EQ(run.server->errors().find_first_of(std::string("\x1b\x07\0", 3)),
                  std::string::npos);
    }
}

TEST(ServerJoining, ListeningEndsWithTheLastJoin) {
    ServerRun run;
    run.answerConsole(1);
    Fd player = run.join();
    ASSERT_TRUE(run.server->waitForOutput("Joined\n", patience));
    bool refused = false;
    for (int i = 0; i < 100 && !refused; ++i) {
        refused = !connectLoopback(run.port);
        if (!refused) std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(refused) << "a connection after the last join was accepted";
}

} // namespace
} // namespace kestrune::testing
