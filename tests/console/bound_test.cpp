// The console's bound of a line in both programs: a line past it, or a console that never ends
// one, ends the program with one short failure line before it connects or listens; answers
// within it work as before.
#include "support/hand_shake.hpp"
#include "support/margin.hpp"
#include "support/process.hpp"
#include "support/wire.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kestrune::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto patience = 20s;
constexpr std::size_t bound = 1024;

enum class Program { client, server };
// Where the console comes from: a pipe with one line typed on it, /dev/zero, or a folder,
// which opens for reading and fails every read.
enum class Console { line, zeroes, folder };

const char* prompt(Program p) {
    return p == Program::client ? "connect to (enter nothing for localhost)?\n" : "Port? ";
}

const std::string refused = "ConsoleException: A console line passes the limit of 1024 bytes; "
                            "it begins \"";

std::string nulsEscaped(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += "\\x00";
    return text;
}

// One run of a program with its console: the client given the address of a listener of this
// test, the server a free port.
struct ConsoleRun {
    ConsoleRun(Program program, Console console, std::size_t length) : program(program) {
        dir.write("game.txt", "mode m\r\n");
        if (program == Program::client) listener = listenLoopback(port);
        start(console, length);
    }

    // The answer, blanks first so that the line is `length` bytes long.
    std::string line(std::size_t length) const {
        const std::string answer =
            program == Program::client ? "127.0.0.1:" + std::to_string(port) : std::to_string(port);
        return std::string(length - answer.size(), ' ') + answer;
    }

    void start(Console console, std::size_t length) {
        if (program == Program::server) port = freePort();
        Inheritance inheritance;
        if (console == Console::zeroes) inheritance.input = "/dev/zero";
        if (console == Console::folder) inheritance.input = dir.path();
        child.emplace(program == Program::client ? CLIENT_PROGRAM : SERVER_PROGRAM,
                      std::vector<std::string>{}, dir.path(), inheritance);
        if (console != Console::line) return;
        child->type(line(length));
        if (program == Program::server) child->type("1");
    }

    // Waits for the end, looking meanwhile whether the server listens on its port.
    std::optional<Ending> endWithin(std::chrono::milliseconds limit) {
        for (const auto until = std::chrono::steady_clock::now() + limit;;) {
            if (program == Program::server && child->listensOn(port)) listened = true;
            if (auto end = child->wait(0ms)) return end;
            if (std::chrono::steady_clock::now() > until) return std::nullopt;
            std::this_thread::sleep_for(5ms);
        }
    }

    Program program;
    TempDir dir;
    std::uint16_t port = 0;
    Fd listener;
    std::optional<ChildProcess> child;
    bool listened = false;
};

// The refusal comes within 2 s of the prompt: it needs no more of the console than the bound.
void expectRefused(ConsoleRun& run, const std::string& report) {
    ASSERT_TRUE(run.child->waitForOutput(prompt(run.program), patience))
        << run.child->output() << run.child->errors();
    const auto end = run.endWithin(withMargin(2s));
    ASSERT_TRUE(end) << "still running " << withMargin(2s).count() << " ms after the prompt, "
                     << run.child->anonymousKiB().value_or(-1) << " KiB of memory";
    EXPECT_TRUE(end->exited) << "ended by signal " << end->code;
    EXPECT_EQ(end->code, 1);
    EXPECT_EQ(run.child->errors(), report + "\n");
    EXPECT_LT(run.child->output().size() + run.child->errors().size(), 1024u)
        << run.child->output();
    if (run.program == Program::client) {
        EXPECT_FALSE(readable(run.listener, 0ms)) << "the client connected";
    } else {
        EXPECT_FALSE(run.listened) << "the server listened";
        EXPECT_EQ(run.child->output().find("Bereit!"), std::string::npos) << run.child->output();
    }
}

// The client connects to the listener and asks its first question.
void expectClientConnects(ConsoleRun& run) {
    ASSERT_TRUE(readable(run.listener, patience)) << run.child->output() << run.child->errors();
    const Fd server = acceptOne(run.listener);
    EXPECT_EQ(frameOrNothing(server, patience), "count?");
    EXPECT_NE(run.child->output().find("\n127.0.0.1\nport " + std::to_string(run.port) + "\n"),
              std::string::npos)
        << run.child->output();
}

