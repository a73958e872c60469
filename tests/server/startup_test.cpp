// The server's command line, console dialogue and start-up lines.
#include "kestrune/limits.hpp"
#include "match.hpp"

#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/select.h>
#include <thread>
#include <unistd.h>

namespace kestrune::testing {
namespace {

using ::testing::HasSubstr;

TEST(ServerStartUp, PrintsItsLinesInOrderAndCountsDown) {
    ServerRun run;
    run.answerConsole(2);
    std::vector<Fd> players = run.joinAll(2);
    // The text runs through the second player's "Joined", so both joins are done, and the
    // countdown is timed from here.
    ASSERT_TRUE(run.server->waitForOutput("Joined\nAnswering\nOk connection\nJoined\n", patience));
    auto joined = std::chrono::steady_clock::now();

    ASSERT_TRUE(run.server->waitForOutput("3...\n", patience));
    ASSERT_TRUE(run.server->waitForOutput("2...\n", patience));
    auto two = std::chrono::steady_clock::now();
    ASSERT_TRUE(run.server->waitForOutput("Start!!!\n", patience));
    EXPECT_EQ(readFrame(players[0], patience), "GoOn");
    auto goOn = std::chrono::steady_clock::now();
    // The countdown lines are about a second apart. At least 2.8 s from the joins to "GoOn" and
    // 1.8 s from "2..." leave 200 ms for timer slack, and the 6 s bound only catches a countdown
    // that hangs.
    EXPECT_GE(goOn - joined, 2800ms) << "three seconds of countdown";
    EXPECT_LT(goOn - joined, 6s);
    EXPECT_GE(goOn - two, 1800ms);

    // The two prompts share one line because the answers are typed on the console, and each player
    // adds its own "Answering", "Ok connection" and "Joined" lines.
    EXPECT_EQ(run.server->output(), "init(29233)\nInitialized\n"
                                    "Port? Spielerzahl? Bereit! Warte auf Spieler\n"
                                    "Answering\nOk connection\nJoined\n"
                                    "Answering\nOk connection\nJoined\n"
                                    "3...\n2...\n1...\nStart!!!\n");
    // The relay runs silently.
    EXPECT_EQ(readFrame(players[1], patience), "GoOn");
    writeFrame(players[0], "___");
    writeFrame(players[1], "___");
    expectFrames(players[0], {"1", "___", "GoOn"});
    // Once the relay has started, a full tick adds nothing to the output.
    EXPECT_THAT(run.server->output(), ::testing::EndsWith("Start!!!\n"));
}

TEST(ServerStartUp, ConfigurationFileComesFromTheCommandLine) {
    // Both files exist, so getting "chosen" shows that the argument replaces the default game.txt;
    // a line ending in a bare "\n" also comes back ending in "\r".
    ServerRun run({{"game.txt", "default\n"}, {"other.txt", "chosen\n"}}, {"other.txt"});
    run.answerConsole(1);
    Fd player = run.connect();
    EXPECT_EQ(askConfig(player), std::vector<std::string>{"chosen\r"});
}

TEST(ServerStartUp, CommandLineErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // A repeated argument still counts as too many, and both failures come before the first prompt
    // is printed.
    for (const Case& c : {Case{{"game.txt", "game.txt"}, "Too many arguments"},
                          Case{{"missing.txt"}, "Config not found"}}) {
        ServerRun run({{"game.txt", "mode m\n"}}, c.args);
        run.expectFailure(c.message);
        EXPECT_EQ(run.server->output(), "") << "nothing printed before the failure";
    }
    // With no argument and no game.txt in the folder, the default file is missing as well.
    ServerRun noDefault(ServerRun::Files{});
    noDefault.expectFailure("Config not found");
}

// "Config not found" says that nothing is at the path; a file that is there but cannot be
// reached is named, with the system's reason.
TEST(ServerStartUp, ConfigNotFoundOnlyWhereNothingIsAtThePath) {
    namespace fs = std::filesystem;
    enum class Setup { none, dangling, loop, closedFolder };
    struct Case {
        const char* name;
        const char* file; // the argument
        Setup setup;
        const char* message;
    };
    // A dangling link and a path through a regular file are treated like a missing file; only the
    // loop and the closed folder reach an open attempt, whose system error is reported.
    const Case cases[] = {
        {"no such file", "missing.txt", Setup::none, "Exception: Config not found\n"},
        {"a path through a file", "game.txt/x", Setup::none, "Exception: Config not found\n"},
        {"a link to nothing", "dangling", Setup::dangling, "Exception: Config not found\n"},
        {"a loop of links", "loop", Setup::loop,
         "Unreadable: Cannot open file `loop' in mode `rb' (Too many levels of symbolic links)\n"},
        {"in a folder it may not enter", "closed/game.txt", Setup::closedFolder,
         "Unreadable: Cannot open file `closed/game.txt' in mode `rb' (Permission denied)\n"},
    };
    std::string skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerRun run({{"game.txt", "mode m\n"}}, {c.file}, false);
        const fs::path dir = run.dir.path();
        if (c.setup == Setup::dangling) fs::create_symlink("nowhere", dir / "dangling");
        if (c.setup == Setup::loop) fs::create_symlink("loop", dir / "loop");
        if (c.setup == Setup::closedFolder) {
            fs::create_directory(dir / "closed");
            run.dir.write("closed/game.txt", "mode m\n");
            // Permission bits do not keep root out of a folder, so as root the server has to run
            // as another user.
            if (::geteuid() == 0) {
                // Root enters any folder: the server runs as nobody, for whom it is closed.
                if (!fs::exists("/usr/bin/setpriv")) {
                    skipped = "as root without setpriv(1) the server cannot run as a user that "
                              "may not enter a folder";
                    // Only this case is skipped; the others still run, and the skip is reported
                    // after the loop.
                    continue;
                }
                // The folder is left open to its owner alone, and the run folder gains search
                // permission for others so that user 65534 can reach its working directory but not
                // enter "closed".
                fs::permissions(dir / "closed", fs::perms::owner_all);
                fs::permissions(dir, fs::perms::others_exec, fs::perm_options::add);
                run.launcher = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                "--clear-groups"};
            } else {
                fs::permissions(dir / "closed", fs::perms::none);
            }
        }
        run.start();
        run.expectFailure(c.message);
        EXPECT_EQ(run.server->output(), "") << "nothing printed before the failure";
        // So that the test's own user can remove the folder and its file.
        if (c.setup == Setup::closedFolder) fs::permissions(dir / "closed", fs::perms::owner_all);
    }
    // Skipping only after the loop lets every other case run and report first.
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

TEST(ServerStartUp, MalformedConsoleAnswersEndTheServer) {
    struct Case {
        const char* port;
        const char* players;
        const char* message;
    };
    for (const Case& c : {
             // The port is answered first, then the count. The port rejects any sign, and 65536
             // overflows before the range check, while "00000" parses to 0. An empty port keeps
             // the default, so the empty-empty case fails on the count, which accepts a minus and
             // then needs at least 1; 2147483648 overflows it.
             Case{"65536", "1", "Overflow in integral conversion"},
             Case{"-1", "1", "Unexpected '-'"},
             Case{"+5", "1", "Unexpected '+'"},
             Case{"12ab", "1", "Unexpected 'a'"},
             Case{"0", "1", "The port must be from 1 to 65535"},
             Case{"00000", "1", "The port must be from 1 to 65535"},
             Case{"", "", "Unexpected end of input"},
             Case{"", "1.5", "Unexpected '.'"},
             Case{"", "2147483648", "Overflow in integral conversion"},
             Case{"", "0", "at least 1"},
             Case{"", "-3", "at least 1"},
         }) {
        ServerRun run;
        // Both answers are typed without waiting for the prompts; the server reads them when it
        // asks.
        run.server->type(c.port);
        run.server->type(c.players);
        SCOPED_TRACE(std::string("port \"") + c.port + "\", players \"" + c.players + "\"");
        run.expectFailure(c.message);
        // "Bereit!" is printed only after both answers have been accepted, so it must be absent.
        EXPECT_THAT(run.server->output(), ::testing::Not(HasSubstr("Bereit!")));
    }
}

TEST(ServerStartUp, PlayerCountUpToTheLimitOnly) {
    struct Case {
        std::int64_t players;
        bool accepted;
    };
    std::string skipped;
    // maxPlayers is accepted and one more is refused; the two large counts still fit an int, so
    // the limit refuses them, not an overflow.
    for (const Case& c : {Case{maxPlayers, true}, Case{maxPlayers + 1, false},
                          Case{100'000'000, false}, Case{2147483647, false}}) {
        SCOPED_TRACE(std::to_string(c.players) + " players");
        ServerRun run;
        if (c.accepted) {
            // The server caps its descriptors at select()'s 1024 and refuses a count that a
            // lower hard limit cannot hold.
            rlimit limit{};
            // A hard limit below FD_SETSIZE would make the server refuse even maxPlayers, so that
            // case is skipped.
            if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_max < FD_SETSIZE) {
                skipped = "the hard descriptor limit of " + std::to_string(limit.rlim_max) +
                          " cannot hold " + std::to_string(c.players) + " players";
                continue;
            }
            run.answerConsole(std::to_string(c.players));
            Fd first = run.connect();
            // One connection is enough: "count?" already answers with the configured count before
            // everyone has joined.
            EXPECT_EQ(ask(first, "count?"), std::to_string(c.players));
            continue;
        }
        // A blank port keeps the default, and the server ends on the count before it binds.
        run.server->type("");
        run.server->type(std::to_string(c.players));
        run.expectFailure("The player count must be at most " + std::to_string(maxPlayers));
        EXPECT_THAT(run.server->output(), ::testing::Not(HasSubstr("Bereit!")));
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

TEST(ServerStartUp, ClosedConsoleIsAnEmptyAnswer) {
    ServerRun run;
    // Closing the console before any answer reads as an empty answer at the first prompt, which
    // the printed prompts show was reached.
    run.server->closeInput();
    run.expectFailure("Unexpected end of input");
    EXPECT_THAT(run.server->output(), HasSubstr("Port? Spielerzahl? "));
}

// A console left non-blocking has no answer yet when the prompt asks, which is not its end.
TEST(ServerStartUp, NonBlockingConsoleIsWaitedFor) {
    ServerRun run(ServerRun::Files{{"game.txt", "mode m\r\n"}}, {}, false);
    // This must be set before start(), since it shapes what the child inherits.
    run.inheritance.nonBlockingInput = true;
    run.start();
    ASSERT_TRUE(run.server->waitForOutput("Port? ", patience));
    // For a whole second the non-blocking console has nothing to read; the server must keep
    // running and still stand at its first prompt.
    std::this_thread::sleep_for(1s);
    // wait(0ms) only looks and returns at once, so a server that is still running yields an empty
    // result.
    ASSERT_FALSE(run.server->wait(0ms)) << "the server ended:\n"
                                        << run.server->output() << run.server->errors();
    EXPECT_THAT(run.server->output(), ::testing::EndsWith("Port? ")) << "still at the first prompt";

    run.answerConsole(1);
    Fd player = run.connect();
    EXPECT_EQ(ask(player, "count?"), "1");
}

TEST(ServerStartUp, PlayerCountMayHaveASignAndBlanks) {
    ServerRun run;
    // The count accepts a leading "+" and blanks and tabs around it.
    run.answerConsole(" +2 \t");
    Fd first = run.connect();
    EXPECT_EQ(ask(first, "count?"), "2");
}

TEST(ServerStartUp, BlankPortAnswerKeepsTheDefaultPort) {
    ServerRun run;
    // A blank port answer keeps the default port 11112.
    run.server->type("   ");
    run.server->type("1");
    ASSERT_TRUE(run.server->waitForOutput("Bereit! Warte auf Spieler\n", patience));
    // Only this server's own socket will do: another program, this test in another run among
    // them, may hold the port, and a look beforehand cannot keep it from taking it meanwhile.
    if (!run.server->waitUntilListening(11112, patience)) {
        // The server reports a failed bind with "Couldn't bind"; that means some other program
        // holds the port, so the test is skipped rather than failed.
        if (run.server->errors().find("Couldn't bind") != std::string::npos)
            GTEST_SKIP() << "something else listens on 11112";
        FAIL() << "the server does not listen on 11112: " << run.server->errors();
    }
    Fd player = connectWhenListening(11112, patience);
    EXPECT_EQ(ask(player, "count?"), "1");
}

TEST(ServerStartUp, WaitingForPlayersIsIdleAndCanBeStopped) {
    ServerRun run;
    run.answerConsole(2);
    auto before = run.server->cpuTime();
    const long wakeUpsBefore = run.server->mainThreadWakeUps();
    std::this_thread::sleep_for(1s);
    // Less than 150 ms of CPU over one idle second shows that the wait for players is not a busy
    // loop.
    EXPECT_LT(run.server->cpuTime() - before, 150ms) << "the accept poll must not spin";
    // It sleeps until a player connects: no pause of its own ends in a wake-up.
    EXPECT_LT(run.server->mainThreadWakeUps() - wakeUpsBefore, 5);

    ::kill(run.server->pid(), SIGTERM);
    auto end = run.server->wait(patience);
    ASSERT_TRUE(end) << "SIGTERM did not stop the server";
    EXPECT_FALSE(end->exited);
    // A server stopped by a signal has `exited` false, and `code` then holds the signal number.
    EXPECT_EQ(end->code, SIGTERM);
}

TEST(ServerStartUp, PortInUseFailsWithTheLibraryText) {
    std::uint16_t port = 0;
    // listenLoopback stores the port it got in `port`, and `taken` keeps that socket listening for
    // the whole test, so the server's bind fails.
    Fd taken = listenLoopback(port);
    ServerRun run;
    run.server->type(std::to_string(port));
    run.server->type("1");
    // Only the prefix is checked, because the rest of the text comes from the networking library.
    run.expectFailure("SDLNetException: ");
}

} // namespace
} // namespace kestrune::testing
