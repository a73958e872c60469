// Trimming and strict decimal conversion of console answers and protocol numbers.
#include "kestrune/text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kestrune {
namespace {

// Only the four bytes space, tab, CR and LF are tried here; whitespace between other characters is
// kept, and an all-whitespace or empty input both come out empty.
TEST(Trim, RemovesWhiteSpaceAtBothEndsOnly) {
    EXPECT_EQ(trim(" \t 12 34\r\n"), "12 34");
    EXPECT_EQ(trim("abc"), "abc");
    EXPECT_EQ(trim(" \t\r\n"), "");
    EXPECT_EQ(trim(""), "");
}

// The value, or the failure's message.
template <class T>
std::string convert(std::string_view text) {
    // Folding a value and a failure into one string lets every case below be written as a plain
    // text/expected pair; a uint16_t result prints through its promotion to int.
    try {
        return std::to_string(toNumber<T>(text));
    } catch (const ConvException& e) {
        return e.what();
    }
}

struct Case {
    std::string_view text;
    std::string expected; // the value, or the start of the message
};

template <class T>
void check(std::initializer_list<Case> cases) {
    // Only the first expected.size() characters are compared, so "Overflow" matches the full
    // message; on a mismatch the whole result is printed by converting again.
    for (const Case& c : cases)
        EXPECT_EQ(convert<T>(c.text).substr(0, c.expected.size()), c.expected)
            << "\"" << c.text << "\": " << convert<T>(c.text);
}

// Leading zeros are accepted, no sign is allowed for an unsigned type, and a digit string too long
// even for wider types still reports overflow rather than wrapping.
TEST(ToNumber, UnsignedTakesDigitsOnly) {
    check<std::uint16_t>({
        {"0", "0"},
        {"65535", "65535"},
        {"007", "7"},
        {"65536", "Overflow in integral conversion"},
        {"99999999999999999999", "Overflow in integral conversion"},
        {"-1", "Unexpected '-'"},
        {"+5", "Unexpected '+'"},
        {"12ab", "Unexpected 'a'"},
        {"1 2", "Unexpected ' '"},
        {"", "Unexpected end of input"},
    });
    // The 32-bit bounds: the largest value converts and one more overflows.
    check<std::uint32_t>({{"4294967295", "4294967295"}, {"4294967296", "Overflow"}});
}

// At most one leading sign is taken, both ends of the range convert, "-0" gives 0, and a lone sign
// counts as input ending before any digit.
TEST(ToNumber, SignedTakesOneOptionalSign) {
    check<std::int32_t>({
        {"+2", "2"},
        {"-7", "-7"},
        {"-0", "0"},
        {"2147483647", "2147483647"},
        {"-2147483648", "-2147483648"},
        {"2147483648", "Overflow in integral conversion"},
        {"-2147483649", "Overflow in integral conversion"},
        {"1.5", "Unexpected '.'"},
        {"--1", "Unexpected '-'"},
        {"+-1", "Unexpected '-'"},
        {"-", "Unexpected end of input"},
        {"+", "Unexpected end of input"},
        {"", "Unexpected end of input"},
    });
}

// A byte outside printable ASCII is named as two lowercase hex digits; for a multi-byte UTF-8
// character only its first byte, 0xc3, is reported.
TEST(ToNumber, NamesAnUnprintableCharacterByItsValue) {
    check<std::int32_t>({{std::string_view("4\0", 2), "Unexpected byte 0x00"},
                         {"4\xc3\xa4", "Unexpected byte 0xc3"},
                         {"4\n", "Unexpected byte 0x0a"}});
}

// The full message is checked here, not just its start.
TEST(ToNumber, MessageQuotesTheText) {
    EXPECT_EQ(convert<std::uint16_t>("12ab"),
              "Unexpected 'a' when converting \"12ab\" to a number");
}

// Inside the quoted text every unprintable byte becomes \xNN, so the message never carries the
// text's control bytes raw.
TEST(ToNumber, MessageQuotesTheWholeTextWithEveryUnprintableByteAsItsValue) {
    struct Case {
        std::string_view text;
        std::string message;
    };
    const Case cases[] = {
        {std::string_view("1\0\x1b[2J", 6),
         "Unexpected byte 0x00 when converting \"1\\x00\\x1b[2J\" to a number"},
        {"\x1b]0;owned\x07",
         "Unexpected byte 0x1b when converting \"\\x1b]0;owned\\x07\" to a number"},
        // The backslash too, so that an escape in the message is never the text's own.
        {"7\\x41\xff", "Unexpected '\\' when converting \"7\\x5cx41\\xff\" to a number"},
    };
    // Whole messages are compared, unlike the prefix match in check.
    for (const Case& c : cases)
        EXPECT_EQ(convert<std::int32_t>(c.text), c.message);
}

// The explicit length 10 keeps the embedded NUL; space is kept, while backslash and 0x7f are
// escaped along with every control and high byte.
TEST(Printable, EscapesEveryByteOutsidePrintableAscii) {
    EXPECT_EQ(printableText(std::string("a b\\\r\n\0\x7F\xC3\xA4", 10)),
              "a b\\x5c\\x0d\\x0a\\x00\\x7f\\xc3\\xa4");
}

} // namespace
} // namespace kestrune
