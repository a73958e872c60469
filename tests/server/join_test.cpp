// Joining: the start-up requests, the configuration transfer and the end of the hand-shake.
#include "kestrune/limits.hpp"
#include "kestrune/text.hpp"
#include "match.hpp"

#include <gmock/gmock.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

namespace kestrune::testing {
namespace {

using Lines = std::vector<std::string>;

// With answerConsole(2) the match has two slots. A player's requests are answered in any order,
// and repeats get the same answers, until it sends "ok". A second connection's requests wait until
// then, and once the last slot joins, the first player gets "GoOn".
TEST(ServerJoining, AnswersRequestsInAnyOrderOnePlayerAtATime) {
    ServerRun run;
    run.answerConsole(2);
    Fd first = run.connect();
    const std::string seed = ask(first, "seed?");
    // The seed must read as an unsigned 32-bit number.
    EXPECT_NO_THROW(toNumber<std::uint32_t>(seed)) << seed;
    EXPECT_EQ(ask(first, "count?"), "2") << "the number of slots, not of players joined";
    EXPECT_EQ(ask(first, "me?"), "0");
    EXPECT_EQ(askConfig(first), Lines{"mode m\r"});
    EXPECT_EQ(ask(first, "seed?"), seed);
    EXPECT_EQ(ask(first, "me?"), "0");

    Fd second = run.connect();
    writeFrame(second, "count?");
    // Its request goes unanswered while player 0 is still joining.
    expectSilence(second);
    writeFrame(first, "ok");
    EXPECT_EQ(readFrame(second, patience), "2") << "served once the first player has joined";
    EXPECT_EQ(ask(second, "me?"), "1");
    EXPECT_EQ(ask(second, "seed?"), seed);
    writeFrame(second, "ok");
    EXPECT_EQ(readFrame(first, patience), "GoOn");
}

// What a first player receives at "config?" from a server started with each file. The
// servers start side by side: each reads its file once, as it starts.
std::vector<Lines> configurationsOf(const std::vector<std::string>& files) {
    // All servers are started before any is asked, so they start side by side; the vector keeps
    // each one alive until the function returns.
    std::vector<std::unique_ptr<ServerRun>> runs;
    for (const std::string& file : files)
        runs.push_back(std::make_unique<ServerRun>(ServerRun::Files{{"game.txt", file}}));
    std::vector<Lines> got;
    for (const auto& run : runs) {
        // One slot, so the player asked is the only one.
        run->answerConsole(1);
        got.push_back(askConfig(run->connect()));
    }
    return got;
}

// Each line becomes one message with "\r" in place of its "\n" or "\r\n". A last line with no
// break is still sent, and a final break adds no empty message. A "\r" not followed by "\n" is
// data: "\r\n\r\r\n" gives "\r", then "\r" followed by "\r". NUL and bytes above 127 pass
// unchanged.
TEST(ServerJoining, SendsTheConfigurationLineByLine) {
    struct Case {
        std::string file;
        Lines messages;
    };
    // The longest line a frame carries, with the carriage return that it is sent with.
    const std::string longest(254, 'w');
    const std::vector<Case> cases = {
        {"mode m\r\nmap map1\r\n", {"mode m\r", "map map1\r"}},
        {"a\n\nb", {"a\r", "\r", "b\r"}},
        {"x\n", {"x\r"}},
        {"\n", {"\r"}},
        {"\r\n\r\r\n", {"\r", "\r\r"}},
        {"", {}},
        {".\r\n", {".\r"}},
        {".\n", {".\r"}},
        {std::string("\0\x7f\x80\xff\n", 5), {std::string("\0\x7f\x80\xff\r", 5)}},
        {longest + "\n", {longest + "\r"}},
        {longest + "\r\n", {longest + "\r"}},
    };
    std::vector<std::string> files;
    for (const Case& c : cases)
        files.push_back(c.file);
    const std::vector<Lines> got = configurationsOf(files);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(got[i], cases[i].messages) << printableText(cases[i].file);
}

// The default match file is read in binary so its "\r\n" stay. It is compared with copies that use
// "\n", that use "\r\n" on the first line only, and that have no final break; all must give its
// five messages.
TEST(ServerJoining, LfCrLfAndMixedFilesSendTheSameMessages) {
    std::ifstream defaultMatch(DEFAULT_MATCH, std::ios::binary);
    const std::string crlf((std::istreambuf_iterator<char>(defaultMatch)),
                           std::istreambuf_iterator<char>());
    // Checks that the file was found and read before the comparisons rest on it.
    ASSERT_NE(crlf.find("List"), std::string::npos) << "no default match at " DEFAULT_MATCH;
    auto withLf = [](std::string text) {
        for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;)
            text.erase(at, 1);
        return text;
    };
    const std::string lf = withLf(crlf);
    const std::string mixed =
        crlf.substr(0, crlf.find('\n') + 1) + withLf(crlf.substr(crlf.find('\n') + 1));
    const std::vector<std::string> files = {crlf, lf, mixed, lf.substr(0, lf.size() - 1)};
    const std::vector<Lines> got = configurationsOf(files);
    const Lines& expected = got[0];
    ASSERT_EQ(expected.size(), 5u);
    EXPECT_EQ(expected[0], "mode m\r") << "a CR LF file is sent as it always was";
    for (std::size_t i = 1; i < files.size(); ++i)
        EXPECT_EQ(got[i], expected) << printableText(files[i]);
}

// The message that refuses line `line` of game.txt, `bytes` long with its carriage return.
std::string lineTooLong(int line, std::size_t bytes) {
    // bytes is the line's length plus one for its carriage return, e.g. 256 for a line of 255
    // bytes.
    return "Line " + std::to_string(line) + " of the configuration file `game.txt' takes " +
           std::to_string(bytes) + " bytes with its carriage return; a message carries at most 255";
}

// A line is measured with the "\r" it is sent with, whether it ends in "\n", in "\r\n" or at the
// end of the file, and above 255 bytes it is refused with its line number counted from 1.
// maxConfigBytes - 1 bytes plus "\n" make exactly the total bound, so the line length, not the
// total, is what fails.
TEST(ServerJoining, ConfigurationLineThatNoMessageCarriesIsRefusedAtStartUp) {
    struct Case {
        const char* name;
        std::string file;
        int refusedLine; // 0: the file passes
        std::size_t bytes;
    };
    const std::string x254(254, 'x'), x255(255, 'x');
    const Case cases[] = {
        {"255 bytes and LF", "first\n" + x255 + "\nlast\n", 2, 256},
        {"255 bytes as the last line", "first\r\n" + x255, 2, 256},
        {"one line of 65,536 bytes", std::string(maxConfigBytes - 1, 'x') + "\n", 1,
         maxConfigBytes},
        {"254 bytes and LF", "first\n" + x254 + "\n", 0, 255},
        {"254 bytes and CR LF", "first\r\n" + x254 + "\r\n", 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerRun run(ServerRun::Files{{"game.txt", c.file}});
        if (c.refusedLine != 0) {
            run.expectFailure(lineTooLong(c.refusedLine, c.bytes));
            EXPECT_EQ(run.server->output(), "") << "refused before the prompts";
            continue;
        }
        run.answerConsole(1);
        Fd player = run.connect();
        EXPECT_EQ(askConfig(player), (Lines{"first\r", x254 + "\r"}));
    }
}

// 257 lines of 255 bytes as sent, then one empty line: exactly the bound.
std::string configurationOfTheBound(const char* lineEnd, const char* last) {
    std::string text;
    for (int i = 0; i < 257; ++i)
        text += std::string(254, 'x') + lineEnd;
    return text + last;
}

// The bound is on the text as sent, not on the file's bytes: a CR LF file and an LF file that are
// one byte over fail alike. A single line one byte over gets the total refusal, not the
// line-length one. A path given as an argument replaces game.txt, so /dev/zero, which never ends,
// is refused and named in the message.
TEST(ServerJoining, ConfigurationOverTheBoundIsRefusedBeforeListening) {
    static_assert(maxConfigBytes == 257 * 255 + 1);
    struct Case {
        std::string file;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {configurationOfTheBound("\n", "x\n"), {}},
        {configurationOfTheBound("\r\n", "x"), {}},
        {std::string(maxConfigBytes + 1, 'x'), {}},
        {"mode m\n", {"/dev/zero"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::to_string(c.file.size()) + " bytes" : c.args[0]);
        ServerRun run({{"game.txt", c.file}}, c.args);
        run.expectFailure("The configuration file `" +
                          (c.args.empty() ? std::string("game.txt") : c.args[0]) +
                          "' gives more than 65536 bytes of configuration text");
        EXPECT_EQ(run.server->output(), "") << "nothing printed before the failure";
    }
}

TEST(ServerJoining, ConfigurationOfTheBoundIsSentWhole) {
    for (const char* lineEnd : {"\n", "\r\n"}) {
        SCOPED_TRACE(printableText(lineEnd));
        // Every line ends with lineEnd, so the last line is empty and the text is exactly
        // maxConfigBytes: all 258 messages go out.
        ServerRun run(ServerRun::Files{{"game.txt", configurationOfTheBound(lineEnd, lineEnd)}});
        run.answerConsole(1);
        Fd player = run.connect();
        Lines expected(257, std::string(254, 'x') + "\r");
        expected.push_back("\r");
        EXPECT_EQ(askConfig(player), expected);
    }
}

// The file is read once, as the server starts: every player of the match computes the same
// world whatever becomes of the file while they join, and a file that cannot be read is
// refused before the prompts.
TEST(ServerJoining, ConfigurationIsReadOnceAtStartUp) {
    enum class File { rewritten, removed, aDirectory, unreadable };
    struct Case {
        const char* name;
        File file;        // what becomes of it after the first join, or what it is
        std::string text; // the new content; the refusal where the server does not start
    };
    // Some rewritten texts break a rule that the start-up check enforces, an over-long line or the
    // total bound, yet the second player must still get the first text.
    const Case cases[] = {
        {"edited between joins", File::rewritten,
         "mode m\r\nwinPoints 99\r\ngoldList {fireBall}\r\n"},
        {"truncated between joins", File::rewritten, ""},
        {"given a line no message carries between joins", File::rewritten,
         "first\n" + std::string(255, 'x') + "\nlast\n"},
        {"grown past the bound between joins", File::rewritten,
         configurationOfTheBound("\n", "x\n")},
        {"removed between joins", File::removed, ""},
        {"a directory", File::aDirectory,
         "Unreadable: Cannot open file `.' in mode `rb' (Is a directory)"},
        {"unreadable", File::unreadable,
         "Unreadable: Cannot open file `game.txt' in mode `rb' (Permission denied)"},
    };
    const std::string match = "mode m\r\nwinPoints 5\r\ngoldList {ultraBall fallBall}\r\n";
    std::string skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        namespace fs = std::filesystem;
        const std::vector<std::string> args =
            c.file == File::aDirectory ? std::vector<std::string>{"."} : std::vector<std::string>{};
        // false holds the start back until run.start(), so the permissions and the launcher can be
        // set first.
        ServerRun run({{"game.txt", match}}, args, false);
        if (c.file == File::unreadable) {
            // Removes every permission bit from the file.
            fs::permissions(run.dir.path() / "game.txt", fs::perms::none);
            if (::geteuid() == 0) {
                // Root reads any file: the server runs as nobody, which may enter the directory.
                if (!fs::exists("/usr/bin/setpriv")) {
                    skipped = "as root without setpriv(1) the server cannot run as a user that "
                              "may not read its file";
                    continue;
                }
                // Lets other users enter the directory, so the server reaches the file and is
                // refused only when it opens it.
                fs::permissions(run.dir.path(), fs::perms::others_exec, fs::perm_options::add);
                // The server then starts through setpriv under the user and group ids given, with
                // no supplementary groups.
                run.launcher = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                "--clear-groups"};
            }
        }
        run.start();
        if (c.file == File::aDirectory || c.file == File::unreadable) {
            run.expectFailure(c.text);
            EXPECT_EQ(run.server->output(), "") << "refused before SDL starts and the prompts";
            continue;
        }
        // Two slots keep the server joining after the file has changed.
        run.answerConsole(2);
        Fd first = run.connect();
        const Lines lines = askConfig(first);
        EXPECT_EQ(lines, (Lines{"mode m\r", "winPoints 5\r", "goldList {ultraBall fallBall}\r"}));
        writeFrame(first, "ok");
        // The change comes after player 0 has sent "ok" and before player 1 connects.
        if (c.file == File::rewritten) run.dir.write("game.txt", c.text);
        if (c.file == File::removed) fs::remove(run.dir.path() / "game.txt");
        Fd second = run.connect();
        // A throw from askConfig becomes a failure that shows the server's standard error, and the
        // case ends there.
        try {
            EXPECT_EQ(askConfig(second), lines);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "no configuration for the second player (" << e.what()
                          << "): " << run.server->errors();
            continue;
        }
        writeFrame(second, "ok");
        EXPECT_TRUE(
            run.server->waitForOutput("Joined\nAnswering\nOk connection\nJoined\n", patience))
            << run.server->output() << run.server->errors();
    }
    // The skip is reported after all other cases have run, so one case that cannot run here skips
    // none of the rest.
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// A player whose connection fails before its "ok" is dropped with one line on standard
// error, and the next connection gets its number.
TEST(ServerJoining, AConnectionThatFailsBeforeItsOkIsDroppedAndTheNextGetsItsNumber) {
    enum class Leaves {
        atOnce,
        insideAFrame,
        byReset,
        whileTheConfigurationGoesOut,
        withAnotherWord
    };
    struct Case {
        const char* name;
        Leaves leaves;
        std::string closing; // the word said instead of "ok"
        std::string why;     // how the standard error line gives the reason
    };
    // Closing words appear quoted with control bytes escaped, so one sent with escape sequences
    // and a NUL shows up in the error line as plain text.
    const Case cases[] = {
        {"closes at once", Leaves::atOnce, "", "Connection closed"},
        {"closes inside a frame", Leaves::insideAFrame, "", "Connection closed"},
        {"is reset", Leaves::byReset, "", "Connection closed (Connection reset by peer)"},
        {"is reset while the configuration goes out", Leaves::whileTheConfigurationGoesOut, "",
         "Connection closed ("},
        {"says hello", Leaves::withAnotherWord, "hello",
         "it ended the hand-shake with \"hello\" instead of \"ok\""},
        {"says nothing", Leaves::withAnotherWord, "", "it ended the hand-shake with \"\""},
        {"says OK", Leaves::withAnotherWord, "OK", "with \"OK\" instead"},
        {"says ok and a blank", Leaves::withAnotherWord, "ok ", "with \"ok \" instead"},
        {"steers the terminal", Leaves::withAnotherWord,
         std::string("\x1b]0;owned\x07\x1b[2J\x1b[31mFAKE") + '\0',
         "with \"\\x1b]0;owned\\x07\\x1b[2J\\x1b[31mFAKE\\x00\" instead"},
    };
    std::string skipped; // why a case could not run here
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // More than a narrow connection and the server's send buffer take together.
        ServerRun run(ServerRun::Files{{"game.txt", configurationOfTheBound("\n", "\n")}});
        run.answerConsole(1);
        // This case must see which system call the server waits in; where it cannot, the reason is
        // recorded and the case skipped.
        if (c.leaves == Leaves::whileTheConfigurationGoesOut && !run.server->systemCallVisible()) {
            skipped = std::string("\"") + c.name +
                      "\" needs /proc/<pid>/syscall, which cannot be read here (a container, "
                      "or Yama ptrace_scope 2)";
            continue;
        }
        {
            // The narrow connection, together with the large configuration, keeps the server
            // blocked in its send.
            Fd leaving = c.leaves == Leaves::whileTheConfigurationGoesOut ? connectNarrow(run.port)
                                                                          : run.connect();
            // The connection is player 0 before it leaves.
            EXPECT_EQ(ask(leaving, "me?"), "0");
            switch (c.leaves) {
            case Leaves::atOnce:
                break;
            case Leaves::insideAFrame:
                // The literal is split because a hex escape takes every hex digit that follows it,
                // and 'c' is one.
                writeAll(leaving, "\x05"
                                  "co");
                break;
            case Leaves::whileTheConfigurationGoesOut:
                writeFrame(leaving, "config?");
                // Not past the configuration, where the reset would fail the next receive.
                // (send() is sendto() on Linux.)
                EXPECT_TRUE(run.server->waitUntilBlockedIn(SYS_sendto, patience))
                    << "the server is not held in a send";
                [[fallthrough]];
            case Leaves::byReset: {
                // SO_LINGER on with a zero timeout makes closing the socket send a reset instead
                // of an orderly close.
                linger abort{1, 0};
                ::setsockopt(leaving.get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
                break;
            }
            case Leaves::withAnotherWord:
                writeFrame(leaving, c.closing);
                // After a word other than "ok", the server closes the connection itself.
                EXPECT_TRUE(closedByPeer(leaving, patience)) << "the server keeps the connection";
                break;
            }
        }
        // The error line ends in "again\n", so this waits for the whole of it.
        run.server->waitForErrors("again\n", patience);
        const std::string errors = run.server->errors();
        EXPECT_THAT(errors, ::testing::StartsWith("Player 0 did not join ("));
        EXPECT_THAT(errors, ::testing::HasSubstr(c.why));
        EXPECT_THAT(errors, ::testing::EndsWith("); waiting for player 0 again\n"));
        // Exactly one line, whatever the peer sent.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        // The length 3 keeps the NUL in the set: no ESC, BEL or NUL from the peer reaches standard
        // error.
        EXPECT_EQ(errors.find_first_of(std::string("\x1b\x07\0", 3)), std::string::npos);

        // The next connection takes player 0 again and completes the join.
        std::vector<Fd> joined = run.joinAll(1);
        EXPECT_TRUE(run.server->waitForOutput("Bereit! Warte auf Spieler\nAnswering\n"
                                              "Answering\nOk connection\nJoined\n",
                                              patience))
            << run.server->output();
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// Player 0 stays joined while player 1's join fails. The next connection is player 1 again, and
// once it sends "ok" both players get "GoOn", with one error line in all.
TEST(ServerJoining, AFailedJoinLeavesThePlayersWhoJoined) {
    ServerRun run;
    run.answerConsole(2);
    std::vector<Fd> players = run.joinAll(1);
    {
        Fd leaving = run.connect();
        EXPECT_EQ(ask(leaving, "me?"), "1");
        writeFrame(leaving, "hello");
    }
    Fd second = run.connect();
    EXPECT_EQ(ask(second, "me?"), "1");
    writeFrame(second, "ok");
    EXPECT_EQ(readFrame(players[0], patience), "GoOn");
    EXPECT_EQ(readFrame(second, patience), "GoOn");
    EXPECT_EQ(run.server->errors(), "Player 1 did not join (it ended the hand-shake with "
                                    "\"hello\" instead of \"ok\"); waiting for player 1 again\n");
}

// The server closes the joined player's connection on its way out, which leaves the sanitizer
// build the descriptors for its own checks of the report and LeakSanitizer nothing to find.
TEST(ServerJoining, AcceptWithoutADescriptorLeftEndsTheServerWithTheReason) {
    ServerRun run;
    // Three slots keep the server accepting after the first join.
    run.answerConsole(3);
    // A limit just above the lowest free descriptor number leaves that one alone: the first
    // player takes it.
    int lowestFree = 0;
    // With the open descriptors listed in ascending order, e.g. 0, 1, 2, 4, this stops at 3, the
    // lowest free number.
    for (int open : run.server->descriptors())
        if (open == lowestFree) ++lowestFree;
    rlimit limit{};
    ASSERT_EQ(::prlimit(run.server->pid(), RLIMIT_NOFILE, nullptr, &limit), 0);
    // The soft limit lowestFree + 1 allows descriptors up to lowestFree: the first accept takes
    // it, and the next fails with too many open files.
    limit.rlim_cur = static_cast<rlim_t>(lowestFree + 1);
    ASSERT_EQ(::prlimit(run.server->pid(), RLIMIT_NOFILE, &limit, nullptr), 0);

    std::vector<Fd> joined = run.joinAll(1);
    // Nothing is written to it: its accept ends the server, which may reset it while the
    // connect still returns. A second attempt would find nothing listening.
    Fd second = connectToListener(run.port);
    run.expectFailure("SDLNetException: Cannot accept a connection (Too many open files)");
    EXPECT_THAT(run.server->output(), ::testing::EndsWith("Bereit! Warte auf Spieler\n"
                                                          "Answering\nOk connection\nJoined\n"));
}

// After the only slot joins, loopback connects are tried up to 100 times, 10 ms apart; one of them
// must be refused.
TEST(ServerJoining, ListeningEndsWithTheLastJoin) {
    ServerRun run;
    run.answerConsole(1);
    Fd player = run.join();
    // Waits until the server reports the join before probing.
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
