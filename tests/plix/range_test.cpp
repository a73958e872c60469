// PLIXRange: the elements of a text and of a view, failures, laziness and copies.
#include "support.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <ranges>
#include <string>
#include <string_view>

namespace plix {
namespace {

using namespace test;

// An input text and the elements expected from it, each given as a type and the element's text.
struct ElementsCase {
    std::string_view text;
    Items elements;
};

// Blanks (space and tab) separate atoms. A run of breaks and blanks collapses into one newline
// element, which is given at the start of the text but not at the end. A brace opens a bracket
// only where an element starts; the bracket's text leaves out its outer braces and ends at the
// matching brace even with no blank after it. Braces inside an atom, and a lone closing brace, are
// data.
const ElementsCase elementsCases[] = {
    {"", {}},
    {" \r\n ; \t", {}},
    {"a", {atom("a")}},
    {" a\tb   c", {atom("a"), atom("b"), atom("c")}},
    {"a\r\nb", {atom("a"), newline(), atom("b")}},
    {"a;b", {atom("a"), newline(), atom("b")}},
    {"a \r\n ; \n\t\n b", {atom("a"), newline(), atom("b")}},
    {"\na", {newline(), atom("a")}},
    {"  ;a", {newline(), atom("a")}},
    {"a\r\n", {atom("a")}},
    {"a;;  ", {atom("a")}},
    {"{a b}", {bracket("a b")}},
    {"{ {x} ;y \r\n}", {bracket(" {x} ;y \r\n")}},
    {"{}", {bracket("")}},
    {"{}{}", {bracket(""), bracket("")}},
    {"a{b}", {atom("a{b}")}},
    {"a{", {atom("a{")}},
    {"{a}b", {bracket("a"), atom("b")}},
    {"{a}{b}", {bracket("a"), bracket("b")}},
    {"{a}b{c}", {bracket("a"), atom("b{c}")}},
    {"}", {atom("}")}},
    {"}x", {atom("}x")}},
    {"{a}}", {bracket("a"), atom("}")}},
    {"{a\nb} c\n{x}", {bracket("a\nb"), atom("c"), newline(), bracket("x")}},
    {"key {a {b} c};", {atom("key"), bracket("a {b} c")}},
    // Only space and tab are blanks: other white space is data.
    {"a\fb\vc\xC2\xA0"
     "d\xE2\x80\xA8"
     "e",
     {atom("a\fb\vc\xC2\xA0"
           "d\xE2\x80\xA8"
           "e")}},
    {"\xEF\xBB\xBFmode s", {atom("\xEF\xBB\xBFmode"), atom("s")}},
    {"\xC3\xA4{ \xE2\x82\xAC", {atom("\xC3\xA4{"), atom("\xE2\x82\xAC")}},
};

// Each case runs over the string and again over a guarded view of it.
TEST(PLIXRange, ElementsOfATextAndOfAView) {
    for (const auto& c : elementsCases) {
        SCOPED_TRACE(std::string(c.text));
        overTextAndView(c.text, [&](auto parse) { EXPECT_EQ(elementsOf(parse()), c.elements); });
    }
}

// length() counts code points while position() points into the input. The bracket's text starts at
// byte 5, and position() runs from an element's start to the end of the input.
TEST(PLIXRange, ViewsCountCodePointsAndPointIntoTheText) {
    std::string_view text = "\xC3\xA4{ {\xE2\x82\xAC\xF0\x9D\x84\x9E}\n next";
    auto range = parsePLIX(text);
    Element atomA = range.front();
    EXPECT_EQ(atomA.text.length(), 2u);
    EXPECT_EQ(atomA.text.position().data(), text.data());

    range.popFront();
    Element group = range.front();
    EXPECT_EQ(group.type, Element::Type::bracket);
    EXPECT_EQ(group.text.length(), 2u);
    EXPECT_EQ(group.text.position().data(), text.data() + 5) << "starts after the left brace";

    range.popFront();
    Element lineBreak = range.front();
    EXPECT_EQ(lineBreak.type, Element::Type::newline);
    EXPECT_TRUE(lineBreak.text.empty());
    EXPECT_EQ(lineBreak.text.position(), "next") << "stands where the next element begins";

    range.popFront();
    // The last atom, "next", starts four bytes before the end.
    EXPECT_EQ(range.front().text.position().data(), text.data() + text.size() - 4);
    // Elements taken earlier are values: later reads leave them as they were.
    EXPECT_EQ(atomA.text.toString(), "\xC3\xA4{");
    EXPECT_EQ(group.text.toString(), "\xE2\x82\xAC\xF0\x9D\x84\x9E");
}

// A bracket's text view, parsed again, gives its inner elements with nested brackets kept. The
// view's length bounds the read, so the unbalanced "{b" after it is never reached.
TEST(PLIXRange, ReadsABracketTextAgain) {
    struct Case {
        std::string_view text;
        Items elements;
    };
    const Case cases[] = {
        {"{a b} c", {atom("a"), atom("b")}},
        {"{x {y z} ; w}", {atom("x"), bracket("y z"), newline(), atom("w")}},
        {"{} c", {}},
        {"{ \n }", {}},
        {"{a\n} {b", {atom("a")}}, // the unbalanced rest lies beyond the view
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        // The view points into c.text, which outlives both parses.
        CodePointView inner = parsePLIX(c.text).front().text;
        EXPECT_EQ(elementsOf(parsePLIX(inner)), c.elements);
    }
}

// After parsePLIX, `reads` calls of popFront succeed and the next one fails.
struct LaterFailure {
    std::string text;
    // The number of popFront calls that succeed; 0 makes the first one fail.
    int reads;
};

// parsePLIX reads the first element at once, so an unbalanced bracket there fails the call itself.
// One further on fails the popFront that moves onto it: in "{a}} {" the bracket and "}" are handed
// out, and the second popFront throws.
TEST(PLIXRange, UnbalancedBracesFailAtTheReadThatReachesThem) {
    for (std::string_view text : {"{a", "{{a}", "{", "{{}", " \t{x\n;y"}) {
        SCOPED_TRACE(std::string(text));
        overTextAndView(text, [](auto parse) {
            try {
                parse();
                ADD_FAILURE() << "parsePLIX did not fail";
            } catch (const PLIXException& e) {
                EXPECT_STREQ(e.what(), "Unbalanced Parens in PLIX");
            }
        });
    }
    // The elements before the bracket, a newline included, are read and handed out normally.
    const LaterFailure later[] = {{"x {a", 0}, {"x\n{a", 1}, {"{a}} {", 1}, {"a}b {{c}", 0}};
    for (const auto& c : later) {
        SCOPED_TRACE(c.text);
        overTextAndView(c.text, [&](auto parse) {
            auto range = parse();
            for (int i = 0; i < c.reads; ++i)
                range.popFront();
            ASSERT_FALSE(range.empty());
            try {
                range.popFront();
                ADD_FAILURE() << "popFront did not fail";
            } catch (const PLIXException& e) {
                EXPECT_STREQ(e.what(), "Unbalanced Parens in PLIX");
            }
        });
    }
}

// Each form is a byte sequence that must not decode. Wherever it lies in the first element,
// parsePLIX throws UTF8Exception; further on, the popFront that reaches it throws.
TEST(PLIXRange, IllFormedUtf8FailsAtTheReadThatReachesIt) {
    const std::string_view forms[] = {
        "\xFF",
        "\x80",
        "\xC0\xAF",
        "\xE0\x80\xAF",
        "\xF0\x80\x80\xAF",
        "\xED\xA0\x80",
        "\xF4\x90\x80\x80",
        "\xC3",
        "\xC3\x41",
        "\xE2\x82",
    };
    for (std::string_view form : forms) {
        const std::string bad(form);
        SCOPED_TRACE(testing::PrintToString(bad));
        // In the first element, at its start, inside it or after blanks before it.
        for (const std::string& text : {bad, " " + bad, "a" + bad, "{" + bad + "}", "{a" + bad})
            EXPECT_THROW(parsePLIX(text), UTF8Exception) << testing::PrintToString(text);
        // Classifying the code point after a line break decodes it, so the newline element
        // itself is not handed out; a newline before a bracket is, as the bracket stays unread.
        const LaterFailure later[] = {
            {"ok " + bad, 0}, {"ok\n" + bad, 0}, {"ok x" + bad, 0}, {"ok;{" + bad + "}", 1}};
        // In "ok;{…}" the first popFront hands out the newline, and the second, which reads the
        // bracket, throws.
        for (const auto& c : later) {
            auto range = parsePLIX(c.text);
            EXPECT_EQ(range.front().text.toString(), "ok");
            for (int i = 0; i < c.reads; ++i)
                range.popFront();
            EXPECT_THROW(range.popFront(), UTF8Exception) << testing::PrintToString(c.text);
        }
    }
    // Over a view the same: its count reaches the bad bytes.
    EXPECT_THROW(parsePLIX(CodePointView("a {\xC0\xAF}", 6)).popFront(), UTF8Exception);
}

// The copy taken at bracket "b" moves on alone: two popFront calls bring it to the newline while
// the first range still shows "b". elementsOf drains its own copy and moves neither range.
TEST(PLIXRange, CopiesReadOnIndependently) {
    overTextAndView("a {b} c\nd", [](auto parse) {
        auto first = parse();
        first.popFront();
        auto second = first;
        EXPECT_EQ(elementsOf(second), (Items{bracket("b"), atom("c"), newline(), atom("d")}));
        second.popFront();
        second.popFront();
        EXPECT_EQ(first.front().text.toString(), "b");
        EXPECT_EQ(second.front().type, Element::Type::newline);
        first.popFront();
        EXPECT_EQ(first.front().text.toString(), "c");
        EXPECT_EQ(second.front().type, Element::Type::newline);
    });
}

// popFront on an exhausted range is allowed and changes nothing, but front throws UsageException,
// also on an empty text.
TEST(PLIXRange, StaysExhaustedAndRefusesFront) {
    overTextAndView("a \n", [](auto parse) {
        auto range = parse();
        range.popFront();
        EXPECT_TRUE(range.empty()) << "trailing line breaks give no element";
        range.popFront();
        EXPECT_TRUE(range.empty());
        EXPECT_THROW(range.front(), UsageException);
    });
    EXPECT_THROW(parsePLIX("").front(), UsageException);
}

// skipType sorts code points: 2 for the breaks "\r", "\n" and ";", 1 for the blanks space and tab,
// and 0 for every other value tried, braces, NUL and other white space included.
TEST(PLIXRange, ClassesOfCodePoints) {
    using R = PLIXRange<std::string_view>;
    for (char32_t c : {U'\r', U'\n', U';'})
        EXPECT_EQ(R::skipType(c), 2) << std::uint32_t(c);
    for (char32_t c : {U' ', U'\t'})
        EXPECT_EQ(R::skipType(c), 1) << std::uint32_t(c);
    for (char32_t c :
         {U'a', U'{', U'}', U'\0', U'\f', U'\v', U'\u00A0', U'\u2028', U'\uFEFF', U'\U0010FFFF'})
        EXPECT_EQ(R::skipType(c), 0) << std::uint32_t(c);
}

// These are the lower steps of reading. skipDataless passes blanks and breaks and returns whether
// a break was among them, without changing front. lookForAtom and lookForParens read the next
// element into front, and throw UsageException when what follows is not of their kind.
TEST(PLIXRange, ReadingStepsCheckWhatFollows) {
    auto range = parsePLIX("a {b} c");
    EXPECT_FALSE(range.skipDataless()) << "a blank is no line break";
    EXPECT_THROW(range.lookForAtom(), UsageException);
    range.lookForParens();
    EXPECT_EQ(range.front().text.toString(), "b");
    EXPECT_THROW(range.lookForParens(), UsageException) << "a blank follows";
    EXPECT_FALSE(range.skipDataless());
    range.lookForAtom();
    EXPECT_EQ(range.front().text.toString(), "c");
    EXPECT_THROW(range.lookForAtom(), UsageException) << "nothing follows";

    auto lines = parsePLIX("a\n ;b");
    EXPECT_TRUE(lines.skipDataless());
    EXPECT_FALSE(lines.skipDataless());
    EXPECT_EQ(lines.front().text.toString(), "a") << "the steps alone leave the front as it was";
}

// After the walk front() is still "a", so the loop did not advance the range itself.
TEST(PLIXRange, RangeForWalksACopy) {
    auto range = parsePLIX("a {b}\nc");
    static_assert(std::ranges::input_range<decltype(range)>);
    Items walked;
    for (Element e : range)
        walked.emplace_back(e.type, e.text.toString());
    EXPECT_EQ(walked, elementsOf(range));
    EXPECT_EQ(range.front().text.toString(), "a");
}

// Holds when parsePLIX accepts an argument of type T, forwarded with its value category.
template <class T>
concept Parsable = requires(T&& t) {
    parsePLIX(std::forward<T>(t));
};

// A range over a temporary string would outlive its text.
static_assert(!Parsable<std::string>);
// Lvalue strings, C strings, string views and code point views all parse.
static_assert(Parsable<std::string&>);
static_assert(Parsable<const std::string&>);
static_assert(Parsable<const char*>);
static_assert(Parsable<std::string_view>);
static_assert(Parsable<CodePointView>);

} // namespace
} // namespace plix
