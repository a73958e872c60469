// CodePointView: n consecutive code points of a UTF-8 text, held without copying them.
#pragma once

#include "plix/exception.hpp"
#include "plix/iterate.hpp"
#include "plix/utf8.hpp"

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace plix {

// Borrows its text: valid while the text lives and stays unchanged. The position may run on
// beyond the last code point; those bytes are never read, so a view of a prefix is safe
// whatever follows it.
class CodePointView {
public:
    CodePointView() = default;
    // position: the text from the view's first code point on; count: in code points.
    CodePointView(std::string_view position, std::uint32_t count)
        : position_(position), count_(count) {}

    bool empty() const { return count_ == 0; }
    std::uint32_t length() const { return count_; }
    std::string_view position() const { return position_; }

    char32_t front() const { return frontCodePoint().value; }
    // The first code point together with the byte length of its encoding.
    CodePoint frontCodePoint() const { return decodeFirst("front() of an empty CodePointView"); }
    void popFront() {
        position_.remove_prefix(decodeFirst("popFront() of an empty CodePointView").size);
        --count_;
    }

    // The bytes of exactly the view's code points.
    std::string_view bytes() const {
        CodePointView rest = *this;
        while (!rest.empty())
            rest.popFront();
        return position_.substr(0, position_.size() - rest.position_.size());
    }

    // Copies for keeping beyond the life of the text: the code points are well-formed, so
    // their bytes are already their UTF-8 text.
    std::string toString() const { return std::string(bytes()); }
    std::u32string toU32String() const {
        std::u32string out;
        out.reserve(count_);
        for (char32_t c : *this)
            out.push_back(c);
        return out;
    }

    // Same code points in the same order; an ill-formed text equals no view.
    friend bool operator==(const CodePointView& view, std::string_view text) {
        return view.bytes() == text;
    }

    RangeIterator<CodePointView> begin() const { return RangeIterator<CodePointView>(*this); }
    std::default_sentinel_t end() const { return {}; }

private:
    CodePoint decodeFirst(const char* emptyMessage) const {
        if (empty()) throw UsageException(emptyMessage);
        // A position shorter than its count fails here as a cut-off sequence.
        return decodeFront(position_);
    }

    std::string_view position_;
    std::uint32_t count_ = 0;
};

} // namespace plix
