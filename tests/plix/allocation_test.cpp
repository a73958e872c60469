// Reading elements, lines and lists allocates nothing: counted through the global operator new.
#include "support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {

bool counting = false;
int allocations = 0;

} // namespace

// Kept out of line: inlined into a caller, the pair of malloc and free behind new and delete
// makes GCC warn of a mismatch that is not there.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace plix {
namespace {

// Touches every element, line and list item so the compiler cannot skip the reads.
template <class Range>
std::size_t walk(Range range) {
    std::size_t seen = 0;
    for (auto e : range)
        seen += e.text.length();
    for (auto line : range.lines())
        for (CodePointView text : line) {
            seen += text.length();
            for (CodePointView item : parsePLIX(text).list())
                seen += item.length() + item.front();
        }
    return seen;
}

TEST(Reading, AllocatesNothing) {
    const char* text =
        "mode s\r\nmap map\xC3\xA4\r\nwinPoints 5;goldList {ultraBall\r\npurpleBall}";
    test::GuardedText guarded(text);
    counting = true;
    allocations = 0;
    std::size_t seen = walk(parsePLIX(text)) + walk(parsePLIX(guarded.view()));
    counting = false;
    EXPECT_GT(seen, 0u);
    EXPECT_EQ(allocations, 0);
}

} // namespace
} // namespace plix
