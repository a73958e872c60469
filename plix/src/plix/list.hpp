// List: the texts of the elements of a PLIXRange with the line breaks left out, read lazily.
#pragma once

#include "plix/code_point_view.hpp"
#include "plix/exception.hpp"
#include "plix/iterate.hpp"
#include "plix/range.hpp"

#include <iterator>

namespace plix {

// Making a list reads nothing: newline elements at its start are passed over at the first
// empty() or front(), so that is where a malformed element there is reported.
template <PLIXInput Input>
class List {
public:
    explicit List(const PLIXRange<Input>& plix) : plix_(plix) {}

    bool empty() const {
        start();
        return plix_.empty();
    }

    CodePointView front() const {
        if (empty()) throw UsageException("front() of an empty PLIX list");
        return plix_.front().text;
    }

    void popFront() {
        if (empty()) throw UsageException("popFront() of an empty PLIX list");
        plix_.popFront();
        skipNewlines();
    }

    RangeIterator<List> begin() const { return RangeIterator<List>(*this); }
    std::default_sentinel_t end() const { return {}; }

private:
    // The first look is deferred, not a change of the items, so the const members may do it.
    void start() const {
        if (started_) return;
        skipNewlines();
        started_ = true;
    }

    void skipNewlines() const {
        while (!plix_.empty() && plix_.front().type == Element::Type::newline)
            plix_.popFront();
    }

    mutable PLIXRange<Input> plix_;
    mutable bool started_ = false;
};

} // namespace plix
