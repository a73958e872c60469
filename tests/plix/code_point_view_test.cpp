// Strict UTF-8 decoding and CodePointView: walking, copies, equality and its bounds.
#include "support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace plix {
namespace {

using test::GuardedText;

// Each length of sequence is tried at its lowest and highest value, plus the values just around
// the surrogates, because those are the edges where checks for overlong forms or values that are
// too large go wrong first.
TEST(Decode, WellFormedBoundaries) {
    struct Case {
        std::string_view bytes;
        char32_t value;
        std::uint32_t size;
    };
    const Case cases[] = {
        {std::string_view("\0", 1), 0x0, 1},
        {"\x7F", 0x7F, 1},
        {"\xC2\x80", 0x80, 2},
        {"\xDF\xBF", 0x7FF, 2},
        {"\xE0\xA0\x80", 0x800, 3},
        {"\xED\x9F\xBF", 0xD7FF, 3}, // just below the surrogates
        {"\xEE\x80\x80", 0xE000, 3}, // just above them
        {"\xEF\xBB\xBF", 0xFEFF, 3},
        {"\xEF\xBF\xBF", 0xFFFF, 3},
        {"\xF0\x90\x80\x80", 0x10000, 4},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.value));
        // A byte after the sequence is never looked at.
        std::string bytes = std::string(c.bytes) + "\xFF";
        // decodeFront reads only the first code point and reports how many bytes it took; that
        // size is what a caller uses to step to the next code point.
        CodePoint got = decodeFront(bytes);
        EXPECT_EQ(got.value, c.value);
        EXPECT_EQ(got.size, c.size);
    }
}

