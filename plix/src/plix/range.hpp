// PLIXRange: the lazy reader of the elements of a PLIX text or of a view of one, and its
// entry point parsePLIX.
#pragma once

#include "plix/code_point_view.hpp"
#include "plix/element.hpp"
#include "plix/exception.hpp"
#include "plix/iterate.hpp"
#include "plix/utf8.hpp"

#include <concepts>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

namespace plix {

// A whole text ends when its bytes run out, a view when its count does; apart from that the
// reader treats both alike.
template <class T>
concept PLIXInput = std::same_as<T, std::string_view> || std::same_as<T, CodePointView>;

namespace detail {

inline CodePoint peek(std::string_view in) {
    return decodeFront(in);
}
inline CodePoint peek(const CodePointView& in) {
    return in.frontCodePoint();
}

// Moves past c, which peek has just decoded, without decoding it again.
inline void consume(std::string_view& in, CodePoint c) {
    in.remove_prefix(c.size);
}
inline void consume(CodePointView& in, CodePoint c) {
    in = CodePointView(in.position().substr(c.size), in.length() - 1);
}

inline std::string_view bytesAt(std::string_view in) {
    return in;
}
inline std::string_view bytesAt(const CodePointView& in) {
    return in.position();
}

} // namespace detail

template <PLIXInput Input>
class PLIXRange;
template <PLIXInput Input>
class Lines;
template <PLIXInput Input>
class List;

inline PLIXRange<std::string_view> parsePLIX(std::string_view text);
inline PLIXRange<CodePointView> parsePLIX(CodePointView view);

// A few words, copied by value; a copy reads on independently from the same place. Reads one
// element per popFront() and nothing ahead of it, copies no text and allocates nothing.
template <PLIXInput Input>
class PLIXRange {
public:
    using Element = plix::Element;
    using Lines = plix::Lines<Input>;

    // Classes of code points, as skipType returns them.
    static constexpr int data = 0;
    static constexpr int blank = 1;
    static constexpr int lineBreak = 2;

    bool empty() const { return empty_; }

    Element front() const {
        if (empty_) throw UsageException("front() of an exhausted PLIXRange");
        return computedFront_;
    }

    // Reads the next element, or marks the range exhausted. Blanks and line breaks after the
    // last element give no element; on an exhausted range this does nothing.
    void popFront() {
        bool newline = skipDataless();
        if (range_.empty()) {
            empty_ = true;
            return;
        }
        if (newline) {
            // The data code point at the position is decoded but left for the next call.
            computedFront_ = {CodePointView(detail::bytesAt(range_), 0), Element::Type::newline};
            return;
        }
        CodePoint next = detail::peek(range_);
        if (next.value == U'{')
            readBracket(next);
        else
            readAtom();
    }

    // Passes over blanks and line breaks; true when a line break was among them.
    bool skipDataless() {
        bool newline = false;
        while (!range_.empty()) {
            CodePoint c = detail::peek(range_);
            int type = skipType(c.value);
            if (type == data) break;
            if (type == lineBreak) newline = true;
            detail::consume(range_, c);
        }
        return newline;
    }

    static int skipType(char32_t c) noexcept {
        switch (c) {
        case U'\r':
        case U'\n':
        case U';':
            return lineBreak;
        case U' ':
        case U'\t':
            return blank;
        default:
            return data;
        }
    }

    // Reads the brace group that starts at the next code point.
    void lookForParens() {
        CodePoint next = requireNext("lookForParens() where no left brace follows");
        if (next.value != U'{') throw UsageException("lookForParens() where no left brace follows");
        readBracket(next);
    }

    // Reads the atom that starts at the next code point.
    void lookForAtom() {
        CodePoint next = requireNext("lookForAtom() where no atom follows");
        if (next.value == U'{' || skipType(next.value) != data)
            throw UsageException("lookForAtom() where no atom follows");
        readAtom();
    }

    // Both read lazily from their own copy and leave this range where it is.
    plix::Lines<Input> lines() const { return plix::Lines<Input>(*this); }
    plix::List<Input> list() const { return plix::List<Input>(*this); }

    RangeIterator<PLIXRange> begin() const { return RangeIterator<PLIXRange>(*this); }
    std::default_sentinel_t end() const { return {}; }

private:
    friend PLIXRange<std::string_view> parsePLIX(std::string_view);
    friend PLIXRange<CodePointView> parsePLIX(CodePointView);

    explicit PLIXRange(Input input) : range_(input) {}

    CodePoint requireNext(const char* message) const {
        if (range_.empty()) throw UsageException(message);
        return detail::peek(range_);
    }

    static std::uint32_t counted(std::uint32_t count) {
        if (count == std::numeric_limits<std::uint32_t>::max())
            throw PLIXException("PLIX element longer than 4294967295 code points");
        return count + 1;
    }

    void readBracket(CodePoint leftBrace) {
        detail::consume(range_, leftBrace);
        const Input start = range_;
        std::uint32_t count = 0;
        // Unsigned and at least 1 inside the loop, so no nesting depth can overflow it.
        std::size_t depth = 1;
        while (!range_.empty()) {
            CodePoint c = detail::peek(range_);
            if (c.value == U'{')
                ++depth;
            else if (c.value == U'}' && --depth == 0)
                break;
            count = counted(count);
            detail::consume(range_, c);
        }
        if (depth != 0) throw PLIXException("Unbalanced Parens in PLIX");
        detail::consume(range_, detail::peek(range_));
        computedFront_ = {CodePointView(detail::bytesAt(start), count), Element::Type::bracket};
    }

    void readAtom() {
        const Input start = range_;
        std::uint32_t count = 0;
        while (!range_.empty()) {
            CodePoint c = detail::peek(range_);
            if (skipType(c.value) != data) break;
            count = counted(count);
            detail::consume(range_, c);
        }
        computedFront_ = {CodePointView(detail::bytesAt(start), count), Element::Type::atom};
    }

    Input range_;
    bool empty_ = false;
    Element computedFront_;
};

// Returns the range at its first element; fails when that element is malformed.
inline PLIXRange<std::string_view> parsePLIX(std::string_view text) {
    PLIXRange<std::string_view> range(text);
    range.popFront();
    return range;
}

inline PLIXRange<CodePointView> parsePLIX(CodePointView view) {
    PLIXRange<CodePointView> range(view);
    range.popFront();
    return range;
}

// The range borrows its text: a temporary string would be gone before the first read.
template <class S>
requires std::same_as<S, std::string>
void parsePLIX(S&&) = delete;

} // namespace plix
