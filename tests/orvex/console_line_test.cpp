// The bounded read of a console line, on in-memory streams.
#include "orvex/system/console_line.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using orvex::maxConsoleLine;

// Every line that readConsoleLine gives for `input` until the end, or the message that
// stopped it; and how many bytes of the input it took.
struct Reading {
    std::vector<std::string> lines;
    std::optional<std::string> refusal;
    std::size_t taken = 0;
};

Reading readAll(const std::string& input) {
    std::istringstream in(input);
    Reading r;
    try {
        for (std::string line; orvex::readConsoleLine(in, line);)
            r.lines.push_back(line);
    } catch (const orvex::ConsoleException& e) {
        r.refusal = e.what();
    }
    in.clear();
    r.taken = static_cast<std::size_t>(in.tellg());
    return r;
}

const std::string overBound = "A console line passes the limit of 1024 bytes; it begins \"";

TEST(ReadConsoleLine, ReadsLinesUpToTheBoundAndRefusesLongerOnes) {
    const std::string full(maxConsoleLine, 'a');
    std::string escapedNuls;
    for (int i = 0; i < 32; ++i)
        escapedNuls += "\\x00";
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> lines;
        std::optional<std::string> refusal;
        std::size_t taken; // bytes of the input read
    };
    const Case cases[] = {
        {"the bound, then a line", full + "\nnext\n", {full, "next"}, {}, maxConsoleLine + 6},
        {"the bound at the end of the input", full, {full}, {}, maxConsoleLine},
        {"one byte over the bound",
         full + "b\nnext\n",
         {},
         overBound + std::string(32, 'a') + "\"",
         maxConsoleLine + 1},
        {"a line after a good one",
         "one\n" + full + "bb",
         {"one"},
         overBound + std::string(32, 'a') + "\"",
         4 + maxConsoleLine + 1},
        {"NUL bytes without an end",
         std::string(4 * maxConsoleLine, '\0'),
         {},
         overBound + escapedNuls + "\"",
         maxConsoleLine + 1},
        {"terminal controls quoted escaped",
         "\x1b[2J" + std::string(maxConsoleLine, ' '),
         {},
         overBound + "\\x1b[2J" + std::string(28, ' ') + "\"",
         maxConsoleLine + 1},
        {"no input", "", {}, {}, 0},
        {"an empty line, then the end", "\n", {""}, {}, 1},
        {"a last line without its line feed", "a\nb", {"a", "b"}, {}, 3},
        {"CR LF: the carriage return stays", "host\r\nport\r\n", {"host\r", "port\r"}, {}, 12},
        {"CR LF: a carriage return is a byte of the line",
         std::string(maxConsoleLine - 1, 'c') + "\r\n" + std::string(maxConsoleLine, 'c') + "\r\n",
         {std::string(maxConsoleLine - 1, 'c') + "\r"},
         overBound + std::string(32, 'c') + "\"",
         2 * maxConsoleLine + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reading r = readAll(c.input);
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_EQ(r.refusal, c.refusal);
        EXPECT_EQ(r.taken, c.taken) << "bytes read";
    }
}

// A reader whose every read fails, as a quit signal or a failed read of the console makes
// the console's reader fail.
class FailingReader : public std::streambuf {
protected:
    int_type underflow() override { throw std::runtime_error("the reader failed"); }
};

// std::getline turns such a failure into a state bit of the stream, so that a caller that
// tests only for the end of the input reads an empty answer.
TEST(ReadConsoleLine, AFailedReadIsNoEndOfTheInput) {
    FailingReader failing;
    std::istream in(&failing);
    std::string line = "old";
    try {
        orvex::readConsoleLine(in, line);
        ADD_FAILURE() << "read \"" << line << "\"";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the reader failed");
    }

    std::istringstream failed("an answer\n");
    failed.setstate(std::ios::badbit);
    EXPECT_THROW(orvex::readConsoleLine(failed, line), orvex::ConsoleException);
}

} // namespace
