// Shared helpers of the PLIX reader tests: ranges drained into plain values, and texts
// followed by bytes that fail if a view of the text reads past its end.
#pragma once

#include "plix/base.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plix {

inline void PrintTo(Element::Type type, std::ostream* os) {
    switch (type) {
    case Element::Type::atom:
        *os << "atom";
        return;
    case Element::Type::bracket:
        *os << "bracket";
        return;
    case Element::Type::newline:
        *os << "newline";
        return;
    }
    *os << "Type(" << static_cast<unsigned>(type) << ")";
}

namespace test {

using Type = Element::Type;
using Items = std::vector<std::pair<Type, std::string>>;
using Texts = std::vector<std::string>;

inline std::pair<Type, std::string> atom(std::string text) {
    return {Type::atom, std::move(text)};
}
inline std::pair<Type, std::string> bracket(std::string text) {
    return {Type::bracket, std::move(text)};
}
inline std::pair<Type, std::string> newline() {
    return {Type::newline, ""};
}

// Drains a copy with empty / front / popFront only, so range-for is not what is tested.
template <class Range>
Items elementsOf(Range range) {
    Items out;
    for (; !range.empty(); range.popFront()) {
        Element e = range.front();
        out.emplace_back(e.type, e.text.toString());
    }
    return out;
}

template <class Range>
Texts textsOf(Range range) {
    Texts out;
    for (; !range.empty(); range.popFront())
        out.push_back(range.front().toString());
    return out;
}

template <class Lines>
std::vector<Texts> linesOf(Lines lines) {
    std::vector<Texts> out;
    for (; !lines.empty(); lines.popFront())
        out.push_back(textsOf(lines.front()));
    return out;
}

// A well-formed text followed by bytes that are never valid UTF-8; view() covers the text
// alone, so any read past its last code point fails.
class GuardedText {
public:
    explicit GuardedText(std::string_view text) : bytes_(std::string(text) + "\xFF\x80") {
        for (unsigned char byte : text)
            count_ += (byte & 0xC0) != 0x80;
    }
    GuardedText(const GuardedText&) = delete;
    GuardedText& operator=(const GuardedText&) = delete;

    CodePointView view() const { return CodePointView(bytes_, count_); }

private:
    std::string bytes_;
    std::uint32_t count_ = 0;
};

// Runs check with a maker of the range over the text and again over a guarded view of it.
template <class Check>
void overTextAndView(std::string_view text, Check check) {
    {
        SCOPED_TRACE("over the whole text");
        check([text] { return parsePLIX(text); });
    }
    {
        SCOPED_TRACE("over a view followed by ill-formed bytes");
        GuardedText guarded(text);
        check([&guarded] { return parsePLIX(guarded.view()); });
    }
}

} // namespace test
} // namespace plix
