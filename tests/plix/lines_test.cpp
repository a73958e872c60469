// Lines and lists of a PLIX range: grouping, laziness, copies and where failures surface.
#include "support.hpp"

#include <gtest/gtest.h>

#include <ranges>
#include <string>
#include <string_view>
#include <vector>

namespace plix {
namespace {

using namespace test;

// Each case runs twice through overTextAndView, over the string and over a view whose following
// bytes fail to decode, so reading past the view's end throws. A line ends at "\r", "\n" or ";",
// and a run of them with blanks between counts as one. A leading break gives an empty first line,
// trailing breaks give no line, and a braced value keeps its inner breaks inside one item.
TEST(Lines, LinesOfATextAndOfAView) {
    struct Case {
        std::string_view text;
        std::vector<Texts> lines;
    };
    const Case cases[] = {
        {"mode s\r\nmap map2", {{"mode", "s"}, {"map", "map2"}}},
        {"\r\nmode s", {{}, {"mode", "s"}}},
        {" ;mode s", {{}, {"mode", "s"}}},
        {"mode s\r\n\r\n \r\nmap x", {{"mode", "s"}, {"map", "x"}}},
        {"a;b;c", {{"a"}, {"b"}, {"c"}}},
        {"a b;", {{"a", "b"}}},
        {"mode s;map map2", {{"mode", "s"}, {"map", "map2"}}},
        {"", {}},
        {"\r\n", {}},
        {"key {a\r\nb} c\r\nnext", {{"key", "a\r\nb", "c"}, {"next"}}},
        {"goldList {ultraBall\r\npurpleBall}", {{"goldList", "ultraBall\r\npurpleBall"}}},
        // Line feeds removed in transport: the lines run together.
        {"mode swinPoints 5", {{"mode", "swinPoints", "5"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        // parse makes a fresh range on each call; linesOf drains a copy of lines() using only
        // empty, front and popFront.
        overTextAndView(c.text, [&](auto parse) { EXPECT_EQ(linesOf(parse().lines()), c.lines); });
    }
}

// A list runs over the items of all lines, passing over every break, and strips one level of
// braces: "{x {y z}}" gives the single item "x {y z}".
TEST(List, ListsOfATextAndOfAView) {
    struct Case {
        std::string_view text;
        Texts items;
    };
    const Case cases[] = {
        {"{a} b\nc", {"a", "b", "c"}},
        {"\nx", {"x"}},
        {"{x {y z}}", {"x {y z}"}},
        {"a\r\n\r\nb;c;", {"a", "b", "c"}},
        {"fireBall", {"fireBall"}},
        {"", {}},
        {"\n ; \r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        overTextAndView(c.text, [&](auto parse) { EXPECT_EQ(textsOf(parse().list()), c.items); });
    }
}

// The value after a key, parsed again as PLIX, becomes a list: a braced value gives its inner
// items, an unbraced one is a list of itself, and "{}" gives an empty list.
TEST(List, ListOfAValueReadAgain) {
    struct Case {
        std::string_view text;
        Texts items;
    };
    const Case cases[] = {
        {"goldList {ultraBall\r\npurpleBall}", {"ultraBall", "purpleBall"}},
        {"goldList {fireBall fireBall miniBall} x", {"fireBall", "fireBall", "miniBall"}},
        {"goldList fireBall;x", {"fireBall"}},
        {"silverList {}", {}},
        {"k {x {y z}}", {"x", "y z"}},
        {"k {\n;a\n}", {"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        auto line = parsePLIX(c.text).lines().front();
        // Drops the key, so the value becomes the line's front.
        line.popFront();
        // Stops the case here, since front() on an empty line throws UsageException.
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(textsOf(parsePLIX(line.front()).list()), c.items);
    }
}

// Lines, Line and the range behave as values: front() hands out a new Line at the line's first
// item each time, and advancing one copy never moves another copy or the range it came from.
TEST(Lines, ReadingALineMovesNothingElse) {
    overTextAndView("k1 v1 w1\nk2 v2", [](auto parse) {
        auto range = parse();
        auto lines = range.lines();
        auto first = lines.front();
        EXPECT_EQ(textsOf(first), (Texts{"k1", "v1", "w1"}));
        // A line read to its end, then taken again, starts over.
        auto line = lines.front();
        while (!line.empty())
            line.popFront();
        EXPECT_EQ(textsOf(lines.front()), (Texts{"k1", "v1", "w1"}));
        // Copies of a half-read line go on independently.
        auto half = lines.front();
        half.popFront();
        auto copy = half;
        copy.popFront();
        EXPECT_EQ(half.front().toString(), "v1");
        EXPECT_EQ(copy.front().toString(), "w1");

        auto copyOfLines = lines;
        lines.popFront();
        EXPECT_EQ(textsOf(lines.front()), (Texts{"k2", "v2"}));
        EXPECT_EQ(textsOf(copyOfLines.front()), (Texts{"k1", "v1", "w1"}));
        EXPECT_EQ(range.front().text.toString(), "k1");
        // list() also starts at the range's front and runs across the line break, yet the range
        // stays at "k1".
        EXPECT_EQ(textsOf(range.list()), (Texts{"k1", "v1", "w1", "k2", "v2"}));
        EXPECT_EQ(range.front().text.toString(), "k1");

        // The last line ends at the end of the input; moving past it does not fail.
        lines.popFront();
        EXPECT_TRUE(lines.empty());
        lines.popFront();
        EXPECT_TRUE(lines.empty());
    });
}

// lines() and list() begin at the range's current element, not at the start of the text.
TEST(Lines, StartAtTheRangesCurrentElement) {
    auto range = parsePLIX("a b\nc");
    range.popFront();
    EXPECT_EQ(linesOf(range.lines()), (std::vector<Texts>{{"b"}, {"c"}}));
    EXPECT_EQ(textsOf(range.list()), (Texts{"b", "c"}));
    range.popFront();
    // The front is now the newline element, so the first line is empty, as with a text that begins
    // with a break.
    EXPECT_EQ(linesOf(range.lines()), (std::vector<Texts>{{}, {"c"}}));
}

TEST(List, CopiesAreIndependent) {
    // The leading break is passed over, so the list starts at "a".
    auto list = parsePLIX("\na\nb c").list();
    auto copy = list;
    list.popFront();
    EXPECT_EQ(list.front().toString(), "b");
    EXPECT_EQ(copy.front().toString(), "a");
    copy.popFront();
    copy.popFront();
    EXPECT_EQ(copy.front().toString(), "c");
    EXPECT_EQ(list.front().toString(), "b");
}

// parsePLIX and the first item succeed. Only a read that moves onto "{a" throws, whether it steps
// within the line or skips to the next line, which must pass over the bracket.
TEST(LinesAndList, UnbalancedBracesSurfaceWhereTheyAreRead) {
    overTextAndView("k {a", [](auto parse) {
        auto range = parse();
        auto lines = range.lines();
        auto line = lines.front();
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.front().toString(), "k");
        EXPECT_THROW(line.popFront(), PLIXException);
        EXPECT_THROW(lines.popFront(), PLIXException);

        auto list = range.list();
        EXPECT_EQ(list.front().toString(), "k");
        EXPECT_THROW(list.popFront(), PLIXException);
    });
    // A list's first look passes over a leading newline and so reads the bracket after it.
    overTextAndView("\n{a", [](auto parse) {
        auto range = parse();
        auto list = range.list();
        // The cast drops the result of empty(), which is called here only to see it throw.
        EXPECT_THROW(static_cast<void>(list.empty()), PLIXException);
        auto lines = range.lines();
        // The leading break makes the first line empty without touching the bracket; stepping to
        // the next line is what reads it.
        EXPECT_TRUE(lines.front().empty());
        EXPECT_THROW(lines.popFront(), PLIXException);
    });
}

// front and popFront on an empty line or list, and front on exhausted lines, throw UsageException.
// popFront on exhausted lines, by contrast, is allowed.
TEST(LinesAndList, BrokenPreconditionsThrow) {
    auto lines = parsePLIX("\nk").lines();
    auto emptyLine = lines.front();
    EXPECT_TRUE(emptyLine.empty());
    EXPECT_THROW(emptyLine.front(), UsageException);
    EXPECT_THROW(emptyLine.popFront(), UsageException);
    lines.popFront();
    lines.popFront();
    EXPECT_THROW(lines.front(), UsageException);

    auto list = parsePLIX("\n;").list();
    EXPECT_TRUE(list.empty());
    EXPECT_THROW(list.front(), UsageException);
    EXPECT_THROW(list.popFront(), UsageException);
}

TEST(LinesAndList, RangeFor) {
    // Meeting std::ranges::input_range is what lets range-for take Lines, Line and List, over both
    // a string_view and a CodePointView.
    static_assert(std::ranges::input_range<plix::Lines<std::string_view>>);
    static_assert(std::ranges::input_range<plix::Line<CodePointView>>);
    static_assert(std::ranges::input_range<plix::List<CodePointView>>);
    std::vector<Texts> walked;
    for (auto line : parsePLIX("a b;c").lines()) {
        walked.emplace_back();
        for (CodePointView text : line)
            walked.back().push_back(text.toString());
    }
    EXPECT_EQ(walked, (std::vector<Texts>{{"a", "b"}, {"c"}}));
    Texts items;
    for (CodePointView text : parsePLIX("\nx {y z}").list())
        items.push_back(text.toString());
    EXPECT_EQ(items, (Texts{"x", "y z"}));
}

} // namespace
} // namespace plix
