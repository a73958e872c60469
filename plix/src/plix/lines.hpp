// Lines and Line: the elements of a PLIXRange grouped into lines, read lazily.
#pragma once

#include "plix/code_point_view.hpp"
#include "plix/exception.hpp"
#include "plix/iterate.hpp"
#include "plix/range.hpp"

#include <iterator>

namespace plix {

// The texts of the elements of one line: from a current element up to the next newline
// element or the end of the input. Reads from its own copy of the range.
template <PLIXInput Input>
class Line {
public:
    explicit Line(const PLIXRange<Input>& start) : plix_(start), done_(endsLine(plix_)) {}

    bool empty() const { return done_; }

    CodePointView front() const {
        if (done_) throw UsageException("front() of an empty PLIX line");
        return plix_.front().text;
    }

    void popFront() {
        if (done_) throw UsageException("popFront() of an empty PLIX line");
        plix_.popFront();
        done_ = endsLine(plix_);
    }

    RangeIterator<Line> begin() const { return RangeIterator<Line>(*this); }
    std::default_sentinel_t end() const { return {}; }

private:
    static bool endsLine(const PLIXRange<Input>& range) {
        return range.empty() || range.front().type == Element::Type::newline;
    }

    PLIXRange<Input> plix_;
    bool done_;
};

// Holds no line: front() makes the current line from a further copy of the range, and
// popFront() reads the rest of that line again instead of keeping what the line has read.
template <PLIXInput Input>
class Lines {
public:
    // Its current element is the first element of the first line.
    explicit Lines(const PLIXRange<Input>& plix) : plix_(plix) {}

    bool empty() const { return plix_.empty(); }

    // Only the first line can be empty: when the range stands on a newline element.
    Line<Input> front() const {
        if (plix_.empty()) throw UsageException("front() of exhausted PLIX lines");
        return Line<Input>(plix_);
    }

    // After the last line this leaves the lines exhausted without failing.
    void popFront() {
        while (!plix_.empty() && plix_.front().type != Element::Type::newline)
            plix_.popFront();
        plix_.popFront();
    }

    RangeIterator<Lines> begin() const { return RangeIterator<Lines>(*this); }
    std::default_sentinel_t end() const { return {}; }

private:
    PLIXRange<Input> plix_;
};

} // namespace plix
