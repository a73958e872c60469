// Filler: appends within its buffer and fails rather than writing past it.
#include "kestrune/server/filler.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace kestrune::server {
namespace {

// Runs write and returns the message of the runtime_error it throws, or an empty string when it
// throws none.
std::string failure(const std::function<void()>& write) {
    try {
        write();
        return "";
    } catch (const std::runtime_error& e) {
        return e.what();
    }
}

// put appends at index, and data() views the buffer from its start up to index. One character,
// then ten, then none, then one more make 12.
TEST(Filler, WritesTextAndCharactersIntoTheCallersBuffer) {
    std::array<char, 24> buffer{};
    Filler<char> filler(buffer);
    EXPECT_EQ(filler.data(), "");
    filler.put('-');
    filler.put("2147483648");
    filler.put("");
    filler.put('7');
    EXPECT_EQ(filler.data(), "-21474836487");
    EXPECT_EQ(filler.data().data(), buffer.data()) << "a view, not a copy";
    EXPECT_EQ(filler.index, 12u);
}

// A put that does not fit throws and writes nothing, not even the part that would fit. An empty
// put succeeds even when the buffer is full or has zero size.
TEST(Filler, FailsOnceTheBufferIsFull) {
    std::array<char, 2> two{'?', '?'};
    Filler<char> full(two);
    full.put("ab");
    EXPECT_EQ(failure([&] { full.put("c"); }), "Enforcement failed");
    EXPECT_EQ(failure([&] { full.put('c'); }), "Enforcement failed");
    EXPECT_EQ(failure([&] { full.put(""); }), "");
    EXPECT_EQ(full.data(), "ab") << "a failed put changes nothing";

    std::array<char, 2> other{'?', '?'};
    Filler<char> partial(other);
    partial.put('x');
    EXPECT_EQ(failure([&] { partial.put("yz"); }), "Enforcement failed");
    EXPECT_EQ(partial.data(), "x");
    EXPECT_EQ(other[1], '?') << "nothing written past the fit";

    // A default span has no elements, so every non-empty put fails.
    Filler<char> empty{std::span<char>()};
    EXPECT_EQ(failure([&] { empty.put('x'); }), "Enforcement failed");
    EXPECT_EQ(failure([&] { empty.put("x"); }), "Enforcement failed");
    EXPECT_EQ(failure([&] { empty.put(""); }), "");
    EXPECT_EQ(empty.data(), "");
}

} // namespace
} // namespace kestrune::server