// Every message must start with the fixed prefix "Ill-formed UTF-8: " and then hold the fragment
// for its case. The cases cover bytes that no sequence may start with, overlong forms, a missing
// continuation byte, surrogates and values above U+10FFFF, and texts that end inside a sequence,
// the empty text among them.
TEST(Decode, IllFormedFormsFailWithAClearMessage) {
    struct Case {
        std::string_view bytes;
        std::string_view message;
    };
    const Case cases[] = {
        {"\xFF", "invalid sequence starting with byte 0xFF"},
        {"\xFE", "invalid sequence starting with byte 0xFE"},
        {"\x80", "invalid sequence starting with byte 0x80"}, // lone continuation byte
        {"\xBF"
         "a",
         "invalid sequence starting with byte 0xBF"},
        {"\xC0\xAF", "invalid sequence starting with byte 0xC0"}, // overlong '/'
        {"\xC1\xBF", "invalid sequence starting with byte 0xC1"},
        {"\xE0\x9F\xBF", "invalid sequence starting with byte 0xE0"},     // overlong U+07FF
        {"\xF0\x8F\xBF\xBF", "invalid sequence starting with byte 0xF0"}, // overlong U+FFFF
        {"\xF8\x88\x80\x80\x80", "invalid sequence starting with byte 0xF8"},
        {"\xC3\x41", "invalid sequence starting with byte 0xC3"}, // continuation missing
        {"\xE2\x28\xA1", "invalid sequence starting with byte 0xE2"},
        {"\xED\xA0\x80", "byte 0xED encodes a surrogate or a value above U+10FFFF"},
        {"\xED\xBF\xBF", "byte 0xED encodes a surrogate"},
        {"\xF4\x90\x80\x80", "byte 0xF4 encodes a surrogate or a value above U+10FFFF"},
        {"\xF7\xBF\xBF\xBF", "byte 0xF7 encodes"},
        {"\xC3", "cut off by the end of the text"},
        {"\xE2\x82", "cut off by the end of the text"},
        {"\xF0\x9F\x98", "cut off by the end of the text"},
        {"", "cut off by the end of the text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.message));
        // A call that returns instead of throwing is recorded as a failure here; an exception of
        // any other type escapes the catch and fails the test as well.
        try {
            decodeFront(c.bytes);
            ADD_FAILURE() << "no failure";
        } catch (const UTF8Exception& e) {
            std::string what = e.what();
            EXPECT_TRUE(what.starts_with("Ill-formed UTF-8: ")) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

TEST(CodePointView, WalksCodePointsNotBytes) {
    // The code points take 1, 2, 3 and 4 bytes, so the first four of them span 1+2+3+4 = 10 bytes.
    // A count of 4 therefore leaves the final "!" outside the view.
    std::string_view text = "a\xC3\xA4\xE2\x82\xAC\xF0\x9D\x84\x9E!"; // a ä € 𝄞 !
    CodePointView view(text, 4);
    EXPECT_EQ(view.length(), 4u);
    EXPECT_EQ(view.bytes(), text.substr(0, 10));
    const char32_t expected[] = {U'a', U'\u00E4', U'\u20AC', U'\U0001D11E'};
    for (char32_t c : expected) {
        ASSERT_FALSE(view.empty());
        EXPECT_EQ(view.front(), c);
        view.popFront();
    }
    EXPECT_TRUE(view.empty());
    EXPECT_EQ(view.length(), 0u);
    // Once every code point has been popped, position() points just past the view's bytes, here at
    // the "!" that follows them.
    EXPECT_EQ(view.position(), "!");
}

TEST(CodePointView, CopiesOutAsUtf8AndCodePoints) {
    // With a count of 3 the trailing "y" lies outside the view, so neither copy includes it.
    CodePointView view("x\xC3\xA4\xF0\x9D\x84\x9Ey", 3);
    EXPECT_EQ(view.toString(), "x\xC3\xA4\xF0\x9D\x84\x9E");
    EXPECT_EQ(view.toU32String(), U"x\u00E4\U0001D11E");

    std::u32string walked;
    for (char32_t c : view)
        walked.push_back(c);
    EXPECT_EQ(walked, view.toU32String());
    EXPECT_EQ(view.length(), 3u) << "range-for walks a copy";

    CodePointView none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.toString(), "");
    EXPECT_EQ(none.toU32String(), U"");
}

TEST(CodePointView, EqualityWithATextComparesCodePoints) {
    struct Case {
        std::string_view position;
        std::uint32_t count;
        std::string_view text;
        bool equal;
    };
    // Equality decodes the text and compares it code point by code point over the view's count. A
    // decomposed letter is therefore unequal even though it looks the same, and an ill-formed text
    // equals nothing.
    const Case cases[] = {
        {"mode", 4, "mode", true},
        {"mode s", 4, "mode", true},   // only the view's code points count
        {"mode s", 4, "mode ", false}, // the text is longer
        {"mode", 4, "mod", false},     // the text is shorter
        {"mode", 4, "Mode", false},    // case-sensitive
        {"", 0, "", true},
        {"abc", 0, "", true},
        {"abc", 0, "a", false},
        {"\xC3\xA4x", 1, "\xC3\xA4", true},
        {"\xC3\xA4", 1, "a\xCC\x88", false}, // the same letter decomposed is other code points
        {"\xC3\xA4", 1, "\xC3", false},      // an ill-formed text equals nothing
    };
    // Each case is checked in both argument orders and through != so that the three operators
    // cannot drift apart.
    for (const auto& c : cases) {
        CodePointView view(c.position, c.count);
        EXPECT_EQ(view == c.text, c.equal) << c.position << " / " << c.text;
        EXPECT_EQ(c.text == view, c.equal) << c.position << " / " << c.text;
        EXPECT_EQ(view != c.text, !c.equal) << c.position << " / " << c.text;
    }
}

// Here the view comes from GuardedText rather than from a literal. Every read, copy and comparison
// must stop at its third code point, and a text one byte longer than the view must compare
// unequal.
TEST(CodePointView, NeverReadsPastItsLastCodePoint) {
    GuardedText guarded("k\xC3\xA4y");
    CodePointView view = guarded.view();
    EXPECT_EQ(view.length(), 3u);
    EXPECT_EQ(view.toString(), "k\xC3\xA4y");
    EXPECT_EQ(view.toU32String(), U"k\u00E4y");
    EXPECT_TRUE(view == "k\xC3\xA4y");
    EXPECT_FALSE(view == "k\xC3\xA4y\xFF");
}

// Popping from one copy leaves the other where it was, so a view can be copied to look ahead
// without moving the original.
TEST(CodePointView, CopiesAreIndependent) {
    CodePointView a("abc", 3);
    CodePointView b = a;
    a.popFront();
    EXPECT_EQ(a.toString(), "bc");
    EXPECT_EQ(b.toString(), "abc");
    b.popFront();
    b.popFront();
    EXPECT_EQ(a.toString(), "bc");
    EXPECT_EQ(b.toString(), "c");
}

// Misuse, such as front or popFront on an empty view, throws UsageException, while text that
// breaks UTF-8 throws UTF8Exception.
TEST(CodePointView, BrokenPreconditionsThrow) {
    CodePointView none;
    EXPECT_THROW(none.front(), UsageException);
    EXPECT_THROW(none.popFront(), UsageException);

    CodePointView consumed("a", 1);
    consumed.popFront();
    EXPECT_THROW(consumed.front(), UsageException);
    EXPECT_THROW(consumed.popFront(), UsageException);

    // A count beyond the end of the text fails as a cut-off sequence, without reading on.
    CodePointView tooLong("ab", 3);
    EXPECT_THROW(tooLong.toString(), UTF8Exception);
    EXPECT_THROW(static_cast<void>(tooLong == "ab"), UTF8Exception);

    // The count of 2 covers "a" and the overlong pair. The first code point reads fine, and the
    // failure comes only when the bad one is decoded, so the bytes are checked one code point at a
    // time rather than when the view is made.
    CodePointView illFormed("a\xC0\xAF", 2);
    EXPECT_EQ(illFormed.front(), U'a');
    illFormed.popFront();
    EXPECT_THROW(illFormed.front(), UTF8Exception);
}

} // namespace
} // namespace plix
