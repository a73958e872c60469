// Range-for over the empty / front / popFront ranges of the reader.
#pragma once

#include <cstddef>
#include <iterator>
#include <utility>

namespace plix {

// An input iterator that owns a copy of the range it walks, so iterating never moves the
// range it was taken from.
template <class Range>
class RangeIterator {
public:
    using value_type = decltype(std::declval<const Range&>().front());
    using difference_type = std::ptrdiff_t;

    RangeIterator() = default;
    explicit RangeIterator(const Range& range) : range_(range) {}

    value_type operator*() const { return range_.front(); }
    RangeIterator& operator++() {
        range_.popFront();
        return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return range_.empty(); }

private:
    Range range_;
};

} // namespace plix
