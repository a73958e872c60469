// Filler: a text sink over a caller's fixed buffer, so formatting a number allocates nothing.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

namespace kestrune::server {

template <class Char>
struct Filler {
    std::uint32_t index = 0;
    std::span<Char> payload;

    explicit Filler(std::span<Char> buffer) : payload(buffer) {}

    void put(std::basic_string_view<Char> s) {
        if (std::size_t{index} + s.size() > payload.size()) fail();
        s.copy(payload.data() + index, s.size());
        index += static_cast<std::uint32_t>(s.size());
    }

    void put(Char c) {
        if (std::size_t{index} + 1 > payload.size()) fail();
        payload[index++] = c;
    }

    std::basic_string_view<Char> data() const { return {payload.data(), index}; }

private:
    [[noreturn]] static void fail() { throw std::runtime_error("Enforcement failed"); }
};

} // namespace kestrune::server
