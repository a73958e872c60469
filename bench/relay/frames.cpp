// FrameReader and gathered frame writes.
#include "frames.hpp"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <system_error>

namespace kestrune::bench {

// A frame is one length byte and then that many bytes of text, so a whole frame is buffered only
// when the length byte and all its text lie between begin_ and end_; for the bytes 3, 'a', 'b', 2
// is less than 1 + 3, so not yet.
bool FrameReader::buffered() const {
    if (begin_ == end_) return false;
    return end_ - begin_ >= 1u + static_cast<unsigned char>(data_[begin_]);
}

// Unread bytes move to the front first; an incomplete frame holds at most 255 bytes, so well over
// 7000 bytes stay free for the receive.
void FrameReader::fill() {
    if (begin_ > 0) {
        std::memmove(data_.data(), data_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) throw std::runtime_error("no frame within ten seconds");
    ssize_t n = ::recv(fd_, data_.data() + end_, data_.size() - end_, 0);
    // An interrupted receive leaves the buffer as it was; next() tests buffered() again and calls
    // fill once more.
    if (n < 0 && errno == EINTR) return;
    if (n <= 0) throw std::runtime_error("connection closed");
    end_ += static_cast<std::size_t>(n);
}

std::string_view FrameReader::next() {
    while (!buffered())
        fill();
    std::size_t length = static_cast<unsigned char>(data_[begin_]);
    // The view points into data_, and the next fill() may move bytes over it, so it holds only
    // until the next call.
    std::string_view text(data_.data() + begin_ + 1, length);
    begin_ += 1 + length;
    return text;
}

void sendFrames(int fd, std::initializer_list<std::string_view> texts) {
    // Room for four frames of the largest size, 1 + 255 bytes each, which the two checks below
    // keep to.
    std::array<char, 4 * 256> out;
    if (texts.size() > 4) throw std::invalid_argument("at most four frames at once");
    std::size_t size = 0;
    for (std::string_view t : texts) {
        if (t.size() > 255) throw std::invalid_argument("frame text over 255 bytes");
        out[size++] = static_cast<char>(t.size());
        std::memcpy(out.data() + size, t.data(), t.size());
        size += t.size();
    }
    // A send may take only part of the bytes, so the loop goes on from `sent`; MSG_NOSIGNAL turns
    // a vanished peer into an error here instead of SIGPIPE.
    for (std::size_t sent = 0; sent < size;) {
        ssize_t n = ::send(fd, out.data() + sent, size - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::system_error(errno, std::generic_category(), "send");
        sent += static_cast<std::size_t>(n);
    }
}

} // namespace kestrune::bench