// The server listens on the port of the answer and answers a player. A port found free can
// be taken meanwhile by a program beside this test; another port is tried then.
void expectServerListens(ConsoleRun& run, std::size_t length) {
    for (int attempt = 0; !run.child->waitUntilListening(run.port, patience); ++attempt) {
        ASSERT_LT(attempt, 3) << "no port";
        ASSERT_NE(run.child->errors().find("Couldn't bind"), std::string::npos)
            << "the server does not listen on " << run.port << ":\n"
            << run.child->output() << run.child->errors();
        run.start(Console::line, length);
    }
    const Fd player = connectToListener(run.port);
    writeFrame(player, "count?");
    EXPECT_EQ(frameOrNothing(player, patience), "1");
    EXPECT_NE(run.child->output().find("Port? Spielerzahl? Bereit! Warte auf Spieler\n"),
              std::string::npos)
        << run.child->output();
}

TEST(ConsoleBound, BothProgramsEndAtALinePastTheBoundAndReadAnswersWithinIt) {
    struct Case {
        const char* name;
        Program program;
        Console console;
        std::size_t length; // of the typed line, blanks and then the answer
        std::string report; // empty: the answer works
    };
    const Case cases[] = {
        {"client, /dev/zero", Program::client, Console::zeroes, 0,
         refused + nulsEscaped(32) + "\""},
        {"server, /dev/zero", Program::server, Console::zeroes, 0,
         refused + nulsEscaped(32) + "\""},
        {"client, one byte over", Program::client, Console::line, bound + 1,
         refused + std::string(32, ' ') + "\""},
        {"server, one byte over", Program::server, Console::line, bound + 1,
         refused + std::string(32, ' ') + "\""},
        {"client, a folder", Program::client, Console::folder, 0,
         "ConsoleException: The console cannot be read (Is a directory)"},
        {"server, a folder", Program::server, Console::folder, 0,
         "ConsoleException: The console cannot be read (Is a directory)"},
        {"client, 255 bytes", Program::client, Console::line, 255, ""},
        {"server, 255 bytes", Program::server, Console::line, 255, ""},
        {"client, the bound", Program::client, Console::line, bound, ""},
        {"server, the bound", Program::server, Console::line, bound, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleRun run(c.program, c.console, c.length);
        if (!c.report.empty())
            expectRefused(run, c.report);
        else if (c.program == Program::client)
            expectClientConnects(run);
        else
            expectServerListens(run, c.length);
    }
}

// The client's wait for a console line after a configuration key it does not know reads with
// the same bound.
TEST(ConsoleBound, TheClientsWaitAfterAnUnknownKeyKeepsTheBound) {
    struct Case {
        const char* name;
        std::optional<std::size_t> length; // of the typed line; none: the console ends
        std::string report;
    };
    const Case cases[] = {
        {"one byte over", bound + 1, refused + std::string(32, 'y') + "\""},
        {"the bound", bound, "ConfigException: Unknown commmand: x"},
        {"the end of the console", std::nullopt, "ConfigException: Unknown commmand: x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleRun run(Program::client, Console::line, 255);
        ASSERT_TRUE(readable(run.listener, patience)) << run.child->errors();
        const Fd server = acceptOne(run.listener);
        ASSERT_EQ(playHandShake(server, handShake("2", "1", "42", {"x 1\r"}), patience), "")
            << run.child->errors();
        ASSERT_TRUE(run.child->waitForOutput("Unknown commmand: x\n", patience))
            << run.child->output() << run.child->errors();
        if (c.length)
            run.child->type(std::string(*c.length, 'y'));
        else
            run.child->closeInput();
        const auto end = run.endWithin(withMargin(2s));
        ASSERT_TRUE(end) << "still running " << withMargin(2s).count() << " ms after the line";
        EXPECT_TRUE(end->exited) << "ended by signal " << end->code;
        EXPECT_EQ(end->code, 1);
        EXPECT_EQ(run.child->errors(), c.report + "\n");
    }
}

} // namespace
} // namespace kestrune::testing
