// Buffered frame reading for the benchmark's bots and its plain relay: one receive takes as
// many frames as have arrived, so the bots' own cost stays small beside the relay's.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kestrune::bench {

class FrameReader {
public:
    explicit FrameReader(int fd) : fd_(fd) {}

    // The next frame's text, valid until the next call; throws when the connection ends or
    // nothing arrives for ten seconds.
    std::string_view next();

    // Whether a whole frame is already buffered.
    bool buffered() const;

    int fd() const { return fd_; }

private:
    void fill();

    int fd_;
    std::array<char, 8192> data_{};
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

// One write holding the frames of `texts`, in order.
void sendFrames(int fd, std::initializer_list<std::string_view> texts);

} // namespace kestrune::bench
