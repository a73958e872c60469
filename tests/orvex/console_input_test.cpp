// The console reader where the bytes that woke its wait are gone before it reads them, seen
// through the console probe.
#include "support/margin.hpp"
#include "support/process.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace kestrune::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto patience = 10s;

// On a non-blocking pipe the read then fails with EAGAIN, which is no end of the input: the
// reader waits again and gets the next line.
TEST(ConsoleInput, WaitsAgainWhenAnotherReaderTookTheBytes) {
    TempDir dir;
    Inheritance inheritance;
    inheritance.nonBlockingInput = true;
    ChildProcess probe(CONSOLE_PROBE, {}, dir.path(), inheritance);

    probe.type("stolen");
    ASSERT_TRUE(probe.waitForErrors("took 7 bytes\n", patience))
        << "the probe's read did not take the line first: " << probe.errors();
    // Ending after the failed read takes no time; a reader that waits is still there.
    ASSERT_FALSE(probe.wait(withMargin(500ms))) << "it ended:\n" << probe.output();
    EXPECT_EQ(probe.output(), "");

    probe.type("answer");
    probe.closeInput();
    const auto end = probe.wait(patience);
    ASSERT_TRUE(end) << "the probe still runs";
    EXPECT_TRUE(end->exited) << "ended by signal " << end->code;
    EXPECT_EQ(end->code, 0);
    EXPECT_EQ(probe.output(), "answer\nend\n");
    EXPECT_EQ(probe.errors(), "took 7 bytes\n");
}

} // namespace
} // namespace kestrune::testing
